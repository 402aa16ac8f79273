#!/usr/bin/env bash
# A run of the built-in player stopped from outside (SIGTERM) before its game came to an end:
# the loop ends normally, the save is written, and the log says the run was stopped, neither
# won nor lost.
# Usage: stopped_run_test.sh PATH/TO/velmora REPOSITORY_ROOT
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
cd "$work" || exit 1
"$game" --headless --autoplay --seed 5 &
pid=$!
# Until the first wave runs, then stopped in the middle of the game.
for _ in $(seq 100); do
  grep -q "EnemyGenerator 敵の生成を開始しました。" game_log.txt 2>/dev/null && break
  sleep 0.2
done
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
log=game_log.txt
grep -qE "^autoplay: stopped frame [0-9]+ score [0-9]+$" "$log" ||
  fail "no stopped line: $(grep '^autoplay:' "$log")"
grep -q "^autoplay: game over" "$log" && fail "a stopped run was logged as lost"
grep -q "ゲームループを通常終了します。" "$log" || fail "the loop did not end normally"
grep -q "セーブデータを保存しました。" "$log" || fail "the save was not written"
[ "$failures" -eq 0 ] || exit 1
echo "stopped run: all checks passed"
