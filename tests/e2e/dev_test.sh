#!/usr/bin/env bash
# The stage authors' tools (--dev) driven by recorded keys: the error screen over a failing
# event with its continue and title keys, F6 restarting the stage, F5 reloading a changed
# mover and refusing a broken one while the old stage goes on, the F3 overlay; headless with
# no recorded keys nothing waits, and without --dev none of it happens.
# Usage: dev_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

stage_folder "$work/game"
log="$work/game/game_log.txt"
shots="${VELMORA_DEV_SHOTS:-}"
# replay NAME LINE...: a recording of seed 1 with the given input lines.
replay() {
  local name="$1"
  shift
  printf 'velmora-replay 1\nseed 1\n' >"$work/game/$name"
  printf '%s\n' "$@" >>"$work/game/$name"
}
run() { (cd "$work/game" && "$game" --headless --unpaced --stage "$@"); }

# A pack whose start event fails at its second line.
mkdir -p "$work/broken"
sed 's/^function Events.StartEvent(game, param)$/&\n  local broken = nil\n  broken.wave = 1/' \
  "$root/resources/data/event_def.lua" >"$work/broken/event_def.lua"
line="$(grep -n "broken.wave = 1" "$work/broken/event_def.lua" | cut -d: -f1)"

# 1. The error screen shows the failing file and line; C continues and the same fault is not
#    shown again; F6 restarts the stage; T goes back to the title (which --stage lacks: the
#    run ends there).
replay keys.rep "100 0" "1 0 46" "50 0" "1 0 64" "50 0" "1 0 20" "100 0"
run --frames 600 --dev --pack "$work/broken" --replay keys.rep --screenshot 90:error.png
[ $? -eq 0 ] || fail "error screen run failed"
expect_in_order "$log" \
  "dev: the stage authors' tools are on" \
  "coroutine 0 (StartEvent) failed:" \
  "dev: error screen: event_def.lua:$line: attempt to index local 'broken' (a nil value)" \
  "dev: continuing" \
  "dev: restarting the stage (initializer NormalStageInitializer, event StartEvent, parameter 1)"
[ "$(count_log "$log" "dev: error screen:")" -eq 1 ] || fail "a continued fault was shown again"
[ -s "$work/game/error.png" ] || fail "no screenshot of the error screen"
replay title.rep "100 0" "1 0 20" "100 0"
run --frames 600 --dev --pack "$work/broken" --replay title.rep
expect_in_order "$log" "dev: error screen: event_def.lua:$line:" "dev: back to the title" \
  "Game シーン「Title」がないため、プログラムを終了します。"

# 2. Headless with nothing to answer it, the fault is only logged and the game goes on.
run --frames 300 --dev --pack "$work/broken"
[ $? -eq 0 ] || fail "headless dev run failed"
expect_log "$log" "coroutine 0 (StartEvent) failed:"
grep -qF "dev: error screen" "$log" && fail "the error screen waited headless"

# 3. F5 with a broken mover: the checker's problem on the error screen, the old stage goes on.
#    F5 with a changed mover: the new file runs and the stage restarts. The change is made while
#    the game runs (paced, so that it is still running), once its scene has started.
mkdir -p "$work/mover"
reload_run() { # reload_run SED-EXPRESSION
  cp "$root/resources/data/EnemyMover.lua" "$work/mover/"
  printf 'GameSystem.PrintToConsole("mover v1\\n")\n' >>"$work/mover/EnemyMover.lua"
  rm -f "$log"
  (cd "$work/game" && "$game" --headless --stage --frames 300 --dev --pack "$work/mover" \
    --replay f5.rep --screenshot 260:reload.png --screenshot 290:overlay.png) &
  local pid=$! i
  for i in $(seq 300); do
    grep -aqF "シーンを切り替えました:Game" "$log" 2>/dev/null && break
    sleep 0.05
  done
  sed -i "$1" "$work/mover/EnemyMover.lua"
  wait "$pid" || fail "reload run ($1) failed"
}
replay f5.rep "240 0" "1 0 63" "30 0" "1 0 61" "40 0"
reload_run 's/^function Movers.GreenMover(e)$/function Movers.GreenMover(e/'
expect_in_order "$log" "mover v1" \
  "dev: reload refused, the stage's files have 1 problem(s); the running stage goes on" \
  "EnemyMover.lua:$(grep -n "^function Movers.GreenMover(e$" "$work/mover/EnemyMover.lua" | cut -d: -f1 | awk '{print $1 + 1}'):" \
  "dev: error screen: EnemyMover.lua:"
grep -qF "dev: restarting" "$log" && fail "a refused reload restarted the stage"
cp "$work/game/reload.png" "$work/game/refused.png" 2>/dev/null
reload_run 's/mover v1/mover v2/'
expect_in_order "$log" "mover v1" "mover v2" \
  "dev: reloaded the stage's scripts, lists and data (" \
  "dev: restarting the stage (initializer NormalStageInitializer"
expect_clean_log "$log" "dev: error screen" "a clean reload showed the error screen"
[ -s "$work/game/overlay.png" ] || fail "no screenshot of the overlay"
keep_shots "$shots" "$work/game"

# 4. Without --dev the same keys and fault do nothing of this.
run --frames 600 --pack "$work/broken" --replay keys.rep
expect_log "$log" "coroutine 0 (StartEvent) failed:"
grep -qF "dev:" "$log" && fail "dev lines without --dev: $(grep -F "dev:" "$log" | head -2)"

finish "dev_test: all passed"
