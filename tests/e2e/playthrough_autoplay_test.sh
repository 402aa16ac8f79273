#!/usr/bin/env bash
# The built-in player clears the shipped stage from the title: it presses through the title,
# plays every wave, takes no continue, and the program ends by itself back at the title with
# the summary line. It plays on a small drawing surface: play does not depend on its size, the
# run's speed does. Usage: playthrough_autoplay_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
stage_folder "$work"
small_settings "$work"

# The built-in player does not win every game: on about one seed in four it loses a wave and
# takes the continue. The seed is one on which it wins outright; a change of the stage's flow
# (what the player must press, when the waves start) may call for another.
(cd "$work" && "$game" --headless --unpaced --autoplay --seed 5 --frames 200000)
code=$?
log="$work/game_log.txt"
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qE "^autoplay: cleared frame [0-9]+ score [0-9]+$" "$log" ||
  fail "no clear: $(grep "^autoplay:" "$log")"
[ "$(grep -m1 "シーンを切り替えました:" "$log")" = "シーンを切り替えました:Title" ] ||
  fail "did not start at the title"
grep -qF -- "--stage" "$log" && fail "skipped the title"
[ "$(count_log "$log" "GameInitializer ゲームシーンを初期化しました。")" -eq 1 ] || fail "continued"
waves=$(count_log "$log" "EnemyGenerator 敵の生成を開始しました。")
[ "$waves" -eq 10 ] || fail "$waves waves started, not 10"
grep -qF "ゲームループを通常終了します。" "$log" || fail "did not end normally"
expect_clean_log "$log" "$stage_faults" "errors in the log"
read_save "$work/save_data.sav"
expect_saved "clear_count 1" "no_continue_clear_count 1" "game_over_count 0"
grep "^autoplay:" "$log"

finish "playthrough_autoplay_test: all passed"
