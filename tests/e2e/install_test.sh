#!/usr/bin/env bash
# The installed game: `cmake --install` into a scratch prefix, then runs from elsewhere with the
# player's files under scratch XDG folders (and, without them, under a scratch home), while the
# source tree's working folder rule stays as it was.
# Usage: install_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
expect_file() { [ -s "$1" ] || fail "missing or empty: $1"; }
prefix="$work/prefix"

cmake --install "$(dirname "$game")" --prefix "$prefix" >"$work/install.txt" 2>&1 ||
  fail "install: $(tail -3 "$work/install.txt")"
for file in bin/velmora share/velmora/velmora.ini share/velmora/resources/data/lists \
  share/applications/velmora.desktop share/icons/hicolor/scalable/apps/velmora.svg \
  share/doc/velmora/README.md; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
grep -qx 'Exec=velmora' "$prefix/share/applications/velmora.desktop" || fail "desktop entry"

# 1. XDG folders given: settings copied there, log, save and screenshots in the data folder;
#    a relative --screenshot path still names a file in the folder the game started from.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$prefix/bin/velmora" --headless --unpaced --frames 30 --screenshot 20:shot.png)
code=$?
[ "$code" -eq 0 ] || fail "installed run exit code $code"
expect_file "$work/config/velmora/velmora.ini"
expect_file "$work/data/velmora/game_log.txt"
expect_file "$work/data/velmora/save_data.sav"
expect_file "$work/elsewhere/shot.png"
grep -qF "ゲームループを通常終了します。" "$work/data/velmora/game_log.txt" || fail "no normal end"
[ -z "$(ls "$work/elsewhere" | grep -v '^shot.png$')" ] || fail "files left where it started"
[ ! -e "$prefix/share/velmora/game_log.txt" ] || fail "wrote into the installed data"

# 2. The player's settings are theirs: a change is read on the next start and kept.
sed -i 's/^MusicLoadMode = 1/MusicLoadMode = 0/' "$work/config/velmora/velmora.ini"
sed -i "s/^\\[Controls\\]\$/[Controls]\\nJump = Banana/" "$work/config/velmora/velmora.ini"
(cd "$work/elsewhere" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$prefix/bin/velmora" --headless --unpaced --frames 5)
grep -qF "音楽を初期化時にまとめて読み込みます" "$work/data/velmora/game_log.txt" ||
  fail "the player's settings were not read"
grep -qF "[Controls]のJumpが不正です。(「Banana」はキーの名前ではありません)" \
  "$work/data/velmora/game_log.txt" || fail "a bad entry was not logged"
grep -qF "セーブデータを読み込みました。" "$work/data/velmora/game_log.txt" ||
  fail "the save of the first run was not found"

# 3. Without the variables, the defaults under the home folder.
mkdir -p "$work/home"
(cd "$work/elsewhere" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home" \
  "$prefix/bin/velmora" --headless --unpaced --frames 5)
expect_file "$work/home/.config/velmora/velmora.ini"
expect_file "$work/home/.local/share/velmora/game_log.txt"

# 4. The program in the build tree keeps to its working folder.
game_folder "$work/tree"
(cd "$work/tree" && XDG_CONFIG_HOME="$work/config2" XDG_DATA_HOME="$work/data2" \
  "$game" --headless --unpaced --frames 5)
expect_file "$work/tree/game_log.txt"
expect_file "$work/tree/save_data.sav"
[ ! -e "$work/config2" ] && [ ! -e "$work/data2" ] || fail "the build tree's game used XDG"

# 5. Every link and picture of the installed manuals is installed too.
for page in "$prefix/share/velmora/manual/index.html" "$prefix/share/velmora/manual/en/index.html"; do
  expect_file "$page"
  for link in $(grep -oE '(href|src)="[^"#]*' "$page" | sed -E 's/^(href|src)="//' |
    grep -vE '^([a-z]+:|$)' | sort -u); do
    [ -e "$(dirname "$page")/$link" ] || fail "${page#"$prefix"/} links to $link, not installed"
  done
done

finish "install: all checks passed"
