#!/usr/bin/env bash
# The title menu driven by a replay through the real program: the prompt, the menu sliding in,
# the cursor wrapping both ways over the settings row, the play records and back to the same
# row, and the quit row ending the run normally with the statistics saved.
# Usage: title_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
stage_folder "$work"
cd "$work" || exit 1

# A first run writes the save the title run then reads and writes back.
"$game" --headless --unpaced --frames 5 || fail "first run exit code $?"
cp save_data.sav before.sav

# --verify holds the run to the replay's check values: the title's state and menu row at 60
# (the flash), 120 (the menu, second row) and 240 (back from the play records, on their row).
# Frame 40: the prompt is lit; 105: the menu; 111: the settings row; 170: the play records;
# 200: the title again at the play records row; 900 is never reached.
"$game" --headless --unpaced --frames 1000 --replay "$root/tests/data/title_menu.rep" --verify \
  --screenshot 40:prompt.png --screenshot 105:menu.png --screenshot 111:settings.png \
  --screenshot 170:records.png --screenshot 200:back.png --screenshot 900:late.png
code=$?
[ "$code" -eq 0 ] || fail "title run exit code $code"
log=game_log.txt
[ "$(count_log "$log" "シーンを切り替えました:Title")" -eq 2 ] || fail "the title did not start twice"
[ "$(count_log "$log" "シーンを切り替えました:ViewPlayInformations")" -eq 1 ] ||
  fail "the play records did not start once"
grep -qF "シーンを切り替えました:Game" "$log" && fail "a game started"
expect_log "$log" "ゲームループを通常終了します。"
expect_log "$log" "セーブデータを読み込みました。"
expect_log "$log" "セーブデータを保存しました。"
expect_clean_log "$log" "エラー" "errors in the log"
for shot in prompt menu settings records back; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done
[ -e late.png ] && fail "the run went on after the quit row"
cmp -s save_data.sav before.sav && fail "the save was not written anew (start count)"
# Keep the pictures for a look when asked to.
keep_shots "${VELMORA_TITLE_SHOTS:-}" "$work"

finish "title_test: all passed"
