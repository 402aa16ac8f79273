#!/usr/bin/env bash
# The save file across runs of the real program: a first start, a second start that reads the
# save, and a damaged save that stops the start-up and is left as it was.
# Usage: save_data_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
game_folder "$work"
cd "$work" || exit 1

"$game" --headless --unpaced --frames 5 || fail "first run exit code $?"
expect_log game_log.txt "セーブデータが存在しないため初回起動とします。"
expect_log game_log.txt "初回起動です。"
expect_log game_log.txt "セーブデータを保存しました。"
[ -s save_data.sav ] || fail "no save file after the first run"
[ ! -e save_data.sav.tmp ] || fail "temporary save left behind"

"$game" --headless --unpaced --frames 5 || fail "second run exit code $?"
expect_log game_log.txt "セーブデータを読み込みました。"
grep -qF "初回起動です。" game_log.txt && fail "second run counted as the first"

# A megabyte of whole blocks after a good save is refused by its size, without deciphering.
cp save_data.sav good.copy
head -c $((128 * 8192)) /dev/zero >>save_data.sav
"$game" --headless --unpaced --frames 5
code=$?
[ "$code" -eq 255 ] || fail "oversized save exit code $code, wanted 255"
expect_log game_log.txt "セーブデータが大きすぎます。(save_data.sav:"
cp good.copy save_data.sav

# A damaged save: start-up fails with -5 and the file stays byte for byte.
printf 'damaged' >>save_data.sav
cp save_data.sav damaged.copy
"$game" --headless --unpaced --frames 5
code=$?
[ "$code" -eq 255 ] || fail "damaged save exit code $code, wanted 255"
expect_log game_log.txt "セーブデータの読み込みに失敗しました。(-1)"
expect_log game_log.txt "初期化に失敗しました。(-5)"
expect_log game_log.txt "$work/save_data.sav\"を読み込めません。ファイルはそのまま残してあります。最初から始めるには、このファイルを別の場所へ移してください。"
cmp -s save_data.sav damaged.copy || fail "the damaged save was overwritten"

finish "save data: all runs behaved"
