#!/usr/bin/env bash
# Full screen and the window's own keys on a real (virtual) X display: the window tests of the
# unit tests, run with an X11 window on Xvfb instead of the headless dummy one.
# Usage: display_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
tests="$(dirname "$game")/tests/velmora_tests"
if ! command -v Xvfb >/dev/null; then
  echo "FAIL: Xvfb is missing (debian-packages.txt lists xvfb; ./check installs it)"
  exit 1
fi
cd "$work" || exit 1

# A virtual X server of its own on a display number the server picks itself: `xvfb-run -a`
# guesses a free number, and two guesses made at once (another run, a developer's screenshots)
# can land on the same server, which then vanishes under the test when the other one ends.
xvfb_pid=""
start_display() {
  # -noreset: a test that closes its window and opens another must not meet the server in the
  # middle of the reset it does when its last client leaves.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.txt" &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.txt"; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}
stop_display() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  rm -f "$work/display"
}
trap 'stop_display; rm -rf "$work"' EXIT
# One process per test, as ctest runs them; the X server's and the drivers' own allocations at
# exit are not the game's to answer for.
for test in WindowKeysTest.AltEnterAndF11SwitchFullScreenAndAreNotGameKeys \
  WindowKeysTest.F12AsksForOneScreenshotAtTheNextPresent \
  ScreenshotTest.F12WritesNumberedPicturesBesideTheSaveFile \
  KitWindow.WithoutAGraphicsCardTheWindowDrawsInSoftware; do
  start_display || { fail "no virtual display for $test"; continue; }
  VELMORA_HEADLESS=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$tests" --gtest_filter="$test" --gtest_brief=1 >"$work/out.txt" 2>&1
  code=$?
  stop_display
  if [ "$code" -ne 0 ] || ! grep -q 'PASSED.*1 test' "$work/out.txt"; then
    fail "$test on Xvfb"
    grep -v 'のインスタンスが' "$work/out.txt" | tail -25
  fi
done
finish "display: all checks passed"
