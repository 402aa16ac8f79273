#!/usr/bin/env bash
# Measures every sound effect and music of the game's lists by perceived loudness (EBU R128,
# LUFS, both speakers counted) and checks the mix a player hears. Nothing is listened to.
#
# Columns, all as played at the list volume (20*log10(volume/255) added):
#   effect: "loud", its loudest 400 ms; "small", the same through a 200 Hz high-pass (what
#           laptop and TV speakers leave); "gap" and "gap sm", how far each sits over the
#           loudest passage of the game's music, measured the same way.
#   music:  "loud", its loudest 3 s; "small", the same high-passed; "int", its integrated
#           loudness; "mono", what it loses when both speakers play the same (out of phase
#           voices cancel); "dc", its DC offset.
# Then "busy": shots, a hit, an explosion and a death over stage music at several places, at
# list volumes and the engine's master gain, and the peak of that sum before the limiter.
#
# Fails when: an effect peaks above -0.9 dBFS; a looping music's integrated loudness is more
# than 1 LU from the others'; a music loses more than 3.5 dB in mono or has a DC offset; a
# music file is over 3 MB; an effect is outside its gap (6 to 9.5 dB, frequent ones 0 to 6 dB);
# a busy moment passes full scale.
#
# Needs sox and ffmpeg (apt-get install sox ffmpeg).
#
#   tools/measure_audio.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/resources/data"
max_effect_peak=-0.9
max_music_bytes=$((3 * 1024 * 1024))
gap_low=6
gap_high=9.5
frequent_low=0
frequent_high=6
max_mono_loss=3.5
max_dc=0.002
loop_spread=1.0
small="highpass=f=200:poles=2"
# Played many times a second or all through a scene: they sit lower than the rest.
frequent=" PlayerShoot PlayerShoot2 EnemyShoot TalkSound ScoreDraw PlayerBarrier "
frequent+="ExplosionAlert BulletHit GetEneBall Select "
# The stage music a busy moment is played over.
busy_music="Stage1 Stage2 Boss"

for tool in sox ffmpeg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install sox ffmpeg" >&2; exit 1; }
done
# shellcheck source=tools/audio_level.sh
source "$root/tools/audio_level.sh"
master="$(sed -n 's/.*kMasterGain = \([0-9.]*\)f;.*/\1/p' "$root/src/kit/sound.h")"
[[ -n "$master" ]] || { echo "no kMasterGain in src/kit/sound.h" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rows="$work/rows"
: >"$rows"
status=0
fail() { echo "$*" >&2; status=1; }
over() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
db() { awk -v v="$1" 'BEGIN { printf "%.2f", 20 * log(v / 255) / log(10) }'; }

# --- Every listed file -------------------------------------------------------------------------
for kind in effect music; do
  list="$data/sound_list.csv"
  [[ "$kind" == music ]] && list="$data/music_list.csv"
  while IFS=, read -r id file volume; do
    volume="${volume%$'\r'}"
    [[ -z "$id" ]] && continue
    path="$(find "$data" -name "$file" -type f | head -n 1)"
    if [[ -z "$path" ]]; then
      fail "MISSING: $kind $id: $file"
      continue
    fi
    read -r int mmax smax <<<"$(loudness "$path")"
    read -r _ mmax_sm smax_sm <<<"$(loudness "$path" "$small")"
    vol_db="$(db "$volume")"
    mono=0 dc=0
    if [[ "$kind" == music ]]; then
      loud="$smax" loud_sm="$smax_sm"
      sox "$path" "$work/mono.wav" remix 1v0.5,2v0.5 1v0.5,2v0.5
      read -r mono_int _ <<<"$(loudness "$work/mono.wav")"
      mono="$(awk -v a="$int" -v b="$mono_int" 'BEGIN { printf "%.1f", a - b }')"
      dc="$(sox "$path" -n stats 2>&1 | awk '/^DC offset/ { m = 0; for (i = 3; i <= NF; i++)
        { v = $i < 0 ? -$i : $i; if (v > m) m = v } printf "%.4f", m }')"
    else
      loud="$mmax" loud_sm="$mmax_sm"
    fi
    echo "$kind $id $file $volume $(peak_db "$path") $int $vol_db $loud $loud_sm $mono $dc" \
      "$(soxi -D "$path") $(stat -c %s "$path") $path" >>"$rows"
  done <"$list"
done

# The reference: the loudest passage of any looping music, as played.
read -r ref ref_sm <<<"$(awk '$1 == "music" && $2 != "GameOver" && $2 != "WaveClear" {
  l = $8 + $7; s = $9 + $7
  if (!n || l > ref) ref = l
  if (!n || s > sm) sm = s
  n = 1 } END { printf "%.1f %.1f\n", ref, sm }' "$rows")"

printf '%-6s %-15s %4s %6s %6s %6s %6s %6s %6s %5s %6s %5s %8s\n' kind id vol peak int loud \
  small gap "gap sm" mono dc secs bytes
while read -r kind id file volume peak int vol_db loud loud_sm mono dc secs bytes path; do
  played="$(awk -v l="$loud" -v v="$vol_db" 'BEGIN { printf "%.1f", l + v }')"
  played_sm="$(awk -v l="$loud_sm" -v v="$vol_db" 'BEGIN { printf "%.1f", l + v }')"
  gap="$(awk -v p="$played" -v r="$ref" 'BEGIN { printf "%.1f", p - r }')"
  gap_sm="$(awk -v p="$played_sm" -v r="$ref_sm" 'BEGIN { printf "%.1f", p - r }')"
  int_played="$(awk -v l="$int" -v v="$vol_db" 'BEGIN { printf "%.1f", l + v }')"
  if [[ "$kind" == effect ]]; then
    printf '%-6s %-15s %4d %6.1f %6s %6.1f %6.1f %6.1f %6.1f %5s %6s %5.2f %8d\n' "$kind" "$id" \
      "$volume" "$peak" - "$played" "$played_sm" "$gap" "$gap_sm" - - "$secs" "$bytes"
    over "$peak" "$max_effect_peak" && fail "CLIPS: effect $id peaks at $peak dBFS"
    low="$gap_low" high="$gap_high"
    [[ "$frequent" == *" $id "* ]] && low="$frequent_low" high="$frequent_high"
    if over "$low" "$gap" || over "$gap" "$high"; then
      fail "LEVEL: effect $id sits $gap dB over the music (wanted $low to $high)"
    fi
  else
    printf '%-6s %-15s %4d %6.1f %6.1f %6.1f %6.1f %6s %6s %5.1f %6.4f %5.2f %8d\n' "$kind" \
      "$id" "$volume" "$peak" "$int_played" "$played" "$played_sm" - - "$mono" "$dc" "$secs" \
      "$bytes"
    [[ "$bytes" -gt "$max_music_bytes" ]] && fail "TOO BIG: music $id has $bytes bytes"
    over "$mono" "$max_mono_loss" && fail "PHASE: music $id loses $mono dB in mono"
    over "$dc" "$max_dc" && fail "DC: music $id has a DC offset of $dc"
    [[ "$id" != GameOver && "$id" != WaveClear ]] && echo "$int_played" >>"$work/loops"
  fi
done <"$rows"
spread="$(sort -g "$work/loops" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f", hi - lo }')"
echo
echo "loudest music passage as played: $ref LUFS ($ref_sm LUFS through the 200 Hz high-pass);" \
  "looping music spread $spread LU"
over "$spread" "$loop_spread" && fail "SPREAD: looping music differs by $spread LU in loudness"

# --- Busy moments ------------------------------------------------------------------------------
# Effects as the engine plays them: 44100 Hz stereo, scaled by list volume and master gain,
# and by a quarter more (sox clips its sums at full scale), which the peaks then add back.
sim_cut=0.25
sim_back=12.04
field() { awk -v k="$1" -v i="$2" -v c="$3" '$1 == k && $2 == i { print $c }' "$rows"; }
prepare() {  # prepare ID OUT [SECONDS]: the effect, padded or cut to SECONDS
  local id="$1" out="$2" secs="${3:-}"
  local gain
  gain="$(awk -v v="$(field effect "$id" 4)" -v m="$master" -v c="$sim_cut" \
    'BEGIN { print v / 255 * m * c }')"
  if [[ -n "$secs" ]]; then
    sox -V1 "$(field effect "$id" 14)" -r 44100 -c 2 "$out" vol "$gain" trim 0 "$secs" \
      pad 0 "$secs" trim 0 "$secs"
  else
    sox "$(field effect "$id" 14)" -r 44100 -c 2 "$out" vol "$gain"
  fi
}
# A shot every fourth frame (15 a second) restarts the last one; two kinds at once.
prepare PlayerShoot "$work/shot.wav" 0.0667
prepare PlayerShoot2 "$work/shot2.wav" 0.0667
sox "$work/shot.wav" "$work/shots.wav" repeat 29
sox "$work/shot2.wav" "$work/shots2.wav" repeat 29 pad 0.033 trim 0 2
prepare BulletHit "$work/hit.wav"
prepare Explosion "$work/blast.wav"
prepare PlayerDead "$work/dead.wav"
prepare Damaged "$work/damaged.wav"
# (sox -m would scale every input down by their number: -v 1 keeps them as they are.)
sox -m -v 1 "$work/shots.wav" -v 1 "$work/shots2.wav" -v 1 "$work/hit.wav" \
  -v 1 "|sox $work/blast.wav -p pad 0.10" -v 1 "|sox $work/damaged.wav -p pad 0.12" \
  -v 1 "|sox $work/dead.wav -p pad 0.15" -e floating-point -b 32 "$work/burst.wav"
worst=-99
echo
printf '%-8s %6s %10s\n' busy at "peak dBFS"
for id in $busy_music; do
  path="$(field music "$id" 14)"
  gain="$(awk -v v="$(field music "$id" 4)" -v m="$master" -v c="$sim_cut" \
    'BEGIN { print v / 255 * m * c }')"
  secs="$(field music "$id" 12)"
  for part in 0 1 2 3 4 5; do
    at="$(awk -v s="$secs" -v p="$part" 'BEGIN { printf "%.2f", s * p / 6 }')"
    sox -m -v "$gain" "|sox $path -p trim $at 2.5" -v 1 "$work/burst.wav" \
      -e floating-point -b 32 "$work/busy.wav"
    peak="$(awk -v p="$(peak_db "$work/busy.wav")" -v b="$sim_back" 'BEGIN { printf "%.2f", p + b }')"
    printf '%-8s %6s %10s\n' "$id" "$at" "$peak"
    over "$peak" "$worst" && worst="$peak"
  done
done
echo "loudest busy moment: $worst dBFS before the limiter (master gain $master)"
over "$worst" 0 && fail "CLIPS: a busy moment reaches $worst dBFS"

[[ $status -eq 0 ]] && echo "ok: levels, gaps, phase and headroom as wanted"
exit $status
