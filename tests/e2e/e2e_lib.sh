# Shared by the runs of the real program (tests/e2e/*_test.sh), sourced first thing with the
# script's own arguments, PATH/TO/velmora REPOSITORY_ROOT: sets game and root, counts the
# failures, makes a scratch folder $work that goes at exit, and keeps every run headless.
set -u
game="${1:?usage: $0 PATH/TO/velmora REPOSITORY_ROOT}"
root="${2:?usage: $0 PATH/TO/velmora REPOSITORY_ROOT}"
save_reader="$(dirname "$game")/tools/velmora-save"
failures=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1

# Lines that report a fault of a script or of the stage's data.
# shellcheck disable=SC2034 # read by the scripts that source this file
stage_faults="エラー\|失敗\|lua runtime error\|failed:\|\.lua: \|存在しません"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# finish MESSAGE: ends the script, with MESSAGE and code 0 when nothing failed, else code 1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "$1"
  exit 0
}

# --- Working folders of the game -------------------------------------------------------------

# resources_folder DIR: DIR with the repository's resources and no settings of its own.
resources_folder() {
  mkdir -p "$1"
  ln -s "$root/resources" "$1/resources"
}

# game_folder DIR: DIR with the shipped settings and the repository's resources.
game_folder() {
  resources_folder "$1"
  cp "$root/velmora.ini" "$1/"
}

# stage_folder DIR [OVERRIDES]: DIR with the shipped settings and the game's own data, and as
# the override folder resources/test_data either OVERRIDES (linked) or an empty one of its own.
stage_folder() {
  mkdir -p "$1/resources"
  cp "$root/velmora.ini" "$1/"
  ln -s "$root/resources/data" "$1/resources/data"
  if [ -n "${2:-}" ]; then
    ln -s "$2" "$1/resources/test_data"
  else
    mkdir "$1/resources/test_data"
  fi
}

# small_settings DIR: the shipped settings in DIR on a small drawing surface. Play does not
# depend on its size, the run's speed does.
small_settings() {
  sed -e 's/^\(Screen\|Draw\)Width = .*/\1Width = 160/' \
    -e 's/^\(Screen\|Draw\)Height = .*/\1Height = 120/' "$root/velmora.ini" >"$1/velmora.ini"
}

# keep_shots DIR FOLDER: when DIR is given, FOLDER's pictures are copied there for a look.
keep_shots() {
  if [ -n "$1" ]; then
    mkdir -p "$1" && cp "$2/"*.png "$1/" 2>/dev/null
  fi
  return 0
}

# --- Checks of a run's log and save ----------------------------------------------------------

# expect_log FILE TEXT: a line of FILE holds TEXT.
expect_log() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }

# count_log FILE TEXT: how many lines of FILE hold TEXT.
count_log() { grep -cF -- "$2" "$1"; }

# expect_clean_log FILE PATTERN MESSAGE: no line of FILE matches PATTERN (a grep pattern); else
# MESSAGE fails with the first few such lines.
expect_clean_log() {
  if grep -q -- "$2" "$1"; then
    fail "$3: $(grep -- "$2" "$1" | head -3)"
  fi
}

# expect_in_order FILE LINE...: each LINE begins a line of FILE, below the one before it.
expect_in_order() {
  local file="$1"
  shift
  local after=0 at text
  for text in "$@"; do
    at=$(awk -v after="$after" -v text="$text" \
      'NR > after && index($0, text) == 1 { print NR; exit }' "$file")
    if [ -z "$at" ]; then
      fail "$file: no line \"$text\" after line $after"
      return
    fi
    after=$at
  done
}

# expect_verified FILE [RUN]: the log FILE says every check value of the replay matched.
expect_verified() {
  grep -q "リプレイの検証:確認値.*すべて一致しました。" "$1" ||
    fail "${2:+$2: }check values did not all match: $(grep "リプレイの検証" "$1" | head -2)"
}

# read_save FILE: the values of the save FILE, one "KEY VALUE" a line, into $saved.
saved=""
saved_file=""
read_save() {
  saved_file="$1"
  saved="$("$save_reader" "$1")" || {
    fail "$1: no readable save"
    return 1
  }
}

# saved_value KEY: the value KEY in the save read last.
saved_value() { echo "$saved" | sed -n "s/^$1 //p"; }

# expect_saved "KEY VALUE"...: the save read last holds each of these values.
expect_saved() {
  local value
  for value in "$@"; do
    echo "$saved" | grep -qx -- "$value" ||
      fail "$saved_file: wanted $value, has $(saved_value "${value% *}")"
  done
}
