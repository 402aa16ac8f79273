#!/usr/bin/env bash
# Full screen and the window's own keys on a real (virtual) X display: the window tests of the
# unit tests, run with an X11 window on Xvfb instead of the headless dummy one.
# Usage: display_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
tests="$(dirname "$game")/tests/velmora_tests"
if ! command -v xvfb-run >/dev/null; then
  echo "FAIL: xvfb-run is missing (debian-packages.txt lists xvfb; ./check installs it)"
  exit 1
fi
cd "$work" || exit 1
# One process per test, as ctest runs them; the X server's and the drivers' own allocations at
# exit are not the game's to answer for.
# A test that waits for the window's focus must not wait for ever where the window has it.
for test in WindowKeysTest.AltEnterAndF11SwitchFullScreenAndAreNotGameKeys \
  WindowKeysTest.F12AsksForOneScreenshotAtTheNextPresent \
  ScreenshotTest.F12WritesNumberedPicturesBesideTheSaveFile \
  GameTest.PauseKeyAndFocusLossStopTheGame; do
  VELMORA_HEADLESS=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    timeout -k 5 60 "$tests" --gtest_filter="$test" --gtest_brief=1 >"$work/out.txt" 2>&1
  code=$?
  if [ "$code" -ne 0 ] || ! grep -q 'PASSED.*1 test' "$work/out.txt"; then
    fail "$test on Xvfb"
    grep -A8 'Failure' "$work/out.txt" | head -30
  fi
done
finish "display: all checks passed"
