#!/usr/bin/env bash
# The calmer pictures change only what is drawn: the checked-in clear of the shipped stage,
# recorded with the game's own look, verifies frame by frame under no shake, no flashes and no
# glow, and under half of each; a frame of it drawn under each setting is a picture of its own.
# VELMORA_ACCESSIBILITY_SHOTS=DIR keeps the pictures.
# Usage: accessibility_replay_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
replay="$root/tests/data/replays/stage_clear.rep"
# The boss's entrance: the camera shakes, the rims glow.
frame=20500

# play NAME FRAMES ACCESSIBILITY-LINES [--verify]: the replay in its own folder under those
# settings.
play() {
  stage_folder "$work/$1"
  small_settings "$work/$1"
  printf '\n[Accessibility]\n%b' "$3" >>"$work/$1/velmora.ini"
  (cd "$work/$1" && "$game" --headless --unpaced --stage --frames "$2" --replay "$replay" \
    ${4:-} --screenshot "$frame:$1.png")
  local code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  expect_clean_log "$work/$1/game_log.txt" "不正\|不明" "$1: settings refused"
  [ -s "$work/$1/$1.png" ] || fail "$1: no picture at frame $frame"
}

play calmest 200000 'ScreenShake = 0\nFlashes = Off\nGlow = Off\n' --verify
expect_verified "$work/calmest/game_log.txt" calmest
play halved 200000 'ScreenShake = 50\nFlashes = Reduced\nGlow = 50\n' --verify
expect_verified "$work/halved/game_log.txt" halved
# The game's own look, to the same frame only (a verified playback must reach the end).
play own $((frame + 1)) ''

cmp -s "$work/own/own.png" "$work/calmest/calmest.png" && fail "no glow drew the same picture"
cmp -s "$work/own/own.png" "$work/halved/halved.png" && fail "half the glow drew the same picture"
cmp -s "$work/halved/halved.png" "$work/calmest/calmest.png" && fail "halved and calmest alike"
if [ -n "${VELMORA_ACCESSIBILITY_SHOTS:-}" ]; then
  mkdir -p "$VELMORA_ACCESSIBILITY_SHOTS"
  cp "$work"/*/*.png "$VELMORA_ACCESSIBILITY_SHOTS/"
fi
finish "accessibility_replay_test: all passed"
