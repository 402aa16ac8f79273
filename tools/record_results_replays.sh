#!/usr/bin/env bash
# Records the replays of the results runs (tests/e2e/results_test.sh) from their hand-written
# inputs: tests/data/results_replays/NAME.input -> NAME.rep, with the check values of a run of
# the game built at BUILD (default build/release) on the results stage of tests/data/stage_results.
# Re-record after a change to the game or to that stage that moves the runs; look at the new
# check values (score, player_exp) before committing them.
#   tools/record_results_replays.sh [BUILD]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
replays="$root/tests/data/results_replays"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/resources"
# The same small surface as the test: the runs do not depend on it, the test's speed does.
sed -e 's/^\(Screen\|Draw\)Width = .*/\1Width = 160/' \
  -e 's/^\(Screen\|Draw\)Height = .*/\1Height = 120/' "$root/velmora.ini" >"$work/velmora.ini"
ln -s "$root/resources/data" "$work/resources/data"
ln -s "$root/tests/data/stage_results" "$work/resources/test_data"
for input in "$replays"/*.input; do
  name="$(basename "$input" .input)"
  rm -f "$work/save_data.sav"
  (cd "$work" && VELMORA_HEADLESS=1 "$build/velmora" --headless --unpaced --frames 6000 \
    --replay "$input" --record "$replays/$name.rep" >/dev/null)
  echo "$name: $(grep -c '^check' "$replays/$name.rep") check values," \
    "$(tail -1 "$work/game_log.txt" >/dev/null; grep -c 'シーンを切り替えました' "$work/game_log.txt") scene changes"
done
