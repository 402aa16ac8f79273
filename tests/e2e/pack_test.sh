#!/usr/bin/env bash
# A stage pack from its own folder (--pack DIR) shadowing one list and one script of the game:
# the game and --check-stage take the pack's files and log each one they shadow, a broken
# file of the pack is named by the checker, a replay of a pack run records the pack's digest
# and verifies with it, and a folder that is not there ends the start-up.
# Usage: pack_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

stage_folder "$work/game"
pack="$work/pack"
mkdir -p "$pack/lists"
cp "$root/resources/data/lists/EnemyData.csv" "$pack/lists/"
sed 's/^function Events.StartEvent(game, param)$/&\n  GameSystem.PrintToConsole("the pack'"'"'s start event\\n")/' \
  "$root/resources/data/event_def.lua" >"$pack/event_def.lua"
grep -q "the pack's start event" "$pack/event_def.lua" || fail "the fixture did not change the event"
log="$work/game/game_log.txt"

# 1. The checker reads the pack's files over the game's.
out="$(cd "$work/game" && "$game" --check-stage --pack "$pack")"
[ $? -eq 0 ] || fail "check of the pack: $out"
expect_log "$log" "pack: EnemyData.csv shadows the game's file of that name"
expect_log "$log" "pack: event_def.lua shadows the game's file of that name"
expect_log "$log" "pack: playing the stage in $pack (2 files, 2 of them shadowing the game's)"

# 2. A pack run plays the pack's script and records the pack's digest; the recording verifies
#    with the pack and says what is missing without it.
(cd "$work/game" && "$game" --headless --unpaced --stage --frames 240 --pack "$pack" \
  --record pack.rep)
[ $? -eq 0 ] || fail "pack run failed"
expect_log "$log" "the pack's start event"
expect_log "$log" "pack: event_def.lua shadows the game's file of that name"
grep -qE '^pack [0-9a-f]{16}$' "$work/game/pack.rep" || fail "the replay has no pack line"
(cd "$work/game" && "$game" --headless --unpaced --stage --frames 240 --pack "$pack" \
  --replay pack.rep --verify)
[ $? -eq 0 ] || fail "the pack replay did not verify"
expect_verified "$log" "pack replay"
expect_clean_log "$log" "warning\|警告" "warnings replaying with the pack"
(cd "$work/game" && "$game" --headless --unpaced --stage --frames 30 --replay pack.rep)
expect_log "$log" "warning: the replay was recorded with a stage pack (digest "

# 3. A broken row in the pack's list is the pack's: the checker names it.
printf 'Broken,1\n' >>"$pack/lists/EnemyData.csv"
lines="$(wc -l <"$pack/lists/EnemyData.csv")"
out="$(cd "$work/game" && "$game" --check-stage --pack "$pack")"
[ $? -eq 1 ] || fail "a broken pack passed the check"
echo "$out" | grep -qF "EnemyData.csv:$lines: 2 fields, the list needs 7" || fail "broken pack: $out"

# 4. Without --pack nothing of it is read; a missing folder ends the start-up.
(cd "$work/game" && "$game" --headless --unpaced --stage --frames 30 --record plain.rep)
grep -q "^pack " "$work/game/plain.rep" && fail "a run without a pack recorded a pack line"
grep -qF "pack:" "$log" && fail "a run without a pack logged: $(grep -F "pack:" "$log")"
(cd "$work/game" && "$game" --headless --stage --frames 30 --pack "$work/none")
[ $? -ne 0 ] || fail "a missing pack folder started the game"
expect_log "$log" "pack: $work/none is not a folder"

finish "pack_test: all passed"
