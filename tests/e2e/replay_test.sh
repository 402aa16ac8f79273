#!/usr/bin/env bash
# Recording and playing back runs of the real program: a run driven by a hand-written input
# script is recorded, played back in a fresh folder with the same log and check values, and
# caught when one input bit of its recording is changed; malformed replays stop the start.
# Usage: replay_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
# The log without the start date, which differs from run to run.
log_of() { grep -v '^起動日時 > ' "$1/game_log.txt" | grep -v '^リプレイの検証:'; }
checks_of() { grep '^check ' "$1"; }

# 1. Input by hand: C from frame 11 to 40, Space and the "1" key at frame 100, left from 150.
cat >"$work/script.rep" <<'REPLAY'
velmora-replay 1
# C for half a second, then Space with the "1" key, then left
seed 2024
10 0
30 40 46
59 0
1 A000 2 57
50 0
40 2 203
REPLAY

game_folder "$work/first"
(cd "$work/first" && "$game" --headless --unpaced --frames 240 --replay ../script.rep \
  --record ../first.rep)
code=$?
[ "$code" -eq 0 ] || fail "recording run exit code $code"
head -2 "$work/first.rep" | tr '\n' ' ' | grep -qx 'velmora-replay 1 seed 2024 ' ||
  fail "recording header: $(head -3 "$work/first.rep")"
grep -qE '^stage [0-9a-f]{16}$' "$work/first.rep" || fail "recording has no stage digest"
grep -qx '1 A000 2 57' "$work/first.rep" || fail "frame 100's keys not recorded"
# Each second: the input digest, the draws, and the title's state and menu row.
[ "$(checks_of "$work/first.rep" | wc -l)" -eq 16 ] || fail "wanted 4 frames of 4 check values"

# 2. The recording played back in a fresh folder: same log, same check values, verified.
game_folder "$work/second"
(cd "$work/second" && "$game" --headless --frames 240 --replay ../first.rep --verify \
  --record ../second.rep)
code=$?
[ "$code" -eq 0 ] || fail "verified playback exit code $code"
expect_log "$work/second/game_log.txt" "リプレイの検証:確認値 16 件がすべて一致しました。"
diff <(log_of "$work/first") <(log_of "$work/second") >/dev/null ||
  fail "logs differ: $(diff <(log_of "$work/first") <(log_of "$work/second") | head -5)"
diff <(checks_of "$work/first.rep") <(checks_of "$work/second.rep") >/dev/null ||
  fail "check values differ"

# 3. One input bit changed at frame 100 (Space's 0x8000 dropped): a desync at frame 120.
sed 's/^1 A000 2 57$/1 2000 2 57/' "$work/first.rep" >"$work/edited.rep"
game_folder "$work/edited"
(cd "$work/edited" && "$game" --headless --unpaced --frames 240 --replay ../edited.rep --verify)
code=$?
[ "$code" -eq 3 ] || fail "edited replay exit code $code, wanted 3"
expect_log "$work/edited/game_log.txt" "リプレイの検証:フレーム120 の input が一致しません。"

# 4. A plain run with --record, then its playback.
game_folder "$work/plain"
(cd "$work/plain" && "$game" --headless --unpaced --frames 70 --seed 5 --record ../plain.rep)
code=$?
[ "$code" -eq 0 ] || fail "plain recording exit code $code"
grep -qx '60 0' "$work/plain.rep" && grep -qx '10 0' "$work/plain.rep" && \
  grep -qx 'check 60 draws 0' "$work/plain.rep" || fail "plain recording: $(cat "$work/plain.rep")"
(cd "$work/plain" && "$game" --headless --unpaced --frames 70 --replay ../plain.rep --verify)
[ $? -eq 0 ] || fail "plain playback did not verify"

# 5. Malformed replays stop the start with the file and line, exit code 2.
game_folder "$work/bad"
bad() {  # bad NAME CONTENT EXPECTED-MESSAGE
  printf '%b' "$2" >"$work/bad/$1"
  (cd "$work/bad" && "$game" --headless --unpaced --frames 5 --replay "$1" 2>stderr.txt)
  local code=$?
  [ "$code" -eq 2 ] || fail "$1: exit code $code, wanted 2"
  grep -qF -- "velmora: $3" "$work/bad/stderr.txt" || fail "$1: stderr $(cat "$work/bad/stderr.txt")"
  expect_log "$work/bad/game_log.txt" "リプレイを開けませんでした。($3"
  grep -qF "ゲームループ" "$work/bad/game_log.txt" && fail "$1: the game ran"
}
bad header.rep 'not a replay\n' 'header.rep:1: not a replay'
bad version.rep 'velmora-replay 7\nseed 1\n' 'version.rep:1: unknown replay version 7'
bad line.rep 'velmora-replay 1\nseed 1\n5 0\n5 0 300\n' 'line.rep:4: the key "300" is not a scan code'
bad noseed.rep 'velmora-replay 1\n5 0\n' 'noseed.rep:2: the seed line must come before'
bad empty.rep '' 'empty.rep:1: not a replay'
(cd "$work/bad" && "$game" --headless --frames 5 --replay missing.rep 2>stderr.txt)
[ $? -eq 2 ] || fail "a missing replay did not stop the start"
grep -qF "velmora: missing.rep: cannot open the replay" "$work/bad/stderr.txt" ||
  fail "missing replay: $(cat "$work/bad/stderr.txt")"

finish "replay: all runs behaved"
