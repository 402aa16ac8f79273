#!/usr/bin/env bash
# A game over with a continue, played from tests/data/results_replays/continue.rep: the new
# game starts at the lost wave with half the score and the experience carried, and its clear
# is not doubled.
# Usage: results_continue_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/results_lib.sh"

play continue
# 2520 after wave 1, halved to 1260 by the continue, 180 for wave 2 again, no doubling.
[ "$(checks continue score)" = "0 2520 1260 1440 " ] || fail "scores: $(checks continue score)"
expect_log "$log" "GameInitializer ゲームシーンを初期化しました。(ID:NormalStageInitializer,eve:StartEvent,eve_param:2)"
# The experience of the lost game is the new game's first experience.
before=$(grep "^check [0-9]* \(score\|player_exp\) " "$replays/continue.rep" |
  awk '$3 == "score" && $4 == 2520 { frame = $2 } $3 == "player_exp" && $2 == frame { last = $4 }
    END { print last }')
after=$(grep "^check [0-9]* \(score\|player_exp\) " "$replays/continue.rep" |
  awk '$3 == "score" && $4 == 1260 { frame = $2 } $3 == "player_exp" && $2 == frame { print $4; exit }')
[ -n "$before" ] && [ "$before" -gt 0 ] && [ "$before" = "$after" ] ||
  fail "experience before the continue $before, after it $after"
expect_saved "high_score 1440" "game_points 1440" "game_over_count 1" "continue_count 1" \
  "clear_count 1" "no_continue_clear_count 0"
finish "results_continue: all passed"
