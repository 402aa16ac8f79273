#!/usr/bin/env bash
# A game over without a continue, played from tests/data/results_replays/give_up.rep: the pause
# menu on the way, then "Give up", the game-over result, its high score and game points.
# Usage: results_give_up_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/results_lib.sh"

play give_up --screenshot 280:pause_menu.png --screenshot 715:game_over_result.png
keep_run_shots give_up
[ "$(checks give_up score)" = "0 2520 " ] || fail "scores: $(checks give_up score)"
[ "$(count_log "$log" 'シーンを切り替えました:Game')" -eq 1 ] || fail "more than one game"
expect_saved "high_score 2520" "game_points 2520" "game_over_count 1" "continue_count 0" \
  "clear_count 0"
finish "results_give_up: all passed"
