# Shared by the results runs (results_*_test.sh): a game folder with the results stage of
# tests/data/stage_results over the game's own data, and a verified playback of one of the
# replays of tests/data/results_replays from the title back to "終了".
# Sourced with: game, root set.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
save_reader="$(dirname "$game")/tools/velmora-save"
replays="$root/tests/data/results_replays"
export VELMORA_HEADLESS=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A game folder on a small surface: the runs do not depend on its size, their speed does.
# Pictures kept for a look are taken at the shipped size.
results_folder() {
  mkdir -p "$1/resources"
  if [ -n "${VELMORA_RESULTS_SHOTS:-}" ]; then
    cp "$root/velmora.ini" "$1/velmora.ini"
  else
    sed -e 's/^\(Screen\|Draw\)Width = .*/\1Width = 160/' \
      -e 's/^\(Screen\|Draw\)Height = .*/\1Height = 120/' "$root/velmora.ini" >"$1/velmora.ini"
  fi
  ln -s "$root/resources/data" "$1/resources/data"
  ln -s "$root/tests/data/stage_results" "$1/resources/test_data"
}

# play NAME [OPTIONS...]: plays NAME.rep in $work/NAME to its end and checks that it verified,
# went through the title both ways and ended there by "終了" with the statistics saved.
play() {
  local name="$1"
  shift
  results_folder "$work/$name"
  (cd "$work/$name" && "$game" --headless --unpaced --frames 6000 \
    --replay "$replays/$name.rep" --verify "$@" </dev/null)
  local code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  log="$work/$name/game_log.txt"
  grep -q "リプレイの検証:確認値.*すべて一致しました。" "$log" || fail "$name: check values differ"
  [ "$(grep -m1 'シーンを切り替えました:' "$log")" = "シーンを切り替えました:Title" ] ||
    fail "$name: the run did not start at the title"
  [ "$(grep 'シーンを切り替えました:' "$log" | tail -1)" = "シーンを切り替えました:Title" ] ||
    fail "$name: the run did not end at the title"
  expect_log "$log" "ゲームループを通常終了します。"
  expect_log "$log" "セーブデータを保存しました。"
  grep -q "エラー\|失敗\|failed" "$log" && fail "$name: errors in the log: $(grep "エラー\|失敗\|failed" "$log" | head -3)"
  saved="$("$save_reader" "$work/$name/save_data.sav")" || fail "$name: no readable save"
}

# saved_value NAME: the value NAME in the save of the last run.
saved_value() { echo "$saved" | sed -n "s/^$1 //p"; }

# checks NAME VALUE_NAME: the recorded values of VALUE_NAME in NAME.rep, each change once.
checks() { grep "^check [0-9]* $2 " "$replays/$1.rep" | cut -d' ' -f4 | uniq | tr '\n' ' '; }

# Keeps the pictures of a run for a look when asked to (VELMORA_RESULTS_SHOTS=DIR).
keep_shots() {
  if [ -n "${VELMORA_RESULTS_SHOTS:-}" ]; then
    mkdir -p "$VELMORA_RESULTS_SHOTS" && cp "$work/$1/"*.png "$VELMORA_RESULTS_SHOTS/" 2>/dev/null
  fi
  return 0
}

finish() {
  [ "$failures" -eq 0 ] && echo "$1: all passed"
  exit $((failures > 0))
}
