# Shared by the audio tools (source it): levels of a sound file.
#
# Loudness is perceived loudness after EBU R128 (K-weighted, in LUFS), measured with ffmpeg's
# ebur128 meter as the game plays the file: at 44100 Hz on two speakers (a mono effect sounds
# from both, which counts 3 dB louder than one channel alone).

# peak_db FILE: the highest sample, in dBFS.
peak_db() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }

# loudness FILE [FILTER]: "I MMAX SMAX" in LUFS: the integrated loudness, the loudest 400 ms
# (momentary) and the loudest 3 s (short-term). FILTER is an ffmpeg audio filter applied first,
# such as "highpass=f=200:poles=2" for what small speakers leave. Half a second of silence is
# added, so a short effect is measured over a whole window, as heard. -70 stands for silence.
loudness() {
  local file="$1" filter="${2:-anull}" pan
  if [[ "$(soxi -c "$file")" == 1 ]]; then pan='pan=stereo|c0=c0|c1=c0'; else pan='anull'; fi
  ffmpeg -nostdin -hide_banner -nostats -i "$file" \
    -af "aresample=44100,$pan,$filter,apad=pad_dur=0.5,ebur128" -f null - 2>&1 |
    awk '
      function value(key,   at) {
        at = index($0, key)
        return substr($0, at + length(key)) + 0
      }
      / M:/ {
        m = value(" M:"); s = value(" S:")
        if (!seen || m > mmax) mmax = m
        if (!seen || s > smax) smax = s
        seen = 1
      }
      /^ *I: / { integrated = $2 }
      END {
        if (mmax < -70) mmax = -70
        if (smax < -70) smax = -70
        printf "%.1f %.1f %.1f\n", integrated + 0, mmax, smax
      }'
}
