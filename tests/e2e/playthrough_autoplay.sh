#!/usr/bin/env bash
# The built-in player clears the shipped stage from the title: it presses through the title,
# plays every wave, takes no continue, and the program ends by itself back at the title with
# the summary line. Usage: playthrough_autoplay_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
mkdir -p "$work/resources/test_data"
cp "$root/velmora.ini" "$work/"
ln -s "$root/resources/data" "$work/resources/data"

(cd "$work" && "$game" --headless --unpaced --autoplay --seed 11 --frames 200000)
code=$?
log="$work/game_log.txt"
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qE "^autoplay: cleared frame [0-9]+ score [0-9]+$" "$log" ||
  fail "no clear: $(grep "^autoplay:" "$log")"
grep -qF "シーンを切り替えました:Title" "$log" || fail "did not start at the title"
[ "$(grep -c "GameInitializer ゲームシーンを初期化しました。" "$log")" -eq 1 ] || fail "continued"
grep -q "エラー\|lua runtime error" "$log" && fail "errors in the log: $(grep "エラー\|lua runtime error" "$log" | head -3)"
grep "^autoplay:" "$log"

[ "$failures" -eq 0 ] && echo "playthrough_autoplay_test: all passed"
exit $((failures > 0))
