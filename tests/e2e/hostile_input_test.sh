#!/usr/bin/env bash
# Damaged settings and data given to the real program and its contact-sheet tool: each ends
# with a line that says what is wrong, never with a crash.
# Usage: hostile_input_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
sheet_tool="$(dirname "$game")/tools/velmora-contact-sheet"

# 1. A folder where the settings file should be: the start-up fails as without settings.
resources_folder "$work/folder_ini"
mkdir "$work/folder_ini/velmora.ini"
(cd "$work/folder_ini" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "settings folder exit code $code, wanted 255"
expect_log "$work/folder_ini/game_log.txt" 'INILoader::LoadINI "velmora.ini"を開けませんでした。'
expect_log "$work/folder_ini/game_log.txt" '初期化に失敗しました。(-1)'

# 2. Drawing sizes no renderer makes are refused like any bad setting.
for size in 46341x46341 65536x32768; do
  width="${size%x*}"
  height="${size#*x}"
  resources_folder "$work/size_$size"
  sed -e "s/^DrawWidth = .*/DrawWidth = $width/" -e "s/^DrawHeight = .*/DrawHeight = $height/" \
    "$root/velmora.ini" >"$work/size_$size/velmora.ini"
  (cd "$work/size_$size" && "$game" --headless --frames 10)
  code=$?
  [ "$code" -eq 255 ] || fail "draw size $size exit code $code, wanted 255"
  log="$work/size_$size/game_log.txt"
  expect_log "$log" "\"velmora.ini\"に無効なデータが含まれています。(描画サイズ$width,${height}は大きすぎます。"
  expect_log "$log" "画面モードの設定に失敗しました。:SetGraphMode($width,$height,32)"
  expect_log "$log" '初期化に失敗しました。(-1)'
done

# 3. The contact sheet with an animation that does not load: the sheet is still made.
data="$work/sheet_data"
mkdir -p "$data"
cp "$root/resources/data/lists/graph_list.csv" "$root/resources/data/lists/action_list.csv" "$data/"
cp -r "$root/resources/data/pictures" "$root/resources/data/actions" "$data/"
printf 'Broken,broken.anm\n' >"$data/animation_list.csv"
printf 'version{3;}\n' >"$data/broken.anm"
(cd "$work" && "$sheet_tool" "$data" "$work/sheet.png" >/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "contact sheet exit code $code"
[ "$(head -c 4 "$work/sheet.png" | tail -c 3)" = "PNG" ] || fail "no contact sheet PNG"

finish "hostile input: all runs behaved"
