#!/usr/bin/env bash
# A new game cleared without a continue, played from tests/data/results_replays/clear.rep: the
# wave-end counts with their bonuses, the clear doubling the score, and the new high score in
# the save, which the next start reads back.
# Usage: results_clear_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/results_lib.sh"

play clear --screenshot 230:wave_end_count.png --screenshot 540:clear_result.png
keep_run_shots clear
# Wave 1: 1400 with damage taken (no *2), nothing exploded (*1.2), no clone (*1.5) = 2520.
# Wave 2: 100 the same way = 180. The clear without a continue doubles 2700.
[ "$(checks clear wave_score)" = "0 1400 0 100 0 " ] ||
  fail "wave scores: $(checks clear wave_score)"
[ "$(checks clear score)" = "0 2520 5400 " ] || fail "scores: $(checks clear score)"
expect_log "$log" "SoundManager::GetMusicHandle 音楽を読み込みました。(bgm_ending.ogg)"
expect_saved "high_score 5400" "game_points 5400" "clear_count 1" "no_continue_clear_count 1" \
  "game_over_count 0" "continue_count 0" "enemies_defeated 3" "start_count 1"

# The next start reads the high score back and keeps it.
(cd "$work/clear" && "$game" --headless --unpaced --frames 5 </dev/null) || fail "second start"
expect_log "$work/clear/game_log.txt" "セーブデータを読み込みました。"
saved="$("$save_reader" "$work/clear/save_data.sav")"
[ "$(saved_value high_score)" = 5400 ] || fail "high score after a second start: $(saved_value high_score)"
[ "$(saved_value start_count)" = 2 ] || fail "starts after a second start: $(saved_value start_count)"
finish "results_clear: all passed"
