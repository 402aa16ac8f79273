# Shared by the results runs (results_*_test.sh): a game folder with the results stage of
# tests/data/stage_results over the game's own data, and a verified playback of one of the
# replays of tests/data/results_replays from the title back to "終了".
# Sourced first thing, with the script's own arguments (see e2e_lib.sh).
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
replays="$root/tests/data/results_replays"

# A game folder on a small surface: the runs do not depend on its size, their speed does.
# Pictures kept for a look are taken at the shipped size.
results_folder() {
  stage_folder "$1" "$root/tests/data/stage_results"
  [ -n "${VELMORA_RESULTS_SHOTS:-}" ] || small_settings "$1"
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
  expect_verified "$log" "$name"
  [ "$(grep -m1 'シーンを切り替えました:' "$log")" = "シーンを切り替えました:Title" ] ||
    fail "$name: the run did not start at the title"
  [ "$(grep 'シーンを切り替えました:' "$log" | tail -1)" = "シーンを切り替えました:Title" ] ||
    fail "$name: the run did not end at the title"
  expect_log "$log" "ゲームループを通常終了します。"
  expect_log "$log" "セーブデータを保存しました。"
  expect_clean_log "$log" "エラー\|失敗\|failed" "$name: errors in the log"
  read_save "$work/$name/save_data.sav"
}

# checks NAME VALUE_NAME: the recorded values of VALUE_NAME in NAME.rep, each change once.
checks() { grep "^check [0-9]* $2 " "$replays/$1.rep" | cut -d' ' -f4 | uniq | tr '\n' ' '; }

# keep_run_shots NAME: the pictures of run NAME kept for a look when asked to
# (VELMORA_RESULTS_SHOTS=DIR).
keep_run_shots() { keep_shots "${VELMORA_RESULTS_SHOTS:-}" "$work/$1"; }
