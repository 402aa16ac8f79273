#!/usr/bin/env bash
# A game over without a continue, played from tests/data/results_replays/give_up.rep: the pause
# menu on the way, then "Give up", the game-over result, its high score and game points.
# Usage: results_give_up_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
. "$root/tests/e2e/results_lib.sh"

play give_up --screenshot 280:pause_menu.png --screenshot 715:game_over_result.png
keep_shots give_up
[ "$(checks give_up score)" = "0 2520 " ] || fail "scores: $(checks give_up score)"
[ "$(grep -c 'シーンを切り替えました:Game' "$log")" -eq 1 ] || fail "more than one game"
for value in "high_score 2520" "game_points 2520" "game_over_count 1" "continue_count 0" \
  "clear_count 0"; do
  echo "$saved" | grep -qx "$value" || fail "save: wanted $value, has $(saved_value "${value% *}")"
done
finish results_give_up
