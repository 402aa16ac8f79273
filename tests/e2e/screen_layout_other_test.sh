#!/usr/bin/env bash
# The other checked-in playthroughs at the shipped size: the lost stage with its continue, and
# the three results runs from the title (see screen_layout_lib.sh).
set -u
game="$1"
root="$2"
. "$(dirname "$0")/screen_layout_lib.sh"
check_layout stage_game_over "$root/tests/data/replays/stage_game_over.rep" "" HUD talk banner \
  caption result -- --stage
for name in clear continue give_up; do
  check_layout "results_$name" "$root/tests/data/results_replays/$name.rep" \
    "$root/tests/data/stage_results" HUD result
done
[ "$failures" -eq 0 ] && echo "screen layout of the other runs: all passed"
exit $((failures > 0))
