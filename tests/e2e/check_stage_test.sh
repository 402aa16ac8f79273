#!/usr/bin/env bash
# The stage checker on the shipped stage: no problems, exit code 0, the verdict on standard
# output and in the log; and on a copy with one broken file: the file and line, exit code 1.
# Usage: check_stage_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

stage_folder "$work/shipped"
out="$(cd "$work/shipped" && "$game" --check-stage)"
code=$?
[ "$code" -eq 0 ] || fail "shipped stage: exit code $code, report:"$'\n'"$out"
[ "$out" = "check-stage: no problems" ] || fail "shipped stage report: $out"
grep -qF "check-stage: no problems" "$work/shipped/game_log.txt" || fail "the verdict is not in the log"

# A modder's typing error in the wave file, overriding the shipped one from test_data.
cp "$root/resources/data/EnemyGenData.das" "$work/shipped/resources/test_data/EnemyGenData.das"
printf '99{0,90,450,270,0.5,NoSuchEnemy;}\n' >>"$work/shipped/resources/test_data/EnemyGenData.das"
lines="$(wc -l <"$work/shipped/resources/test_data/EnemyGenData.das")"
out="$(cd "$work/shipped" && "$game" --check-stage)"
code=$?
[ "$code" -eq 1 ] || fail "broken stage: exit code $code"
echo "$out" | grep -qF "EnemyGenData.das:$lines: enemy \"NoSuchEnemy\" is not in EnemyData.csv" ||
  fail "broken stage report lacks the line: $out"
echo "$out" | grep -qF "check-stage: 1 problem" || fail "broken stage count: $out"

finish "check_stage_test: all passed"
