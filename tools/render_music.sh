#!/usr/bin/env bash
# Renders the music of the game from its ABC sources in assets/music/ into
# resources/data/music/ (Ogg Vorbis, 44100 Hz stereo).
#
# Needs: apt-get install sox abcmidi fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg
#
#   tools/render_music.sh           every piece
#   tools/render_music.sh boss      only assets/music/boss.abc
#
# A piece goes ABC -> MIDI (abc2midi) -> WAV (fluidsynth, General MIDI sound font) -> OGG
# (oggenc). Looping pieces are cut to the exact length of the score, and the part that rings
# on after the last bar (release and reverb) is laid over the first bars, so the end joins the
# start without a click or a gap: that is what a listener hears when the loop comes round.
# Jingles keep their ring and lose the silence after it. Every piece is high-passed at 20 Hz
# (no rumble or DC offset eats headroom) and then brought to one perceived loudness (EBU R128
# integrated, measured with ffmpeg), so the lists' volumes compare like with like.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
src_dir="$root/assets/music"
out_dir="$root/resources/data/music"
sound_font="${VELMORA_SOUND_FONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
rate=44100
quality=2        # oggenc quality: about 96 kbit/s, keeps a two-minute loop near 1.5 MB
target_lufs=-18  # integrated loudness of every piece, before the list's volume
peak=-1          # dBFS; a piece that would peak higher at that loudness stops the render
synth_gain=0.12  # fluidsynth master gain: low enough that no piece clips in the synthesiser
only="${1:-}"

# Piece, output file, loop or once.
pieces=(
  "title        bgm_title.ogg        loop"
  "information  bgm_information.ogg  loop"
  "ending       bgm_ending.ogg       loop"
  "stage1       bgm_stage1.ogg       loop"
  "stage2       bgm_stage2.ogg       loop"
  "boss         bgm_boss.ogg         loop"
  "gameover     bgm_gameover.ogg     once"
  "waveclear    bgm_wave_clear.ogg   once"
)

for tool in abc2midi mftext fluidsynth sox oggenc ffmpeg; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: apt-get install sox abcmidi fluidsynth fluid-soundfont-gm" \
      "vorbis-tools ffmpeg" >&2
    exit 1
  }
done
[[ -f "$sound_font" ]] || { echo "no sound font at $sound_font" >&2; exit 1; }
# shellcheck source=tools/audio_level.sh
source "$root/tools/audio_level.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

s() { sox -R -q "$@"; }

# The length of the score in samples: the end of the longest track, down to a whole beat
# (abc2midi ends its tracks a few ticks after the last bar line), at the piece's one tempo.
score_samples() {
  mftext "$1" | awk -v rate="$rate" '
    /^Header/ { for (i = 1; i <= NF; i++) if ($i ~ /^division=/) { split($i, d, "="); div = d[2] } }
    /Tempo, microseconds-per-MIDI-quarter-note=/ {
      split($0, t, "="); tempo = t[3]; tempos++
      if (tempos > 1 && tempo != first) { print "more than one tempo" > "/dev/stderr"; exit 1 }
      first = tempo
    }
    /end of track/ { split($1, t, "="); if (t[2] + 0 > end) end = t[2] + 0 }
    END {
      if (div == 0 || tempo == 0) { print "no division or tempo" > "/dev/stderr"; exit 1 }
      beats = int(end / div)
      printf "%d\n", beats * tempo / 1000000 * rate + 0.5
    }'
}

render() {
  local name="$1" file="$2" mode="$3"
  local abc="$src_dir/$name.abc"
  [[ -f "$abc" ]] || { echo "missing $abc" >&2; exit 1; }
  abc2midi "$abc" -o "$work/$name.mid" -silent >/dev/null
  fluidsynth -ni -q -O float -r "$rate" -g "$synth_gain" -F "$work/synth.wav" "$sound_font" \
    "$work/$name.mid" >/dev/null
  # (fluidsynth's float WAV header lacks a field sox likes; -V1 keeps that note quiet.)
  s -V1 "$work/synth.wav" "$work/full.wav" highpass 20
  local top
  top="$(sox "$work/full.wav" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')"
  if awk -v p="$top" 'BEGIN { exit !(p > -0.5) }'; then
    echo "$name: the synthesiser came close to clipping ($top dBFS); lower synth_gain" >&2
    exit 1
  fi
  if [[ "$mode" == loop ]]; then
    local n
    n="$(score_samples "$work/$name.mid")"
    s "$work/full.wav" "$work/head.wav" trim 0 "${n}s"
    s "$work/full.wav" "$work/tail.wav" trim "${n}s"
    s -m -v 1 "$work/head.wav" -v 1 "$work/tail.wav" "$work/piece.wav"
  else
    # Drop the silence after the ring, with a short fade so the cut is never heard.
    s "$work/full.wav" "$work/piece.wav" reverse silence 1 0.01 -70d fade t 0.05 reverse
  fi
  local lufs lift top_after
  read -r lufs _ <<<"$(loudness "$work/piece.wav")"
  lift="$(awk -v l="$lufs" -v t="$target_lufs" 'BEGIN { print t - l }')"
  top_after="$(awk -v p="$(peak_db "$work/piece.wav")" -v g="$lift" 'BEGIN { print p + g }')"
  if awk -v p="$top_after" -v m="$peak" 'BEGIN { exit !(p > m) }'; then
    echo "$name: at $target_lufs LUFS it would peak at $top_after dBFS; tame its loudest" \
      "voice or lower target_lufs" >&2
    exit 1
  fi
  s "$work/piece.wav" -e signed-integer -b 16 "$work/final.wav" gain "$lift"
  # A serial number of its own per piece (oggenc picks a random one), so a render that changes
  # nothing in the sound changes nothing in the file.
  oggenc -Q -q "$quality" -s "$(printf '%s' "$name" | cksum | cut -d ' ' -f 1)" -t "$(sed -n 's/^T://p' "$abc" | head -n 1)" \
    -o "$out_dir/$file" "$work/final.wav"
  printf '%-22s %-4s %7.2f s  %8d bytes\n' "$file" "$mode" \
    "$(soxi -D "$work/final.wav")" "$(stat -c %s "$out_dir/$file")"
}

for row in "${pieces[@]}"; do
  read -r name file mode <<<"$row"
  [[ -n "$only" && "$name" != "$only" ]] && continue
  render "$name" "$file" "$mode"
done
