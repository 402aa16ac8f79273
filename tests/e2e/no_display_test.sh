#!/usr/bin/env bash
# The game started where there is no display (no X11 or Wayland display set, or the one set not
# reachable) and without --headless: it must not run unseen, but stop at once, saying on
# standard error and in the log that no display could be opened and how to run headless.
# Usage: no_display_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_without_display() {  # NAME ENV...: a run in a folder of its own
  local name="$1"
  shift
  mkdir -p "$work/$name"
  cp "$root/velmora.ini" "$work/$name/"
  ln -s "$root/resources" "$work/$name/resources"
  (cd "$work/$name" && env -u VELMORA_HEADLESS -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    -u SDL_AUDIODRIVER "$@" timeout -k 5 30 "$game" --frames 600 2>"$work/$name/stderr.txt")
  local code=$?
  [ "$code" -ne 0 ] || fail "$name: exit code 0"
  [ "$code" -ne 124 ] && [ "$code" -ne 137 ] || fail "$name: still running after 30 s"
  grep -q "no display could be opened.*--headless" "$work/$name/stderr.txt" ||
    fail "$name: standard error lacks the reason: $(head -c 300 "$work/$name/stderr.txt")"
  grep -q "画面を開けませんでした。: no display could be opened.*--headless" \
    "$work/$name/game_log.txt" || fail "$name: the log lacks the reason"
}

run_without_display unset
run_without_display unreachable DISPLAY=:97 WAYLAND_DISPLAY=velmora-no-such-display
[ "$failures" -eq 0 ] || exit 1
echo "no display: all checks passed"
