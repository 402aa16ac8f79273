#!/usr/bin/env bash
# Shared by playthrough_clear_test.sh and playthrough_game_over_test.sh: the shipped stage
# played through from checked-in recordings, verified frame by frame:
#   stage_clear.rep      the built-in player clearing every wave;
#   stage_game_over.rep  a player who stands still: the planet falls, the continue is taken,
#                        it falls again and the second offer is refused.
# Both were recorded with --stage; tools/rerecord-replays makes them again after a deliberate
# change of the stage. They play on a small drawing surface: play does not depend on its size,
# the run's speed does. Usage: playthrough_replay.sh PATH/TO/velmora REPOSITORY_ROOT [clear|game_over]
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
only="${3:-}"

play() {
  local name="$1"
  stage_folder "$work/$name"
  small_settings "$work/$name"
  (cd "$work/$name" && "$game" --headless --unpaced --stage --frames 200000 \
    --replay "$root/tests/data/replays/$name.rep" --verify)
  local code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  log="$work/$name/game_log.txt"
  expect_verified "$log" "$name"
  grep -q "警告:リプレイを記録したときとステージのデータが異なります" "$log" &&
    fail "$name: recorded with other stage data; run tools/rerecord-replays"
  expect_clean_log "$log" "$stage_faults" "$name: errors in the log"
  expect_log "$log" "ゲームループを通常終了します。"
}

if [ -z "$only" ] || [ "$only" = clear ]; then
  play stage_clear
  # Every wave started and the clear's result was counted down to the title.
  waves=$(count_log "$log" "EnemyGenerator 敵の生成を開始しました。")
  [ "$waves" -eq 10 ] || fail "stage_clear: $waves waves started, not 10"
  read_save "$work/stage_clear/save_data.sav" &&
    expect_saved "clear_count 1" "no_continue_clear_count 1" "game_over_count 0"
  [ "$(count_log "$log" "GameInitializer ゲームシーンを初期化しました。")" -eq 1 ] ||
    fail "stage_clear: continued"
fi
if [ -z "$only" ] || [ "$only" = game_over ]; then
  play stage_game_over
  [ "$(count_log "$log" "GameInitializer ゲームシーンを初期化しました。")" -eq 2 ] ||
    fail "stage_game_over: not one game and one continue"
  read_save "$work/stage_game_over/save_data.sav" &&
    expect_saved "clear_count 0" "game_over_count 2" "continue_count 1"
fi

finish "playthrough_replay $only: all passed"
