#!/usr/bin/env bash
# The checked-in replays, recorded in Japanese, verify frame by frame with the game in English:
# the talk windows run the Japanese lines and only show the English ones, so no talk, choice or
# caption takes a frame more or less. Between them the two pass through every talk, both
# choices, the radio calls, the captions (the continue one with its wave number) and the ending.
# Usage: replay_in_english_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

play_in_english() {
  local name="$1"
  stage_folder "$work/$name"
  small_settings "$work/$name"
  sed -i 's/^Language = .*/Language = en/' "$work/$name/velmora.ini"
  grep -q "^Language = en" "$work/$name/velmora.ini" || fail "the settings have no Language line"
  (cd "$work/$name" && "$game" --headless --unpaced --stage --frames 200000 \
    --replay "$root/tests/data/replays/$name.rep" --verify)
  local code=$?
  [ "$code" -eq 0 ] || fail "$name in English: exit code $code"
  log="$work/$name/game_log.txt"
  expect_verified "$log" "$name in English"
  grep -q "警告:リプレイを記録したときとステージのデータが異なります" "$log" &&
    fail "$name: the stage's data differ in English"
  expect_clean_log "$log" "$stage_faults" "$name in English: errors in the log"
  # The English text was read whole: no message or caption of the stage fell back.
  expect_log "$log" "MessageWindowManager::LoadTranslation \"message_text.en.txt\"を読み込みました。"
  expect_clean_log "$log" "LoadTranslation.*既定のメッセージを表示します\|字幕は使えません" \
    "$name in English: a message fell back to Japanese"
}

play_in_english stage_game_over
[ "$(count_log "$log" "GameInitializer ゲームシーンを初期化しました。")" -eq 2 ] ||
  fail "stage_game_over in English: not one game and one continue"
play_in_english stage_clear
waves=$(count_log "$log" "EnemyGenerator 敵の生成を開始しました。")
[ "$waves" -eq 10 ] || fail "stage_clear in English: $waves waves started, not 10"

finish "replay_in_english_test: all passed"
