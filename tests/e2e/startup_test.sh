#!/usr/bin/env bash
# Runs of the real program in a scratch folder: a normal headless run whose log shows the
# start-up and the shutdown step by step in their order, broken settings, data and saves that
# stop the start-up each with its code, and the command line's own answers.
# Usage: startup_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# 1. A normal run with the shipped settings ends by itself with code 0.
game_folder "$work/normal"
(cd "$work/normal" && "$game" --headless --frames 120 --screenshot 60:shot.png)
code=$?
[ "$code" -eq 0 ] || fail "normal run exit code $code"
log="$work/normal/game_log.txt"
for line in "バージョン > 1.1.0" "初期データを読み込みました。" "ウインドウモードで起動します。" \
  "描画サイズ:800,600 カラービット数:32 に設定しました。" "画面の拡大縮小は行いませんでした。" \
  "Dxライブラリを初期化しました。" "描画モードをBILINEARに設定しました。" \
  "バックグラウンド進行を無効にしました。" "SceneManagerのインスタンスが作成されました。" \
  "SceneManagerが初期化されました。" "SoundManagerが初期化されました。" \
  "GraphicManagerが初期化されました。" "アニメーションデータを読み込みました。" \
  "ゲームループを通常終了します。" "SoundManagerの終了処理が実行されました。" \
  "SceneManagerのインスタンスが破棄されました。"; do
  expect_log "$log" "$line"
done
[ "$(head -c 4 "$work/normal/shot.png" | tail -c 3)" = "PNG" ] || fail "no screenshot PNG"
# The whole start-up, every manager of play in its order, then the shutdown.
expect_in_order "$log" "起動日時 > " "バージョン > 1.1.0" \
  "セーブデータが存在しないため初回起動とします。" "初回起動です。" "リフレッシュレート:" \
  "画面の垂直同期を無視します。" "初期データを読み込みました。" "ウインドウモードで起動します。" \
  "描画サイズ:800,600 カラービット数:32 に設定しました。" "画面の拡大縮小は行いませんでした。" \
  "Dxライブラリを初期化しました。" "描画モードをBILINEARに設定しました。" \
  "バックグラウンド進行を無効にしました。" "FileLoadManagerのインスタンスが作成されました。" \
  "NormalFileLoaderが初期化されました。(パス:resources/data," \
  "NormalFileLoaderが初期化されました。(パス:resources/test_data," \
  "FileLoadManagerが初期化されました。" "SoundManager:音楽を再生時に逐次読み込みます" \
  "SoundManagerが初期化されました。" "GraphicManagerが初期化されました。" \
  "アニメーションデータを読み込みました。" "CharacterFactoryが初期化されました。" \
  "EnemyMoverManagerのが初期化されました。" "EnemyGeneratorが初期化されました。" \
  "EffectFactoryが初期化されました。" "EffectManagerが初期化されました。" \
  "MessageWindowManagerが初期化されました。" "EventManagerが初期化されました。" \
  "ActiondataAdminが初期化されました。" "CharacterManagerが初期化されました。" \
  "ScreenManagerが初期化されました。" "GameInitializerが初期化されました。" \
  "ScreenManager::ChangeScreenBufferNum スクシーンバッファサイズを変更しました。2" \
  "SceneManagerのインスタンスが作成されました。" "SceneManagerが初期化されました。" \
  "シーンを切り替えました:Title" "ゲームループを通常終了します。" "SoundManagerの終了処理が実行されました。" \
  "セーブデータを保存しました。" "SceneManagerのインスタンスが破棄されました。"
expect_clean_log "$log" "失敗\|エラー" "a failure in the normal run"
# The first start is stamped with the time the log gives, and counted once.
read_save "$work/normal/save_data.sav"
started="$(sed -n 's/^起動日時 > //p' "$log")"
stamp="$(saved_value first_start | awk -F'[/ :]' '{ printf "%d/%d/%d %d:%d:%d", $1, $2, $3, $4, $5, $6 }')"
[ "$stamp" = "$started" ] || fail "first start $stamp, the log says $started"
expect_saved "start_count 1" "total_frames 120"

# 2. A scaled window: the surface is stretched to the screen size.
resources_folder "$work/scaled"
sed -e 's/^ScreenWidth = 800/ScreenWidth = 1200/' -e 's/^DrawMode = BILINEAR/DrawMode = 2/' \
  "$root/velmora.ini" >"$work/scaled/velmora.ini"
(cd "$work/scaled" && "$game" --headless --unpaced --frames 3)
code=$?
[ "$code" -eq 0 ] || fail "scaled run exit code $code"
expect_log "$work/scaled/game_log.txt" "画面の拡大率を(1.500000,1.000000)に設定しました。"
expect_log "$work/scaled/game_log.txt" "描画モードをINVALID_VALUEに設定しました。"

# 3. No settings file: start-up fails, the error box is logged, exit code -1.
mkdir "$work/missing"
(cd "$work/missing" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "missing settings exit code $code, wanted 255"
log="$work/missing/game_log.txt"
for line in 'INILoader::LoadINI "velmora.ini"を開けませんでした。' \
  '初期データファイルの読み込みに失敗しました。(初期データ定義ファイル"velmora.ini"を読み込めませんでした。)' \
  '初期化データのセクションが不足しています。(指定されたセクション"Init"は存在しません。)' \
  'Dxライブラリの初期化に失敗しました。' '初期化に失敗しました。(-1)' \
  '[message box] 初期化エラー: 初期化に失敗しました。アプリケーションを終了します。'; do
  expect_log "$log" "$line"
done

# 4. A value that is not a number, and a missing key.
resources_folder "$work/bad"
sed -e 's/^ColorBitNum = 32/ColorBitNum = 3 2x/' "$root/velmora.ini" >"$work/bad/velmora.ini"
(cd "$work/bad" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "bad value exit code $code"
expect_log "$work/bad/game_log.txt" \
  '"velmora.ini"に無効なデータが含まれています。(キー"ColorBitNum"の値「32x」は数ではありません。)'
grep -v '^BackGroundProgress' "$root/velmora.ini" >"$work/bad/velmora.ini"
(cd "$work/bad" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "missing key exit code $code"
expect_log "$work/bad/game_log.txt" '初期データが不足しています。(キー"BackGroundProgress"がありません。)'

# 5. Settings that name no valid file mode stop the start-up in the file-system step.
resources_folder "$work/mode"
sed -e 's/^FileMode = 0/FileMode = 2/' "$root/velmora.ini" >"$work/mode/velmora.ini"
(cd "$work/mode" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "file mode 2 exit code $code"
expect_log "$work/mode/game_log.txt" "InitFuncs::InitFileSystem 初期化モードが不正です。(2)"
expect_log "$work/mode/game_log.txt" "ファイルシステムの初期化に失敗しました。"
expect_log "$work/mode/game_log.txt" "初期化に失敗しました。(-2)"
# Without a FileMode the archive is used, and a missing archive has no lists.
grep -v '^FileMode' "$root/velmora.ini" >"$work/mode/velmora.ini"
(cd "$work/mode" && "$game" --headless --frames 10)
expect_log "$work/mode/game_log.txt" "iniファイルにSystem->FileModeが設定されていないので1とします。"

# 6. Each later step that fails stops the start-up with its code, its own lines, the error box,
#    and a shutdown that still saves (a save that could not be read is left as it was).
box='[message box] 初期化エラー: 初期化に失敗しました。アプリケーションを終了します。'
stage_folder "$work/managers"
printf 'function Process(\n' >"$work/managers/resources/test_data/event_def.lua"
stage_folder "$work/music_mode"
grep -v '^MusicLoadMode' "$root/velmora.ini" >"$work/music_mode/velmora.ini"
# The shipped data without its picture list.
mkdir -p "$work/pictures/resources/test_data" "$work/pictures/resources/data/lists"
cp "$root/velmora.ini" "$work/pictures/"
for entry in "$root/resources/data/"* "$root/resources/data/lists/"*; do
  relative="${entry#"$root/resources/data/"}"
  case "$relative" in lists | lists/graph_list.csv) continue ;; esac
  ln -s "$entry" "$work/pictures/resources/data/$relative"
done
stage_folder "$work/save"
printf 'not a save' >"$work/save/save_data.sav"
while IFS='|' read -r name code lines; do
  (cd "$work/$name" && "$game" --headless --unpaced --frames 10 </dev/null)
  result=$?
  [ "$result" -eq 255 ] || fail "$name: exit code $result, wanted 255"
  IFS=';' read -r -a wanted <<<"$lines"
  expect_in_order "$work/$name/game_log.txt" "${wanted[@]}" "初期化に失敗しました。($code)" "$box" \
    "SoundManagerの終了処理が実行されました。"
  grep -q "GameInitializerが初期化されました。" "$work/$name/game_log.txt" &&
    fail "$name: the managers after the failing step came up"
done <<'EOF_CASES'
managers|-3|EventManagerの初期化に失敗しました。LuaStateの初期化に失敗しました。(-2);ファクトリの初期化に失敗しました。
music_mode|-2|初期データが不足しています。(キー"MusicLoadMode"がありません。)
pictures|-2|GraphicManagerの初期化に失敗しました。(;ファイルシステムの初期化に失敗しました。
save|-5|セーブデータの読み込みに失敗しました。(-1)
EOF_CASES
grep -qF "ファイルシステムの初期化に失敗しました。" "$work/music_mode/game_log.txt" &&
  fail "a settings error in the file-system step logged a second line"
for name in managers music_mode pictures; do
  "$save_reader" "$work/$name/save_data.sav" | grep -qx "start_count 1" ||
    fail "$name: the failed start was not saved"
done
[ "$(cat "$work/save/save_data.sav")" = "not a save" ] || fail "the unreadable save was replaced"

# 7. The command line's own answers never touch the log.
mkdir "$work/cli"
cd "$work/cli"
"$game" --version | grep -q '^Velmora 1.1.0$' || fail "--version"
"$game" --help | grep -q -- '--screenshot' || fail "--help"
"$game" --no-such-option 2>/dev/null
code=$?
[ "$code" -eq 2 ] || fail "unknown option exit code $code"
[ ! -e game_log.txt ] || fail "the command line wrote a log"

finish "startup: all runs behaved"
