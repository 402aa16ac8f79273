#!/usr/bin/env bash
# The game's own files and the files named on its command line, damaged or hostile: outputs
# named like the save or the settings, an output that cannot be written, a replay cut short,
# devices, links and pipes where the save, the settings or a replay should be, and a file-size
# limit at the save. Each run ends with a line naming the file and what is wrong, goes on or
# stops sanely, and loses nothing.
# Usage: hostile_files_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_in() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
folder() {  # a working folder of the game with a save of a first run in it
  mkdir -p "$1/resources/test_data"
  cp "$root/velmora.ini" "$1/"
  ln -s "$root/resources/data" "$1/resources/data"
}
run() {  # run FOLDER ARGS...: the exit code in $code, standard error in FOLDER/stderr.txt
  local where="$1"
  shift
  (cd "$where" && timeout -k 5 60 "$game" --headless --unpaced "$@" 2>stderr.txt)
  code=$?
  [ "$code" -ne 124 ] && [ "$code" -ne 137 ] || fail "$where $*: still running after 60 s"
}

# 1. Outputs that would land on the game's own files are refused before anything is written.
base="$work/own"
folder "$base"
run "$base" --frames 5
cp "$base/save_data.sav" "$work/save.orig"
cp "$base/velmora.ini" "$work/ini.orig"
ln -s save_data.sav "$base/save_link"
ln "$base/save_data.sav" "$base/save_hard"
mkdir "$base/sub"
for output in "--record save_data.sav" "--record velmora.ini" "--record ./sub/../save_data.sav" \
  "--record save_link" "--record save_hard" "--record game_log.txt" \
  "--screenshot 5:velmora.ini" "--screenshot 5:save_data.sav.tmp" \
  "--record score_table.txt" "--screenshot 5:replays/shot.png" \
  "--record resources/data/lists/enemy_data.rep"; do
  # shellcheck disable=SC2086
  run "$base" --frames 10 $output
  [ "$code" -eq 2 ] || fail "$output: exit code $code, wanted 2"
  grep -q "would write \(over\|into\)" "$base/stderr.txt" || fail "$output: no reason on stderr"
  grep -q "出力先に使えないファイルです。(.*would write" "$base/game_log.txt" ||
    fail "$output: no reason in the log"
  cmp -s "$base/save_data.sav" "$work/save.orig" || fail "$output: the save changed"
  cmp -s "$base/velmora.ini" "$work/ini.orig" || fail "$output: the settings changed"
done
[ -e "$root/resources/data/lists/enemy_data.rep" ] && fail "a file was written into the data"

# 2. A screenshot that cannot be written is logged as not saved.
run "$base" --frames 10 --screenshot 5:/dev/full
[ "$code" -eq 0 ] || fail "/dev/full screenshot: exit code $code"
expect_in "$base/game_log.txt" "スクリーンショットを保存できませんでした。(/dev/full)"
grep -q "スクリーンショットを保存しました。(/dev/full)" "$base/game_log.txt" &&
  fail "/dev/full screenshot logged as saved"

# 3. A verified replay cut short (every line intact) ends where its input and checks end.
run "$base" --frames 200 --record "$work/full.rep"
head -n 6 "$work/full.rep" >"$work/cut.rep"
grep -q "^check" "$work/cut.rep" || fail "the cut replay keeps no check: $(cat "$work/cut.rep")"
run "$base" --replay "$work/cut.rep" --verify
[ "$code" -eq 0 ] || fail "cut replay: exit code $code"
expect_in "$base/game_log.txt" "リプレイの検証:リプレイの入力と確認値が尽きたため、フレーム"

# 4. Devices, links and pipes where the save, the settings or a replay should be.
run "$base" --frames 5 --replay /dev/zero
[ "$code" -eq 2 ] || fail "--replay /dev/zero: exit code $code, wanted 2"
expect_in "$base/stderr.txt" "/dev/zero: cannot open the replay (not a regular file)"
mkfifo "$work/replay.fifo"
run "$base" --frames 5 --replay "$work/replay.fifo"
[ "$code" -eq 2 ] || fail "--replay FIFO: exit code $code, wanted 2"

for kind in zero fifo; do
  where="$work/save_$kind"
  folder "$where"
  if [ "$kind" = zero ]; then ln -s /dev/zero "$where/save_data.sav"; else mkfifo "$where/save_data.sav"; fi
  run "$where" --frames 5
  [ "$code" -eq 255 ] || fail "save $kind: exit code $code, wanted 255"
  expect_in "$where/game_log.txt" "セーブデータ\"save_data.sav\"を読み込めません。(not a regular file)"
  expect_in "$where/game_log.txt" "読み込めなかったセーブデータを残すため、保存しませんでした。"
  if [ "$kind" = zero ]; then
    [ "$(readlink "$where/save_data.sav")" = /dev/zero ] || fail "the save link was replaced"
  else
    [ -p "$where/save_data.sav" ] || fail "the save pipe was replaced"
  fi
done

where="$work/ini_fifo"
folder "$where"
rm "$where/velmora.ini"
mkfifo "$where/velmora.ini"
run "$where" --frames 5
[ "$code" -eq 255 ] || fail "settings FIFO: exit code $code, wanted 255"
expect_in "$where/game_log.txt" "\"velmora.ini\"を読み込めません。(not a regular file)"
expect_in "$where/game_log.txt" "INILoader::LoadINI \"velmora.ini\"を開けませんでした。"

# 5. A file-size limit at the save: the write fails as on a full disk, the old save is kept.
where="$work/limit"
folder "$where"
run "$where" --frames 5
cp "$where/save_data.sav" "$work/limit.orig"
(cd "$where" && ulimit -f 0 && timeout -k 5 60 "$game" --headless --unpaced --frames 5 \
  2>stderr.txt)
code=$?
[ "$code" -eq 0 ] || fail "file-size limit: exit code $code, wanted 0 (153 is the signal)"
cmp -s "$where/save_data.sav" "$work/limit.orig" || fail "file-size limit: the save changed"
[ -e "$where/save_data.sav.tmp" ] && fail "file-size limit: a half save was left behind"

[ "$failures" -eq 0 ] || exit 1
echo "hostile files: all runs behaved"
