#!/usr/bin/env bash
# Measures every sound effect and music of the game's lists without listening, and checks
# that no effect clips and that the music sits below the effects.
#
# Columns: the list volume; the peak; the RMS of the whole file; the RMS of its loudest 50 ms
# ("loud"); and "played", the level as heard at the list volume (20*log10(volume/255) added):
# for an effect its loudest 50 ms, for music its whole RMS (the bed the effects sit on).
# Fails when an effect peaks above -0.9 dBFS, when a music file is over 3 MB, or when a music
# plays at or above the median effect.
#
# Needs sox (apt-get install sox).
#
#   tools/measure_audio.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/resources/data"
max_effect_peak=-0.9
max_music_bytes=$((3 * 1024 * 1024))

command -v sox >/dev/null || { echo "sox is missing: apt-get install sox" >&2; exit 1; }
# shellcheck source=tools/audio_level.sh
source "$root/tools/audio_level.sh"

rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT
status=0
printf '%-6s %-16s %-26s %4s %7s %7s %7s %7s %6s %8s\n' kind id file vol peak rms loud played \
  secs bytes
for kind in effect music; do
  list="$data/sound_list.csv"
  [[ "$kind" == music ]] && list="$data/music_list.csv"
  while IFS=, read -r id file volume; do
    volume="${volume%$'\r'}"
    [[ -z "$id" ]] && continue
    path="$(find "$data" -name "$file" -type f | head -n 1)"
    if [[ -z "$path" ]]; then
      echo "MISSING: $kind $id: $file" >&2
      status=1
      continue
    fi
    peak="$(peak_db "$path")"
    rms="$(rms_db "$path")"
    loud="$(loud_db "$path")"
    level="$loud"
    [[ "$kind" == music ]] && level="$rms"
    played="$(awk -v r="$level" -v v="$volume" \
      'BEGIN { printf "%.2f", r + 20 * log(v / 255) / log(10) }')"
    secs="$(soxi -D "$path")"
    bytes="$(stat -c %s "$path")"
    printf '%-6s %-16s %-26s %4d %7.2f %7.2f %7.2f %7.2f %6.2f %8d\n' "$kind" "$id" "$file" \
      "$volume" "$peak" "$rms" "$loud" "$played" "$secs" "$bytes"
    echo "$kind $id $peak $played $bytes" >>"$rows"
  done <"$list"
done

while read -r kind id peak played bytes; do
  if [[ "$kind" == effect ]] && awk -v p="$peak" -v m="$max_effect_peak" 'BEGIN { exit !(p > m) }'
  then
    echo "CLIPS: effect $id peaks at $peak dBFS (at most $max_effect_peak)" >&2
    status=1
  fi
  if [[ "$kind" == music && "$bytes" -gt "$max_music_bytes" ]]; then
    echo "TOO BIG: music $id has $bytes bytes (at most $max_music_bytes)" >&2
    status=1
  fi
done <"$rows"
median="$(awk '$1 == "effect" { print $4 }' "$rows" | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')"
loudest_music="$(awk '$1 == "music" { print $4 }' "$rows" | sort -g | tail -n 1)"
echo
echo "median effect as played: $median dB; loudest music as played: $loudest_music dB"
if awk -v m="$loudest_music" -v e="$median" 'BEGIN { exit !(m >= e) }'; then
  echo "TOO LOUD: music plays at or above the median effect" >&2
  status=1
fi
[[ $status -eq 0 ]] && echo "ok: no effect clips, music files are small enough and sit below the effects"
exit $status
