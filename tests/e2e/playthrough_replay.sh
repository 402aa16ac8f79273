#!/usr/bin/env bash
# Shared by playthrough_clear_test.sh and playthrough_game_over_test.sh: the shipped stage
# played through from checked-in recordings, verified frame by frame:
#   stage_clear.rep      the built-in player clearing every wave;
#   stage_game_over.rep  a player who stands still: the planet falls, the continue is taken,
#                        it falls again and the second offer is refused.
# Both were recorded with --stage; tools/rerecord-replays makes them again after a deliberate
# change of the stage. They play on a small drawing surface: play does not depend on its size,
# the run's speed does. Usage: playthrough_replay.sh PATH/TO/velmora REPOSITORY_ROOT [clear|game_over]
set -u
game="$1"
root="$2"
only="${3:-}"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
# Lines that report a fault of a script or of the stage's data.
errors="エラー\|失敗\|lua runtime error\|failed:\|\.lua: \|存在しません"

# expect_save NAME "KEY VALUE"...: the save that run NAME left holds these values.
expect_save() {
  local name="$1" saved value
  shift
  saved="$("$(dirname "$game")/tools/velmora-save" "$work/$name/save_data.sav")" ||
    { fail "$name: no readable save"; return; }
  for value in "$@"; do
    echo "$saved" | grep -qx "$value" || fail "$name: the save lacks \"$value\""
  done
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1

play() {
  local name="$1"
  mkdir -p "$work/$name/resources/test_data"
  sed -e 's/^\(Screen\|Draw\)Width = .*/\1Width = 160/' \
      -e 's/^\(Screen\|Draw\)Height = .*/\1Height = 120/' "$root/velmora.ini" >"$work/$name/velmora.ini"
  ln -s "$root/resources/data" "$work/$name/resources/data"
  (cd "$work/$name" && "$game" --headless --unpaced --stage --frames 200000 \
    --replay "$root/tests/data/replays/$name.rep" --verify)
  local code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  log="$work/$name/game_log.txt"
  grep -q "リプレイの検証:確認値.*すべて一致しました。" "$log" ||
    fail "$name: check values did not all match: $(grep "リプレイの検証" "$log" | head -2)"
  grep -q "警告:リプレイを記録したときとステージのデータが異なります" "$log" &&
    fail "$name: recorded with other stage data; run tools/rerecord-replays"
  grep -q "$errors" "$log" && fail "$name: errors in the log: $(grep "$errors" "$log" | head -3)"
  expect_log "$log" "ゲームループを通常終了します。"
}

if [ -z "$only" ] || [ "$only" = clear ]; then
  play stage_clear
  # Every wave started and the clear's result was counted down to the title.
  waves=$(grep -c "EnemyGenerator 敵の生成を開始しました。" "$log")
  [ "$waves" -eq 10 ] || fail "stage_clear: $waves waves started, not 10"
  expect_save stage_clear "clear_count 1" "no_continue_clear_count 1" "game_over_count 0"
  [ "$(grep -c "GameInitializer ゲームシーンを初期化しました。" "$log")" -eq 1 ] || fail "stage_clear: continued"
fi
if [ -z "$only" ] || [ "$only" = game_over ]; then
  play stage_game_over
  [ "$(grep -c "GameInitializer ゲームシーンを初期化しました。" "$log")" -eq 2 ] ||
    fail "stage_game_over: not one game and one continue"
  expect_save stage_game_over "clear_count 0" "game_over_count 2" "continue_count 1"
fi

[ "$failures" -eq 0 ] && echo "playthrough_replay $only: all passed"
exit $((failures > 0))
