#!/usr/bin/env bash
# A hostile stage pack played and checked by the real program: its movers and events try the
# shell, an endless loop, runaway allocation, a NaN position and a laser no int can hold; its
# events hang a step and raise an error that cannot be printed. Each must end with its line in
# the log, nothing may reach the machine, and the game must play on to its normal end.
# Usage: hostile_stage_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qF -- "$2" "$1" || fail "log lacks: $2"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1

# The game's data, the minimal stage over it, the hostile pack's scripts over that.
mkdir -p "$work/play/resources/test_data"
cp "$root/velmora.ini" "$work/play/"
ln -s "$root/resources/data" "$work/play/resources/data"
cp "$root/tests/data/stage_min/"* "$work/play/resources/test_data/"
cp "$root/tests/data/stage_hostile/"* "$work/play/resources/test_data/"

# The built-in player reads through the talk and plays the two waves.
(cd "$work/play" && timeout 100 "$game" --headless --unpaced --stage --autoplay --frames 3000)
code=$?
[ "$code" -eq 0 ] || fail "the hostile stage's run ended with exit code $code"
log="$work/play/game_log.txt"
expect_log "$log" 'os.execute is not available to stage scripts'
expect_log "$log" 'Luaステート"mover"のスクリプトを停止しました。'
expect_log "$log" 'ran too long (more than 20000000 instructions in one call of ExcuteMover)'
expect_log "$log" 'Luaステート"mover"のメモリが上限(65536 KB)に達したため、確保を拒否しました。(ExcuteMover)'
expect_log "$log" 'Enemy.t: argument 1 must be a finite number'
expect_log "$log" 'Enemy:FireLaser: width 2147483647 is out of range (0 to 4096)'
expect_log "$log" 'ran too long (more than 20000000 instructions in one call of Process)'
expect_log "$log" '(its __tostring failed)'
expect_log "$log" 'autoplay: cleared'
expect_log "$log" 'ゲームループを通常終了します。'
[ -e "$work/play/pwned" ] && fail "a stage script ran a shell command"

# Checking the same pack runs its files in the same fence, and names what it cannot reach.
out="$(cd "$work/play" && timeout 60 "$game" --check-stage)"
code=$?
[ "$code" -eq 1 ] || fail "check-stage of the hostile pack: exit code $code"
echo "$out" | grep -qF 'EnemyMover.lua:24: os.execute is not available to stage scripts' ||
  fail "check-stage does not name the shell command: $out"
[ -e "$work/play/pwned" ] && fail "checking the pack ran a shell command"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "hostile stage: all lines logged, the game played on"
