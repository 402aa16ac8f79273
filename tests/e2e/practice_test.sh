#!/usr/bin/env bash
# Practice through the real program, driven by hand-written input: from the practice record
# (wave 3 and level 4 reached) a game starts at wave 2 with level 3; it is kept as a marked
# replay that plays back in the theatre to the same check values, and it counts into nothing:
# the save's statistics, the high score and the score table stay as they were. A practice
# record that does not read is set aside.
# Usage: practice_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
stage_folder "$work/game"
small_settings "$work/game"
cd "$work/game" || exit 1
# The statistics but the run's own start and time, which every run adds.
stats() { "$save_reader" save_data.sav | grep -v '^\(start_count\|total_\|first_start\)'; }

"$game" --headless --unpaced --frames 5 || fail "first run exit code $?"
printf 'velmora-practice 1\nwave 3\nlevel 4\n' >practice.txt
read_save save_data.sav
before="$(stats)"

# Up wraps to the practice row, C opens it; Right (wave 2), Down, Right twice (level 3), C.
# Shoot and move for a while, then pause and quit (Space, Down, Down, C).
cat >"$work/practice.rep" <<'REPLAY'
velmora-replay 1
seed 8
40 0
1 8000 57
69 0
1 8
1 0
1 40
30 0
1 4
1 0
1 1
1 0
1 4
1 0
1 4
1 0
1 40
400 0
200 84
1 A000 57
10 0
1 1
1 0
1 1
1 0
1 40
100 0
REPLAY
"$game" --headless --unpaced --frames 1000 --replay "$work/practice.rep" --record "$work/whole.rep" ||
  fail "practice run exit code $?"
log=game_log.txt
expect_log "$log" "練習を始めます。(ウェーブ2, レベル3)"
expect_log "$log" "eve:StartEvent,eve_param:2)"
kept=(replays/*.rep)
[ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || fail "not one kept replay: ${kept[*]}"
for line in "practice 1" "outcome quit" "param 2" "startexp 1600" "startscore 0" "highscore 0"; do
  grep -qx "#: $line" "${kept[0]}" || fail "the kept practice game lacks \"#: $line\""
done
read_save save_data.sav
[ "$(stats)" = "$before" ] || fail "practice changed the statistics: $(diff <(echo "$before") <(stats))"
[ -e score_table.txt ] && fail "practice entered the score table: $(cat score_table.txt)"
[ "$(cat practice.txt)" = "$(printf 'velmora-practice 1\nwave 3\nlevel 4')" ] ||
  fail "the practice record changed: $(cat practice.txt)"

# The practice game in the theatre (Up twice, C, C), played to its end.
cat >"$work/watch.rep" <<'REPLAY'
velmora-replay 1
seed 9
40 0
1 8000 57
69 0
1 8
1 0
1 8
1 0
1 40
30 0
1 40
900 0
REPLAY
"$game" --headless --unpaced --frames 1100 --replay "$work/watch.rep" --record "$work/w.rep" ||
  fail "theatre run exit code $?"
checks=$(grep -c '^check ' "${kept[0]}")
expect_log "$log" "リプレイの再生:確認値 $checks 件がすべて一致しました。"
expect_in_order "$log" "シーンを切り替えました:Game" "シーンを切り替えました:ReplayTheatre"

# A damaged record is set aside and practice starts from nothing.
printf 'velmora-practice 1\nwave lots\n' >practice.txt
"$game" --headless --unpaced --frames 5 || fail "damaged record run exit code $?"
expect_log game_log.txt "練習の記録を読めないため、practice.txt.damaged に移して新しく始めます。(practice.txt:2: a line must be"
[ -e practice.txt ] && fail "the damaged record stayed in place"
[ "$(cat practice.txt.damaged)" = "$(printf 'velmora-practice 1\nwave lots')" ] ||
  fail "the damaged record was not kept aside"
finish "practice_test: all passed"
