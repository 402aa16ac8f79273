#!/usr/bin/env bash
# The checked-in clear of the whole stage at the shipped size: nothing of the HUD, the talks,
# the banner, the captions and the results drawn over another (see screen_layout_lib.sh).
set -u
game="$1"
root="$2"
. "$(dirname "$0")/screen_layout_lib.sh"
check_layout stage_clear "$root/tests/data/replays/stage_clear.rep" "" HUD talk banner caption \
  result -- --stage
[ "$failures" -eq 0 ] && echo "screen layout of the clear: all passed"
exit $((failures > 0))
