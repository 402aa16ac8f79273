#!/usr/bin/env bash
# The title menu driven by a replay through the real program: the prompt, the menu sliding in,
# the cursor wrapping both ways, the version, the play records and back to the same row, and
# the quit row ending the run normally with the statistics saved.
# Usage: title_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
count_log() { grep -cF -- "$2" "$1"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
cd "$work"
cp "$root/velmora.ini" .
mkdir resources
ln -s "$root/resources/data" resources/data
mkdir resources/test_data

# A first run writes the save the title run then reads and writes back.
"$game" --headless --unpaced --frames 5 || fail "first run exit code $?"
cp save_data.sav before.sav

# --verify holds the run to the replay's check values: the title's state and menu row at 60
# (the flash), 120 (the menu, second row) and 240 (back from the play records, on their row).
# Frame 40: the prompt is lit; 105: the menu; 111: the version row; 170: the play records;
# 200: the title again at the play records row; 900 is never reached.
"$game" --headless --unpaced --frames 1000 --replay "$root/tests/data/title_menu.rep" --verify \
  --screenshot 40:prompt.png --screenshot 105:menu.png --screenshot 111:version.png \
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
grep -q "エラー" "$log" && fail "errors in the log: $(grep "エラー" "$log" | head -3)"
for shot in prompt menu version records back; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done
[ -e late.png ] && fail "the run went on after the quit row"
cmp -s save_data.sav before.sav && fail "the save was not written anew (start count)"
# Keep the pictures for a look when asked to.
if [ -n "${VELMORA_TITLE_SHOTS:-}" ]; then
  mkdir -p "$VELMORA_TITLE_SHOTS" && cp ./*.png "$VELMORA_TITLE_SHOTS/"
fi

[ "$failures" -eq 0 ] && echo "title_test: all passed"
exit $((failures > 0))
