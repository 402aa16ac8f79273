# Shared by the audio tools (source it): levels of a sound file, measured with sox.

# peak_db FILE: the highest sample, in dBFS.
peak_db() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }

# rms_db FILE: the RMS level of the whole file, in dBFS (the level of a piece of music).
rms_db() { sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }

# loud_db FILE: the RMS level of the loudest 50 ms of the file, or of the whole file when it
# is shorter, in dBFS (how loud a short effect sounds; its quiet tail does not count), over all
# channels. sox's own windowed figure is unreliable for files of a few windows.
loud_db() {
  sox "$1" -t dat - | tr -d '\r' | awk '
    /^; Sample Rate/ { w = int($4 * 0.05); next }
    /^;/ { next }
    {
      sq = 0
      for (c = 2; c <= NF; c++) sq += $c * $c
      sq /= NF - 1
      n++
      i = n % w
      sum += sq - buf[i]
      buf[i] = sq
      if (n >= w && sum > best) best = sum
      total += sq
    }
    END {
      if (n < w) best = total / (n > 0 ? n : 1); else best = best / w
      if (best <= 0) print "-inf"; else printf "%.2f\n", 10 * log(best) / log(10)
    }'
}
