#!/usr/bin/env bash
# Runs of the real program in a scratch folder: a normal headless run, a run without
# settings, and the command line's own answers.
# Usage: startup_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() {  # expect_log FILE TEXT
  grep -qF -- "$2" "$1" || fail "log lacks: $2"
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
# A working folder of the game: its own settings, the repository's resources.
game_folder() {
  mkdir -p "$1"
  ln -s "$root/resources" "$1/resources"
}

# 1. A normal run with the shipped settings ends by itself with code 0.
game_folder "$work/normal"
cp "$root/velmora.ini" "$work/normal/"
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

# 2. A scaled window: the surface is stretched to the screen size.
game_folder "$work/scaled"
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
game_folder "$work/bad"
sed -e 's/^ColorBitNum = 32/ColorBitNum = 3 2x/' "$root/velmora.ini" >"$work/bad/velmora.ini"
(cd "$work/bad" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "bad value exit code $code"
expect_log "$work/bad/game_log.txt" \
  '"velmora.ini"に無効なデータが含まれています。(bad lexical cast: source type value could not be interpreted as target)'
grep -v '^BackGroundProgress' "$root/velmora.ini" >"$work/bad/velmora.ini"
(cd "$work/bad" && "$game" --headless --frames 10)
code=$?
[ "$code" -eq 255 ] || fail "missing key exit code $code"
expect_log "$work/bad/game_log.txt" '初期データが不足しています。(キー"BackGroundProgress"がありません。)'

# 5. Settings that name no valid file mode stop the start-up in the file-system step.
game_folder "$work/mode"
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

# 6. The command line's own answers never touch the log.
mkdir "$work/cli"
cd "$work/cli"
"$game" --version | grep -q '^Velmora 1.1.0$' || fail "--version"
"$game" --help | grep -q -- '--screenshot' || fail "--help"
"$game" --no-such-option 2>/dev/null
code=$?
[ "$code" -eq 2 ] || fail "unknown option exit code $code"
[ ! -e game_log.txt ] || fail "the command line wrote a log"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "startup: all runs behaved"
