#!/usr/bin/env bash
# The built-in player clears the shipped stage from the title: it presses through the title,
# plays every wave, takes no continue, and the program ends by itself back at the title with
# the summary line. It plays on a small drawing surface: play does not depend on its size, the
# run's speed does. Usage: playthrough_autoplay_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Lines that report a fault of a script or of the stage's data.
errors="エラー\|失敗\|lua runtime error\|failed:\|\.lua: \|存在しません"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
mkdir -p "$work/resources/test_data"
sed -e 's/^\(Screen\|Draw\)Width = .*/\1Width = 160/' \
  -e 's/^\(Screen\|Draw\)Height = .*/\1Height = 120/' "$root/velmora.ini" >"$work/velmora.ini"
ln -s "$root/resources/data" "$work/resources/data"

(cd "$work" && "$game" --headless --unpaced --autoplay --seed 11 --frames 200000)
code=$?
log="$work/game_log.txt"
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qE "^autoplay: cleared frame [0-9]+ score [0-9]+$" "$log" ||
  fail "no clear: $(grep "^autoplay:" "$log")"
[ "$(grep -m1 "シーンを切り替えました:" "$log")" = "シーンを切り替えました:Title" ] ||
  fail "did not start at the title"
grep -qF -- "--stage" "$log" && fail "skipped the title"
[ "$(grep -c "GameInitializer ゲームシーンを初期化しました。" "$log")" -eq 1 ] || fail "continued"
waves=$(grep -c "EnemyGenerator 敵の生成を開始しました。" "$log")
[ "$waves" -eq 10 ] || fail "$waves waves started, not 10"
grep -qF "ゲームループを通常終了します。" "$log" || fail "did not end normally"
grep -q "$errors" "$log" && fail "errors in the log: $(grep "$errors" "$log" | head -3)"
saved="$("$(dirname "$game")/tools/velmora-save" "$work/save_data.sav")" || fail "no readable save"
for value in "clear_count 1" "no_continue_clear_count 1" "game_over_count 0"; do
  echo "$saved" | grep -qx "$value" || fail "the save lacks \"$value\""
done
grep "^autoplay:" "$log"

[ "$failures" -eq 0 ] && echo "playthrough_autoplay_test: all passed"
exit $((failures > 0))
