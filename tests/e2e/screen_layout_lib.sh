# Shared by screen_layout_*_test.sh: plays checked-in recordings at the shipped 800 x 600, with
# the game reporting where its HUD, talk windows, banner, captions and result panels stand in
# every frame, and fails when two of them overlap in any frame, or when a part the run must
# show never showed (a check that saw nothing would pass for the wrong reason).
# Sourced with: game, root set.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export VELMORA_HEADLESS=1 VELMORA_CHECK_LAYOUT=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# check_layout NAME REPLAY TEST_DATA PARTS... [-- OPTIONS...]: plays REPLAY (verified) in a
# folder whose test_data is TEST_DATA (may be empty) and checks the last summary of the layout
# check: no overlap, and every part of PARTS on screen in some frame.
check_layout() {
  local name="$1" replay="$2" test_data="$3"
  shift 3
  local parts=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do parts+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  mkdir -p "$work/$name/resources"
  cp "$root/velmora.ini" "$work/$name/velmora.ini"
  ln -s "$root/resources/data" "$work/$name/resources/data"
  if [ -n "$test_data" ]; then
    ln -s "$test_data" "$work/$name/resources/test_data"
  else
    mkdir -p "$work/$name/resources/test_data"
  fi
  (cd "$work/$name" && "$game" --headless --unpaced --frames 200000 --replay "$replay" \
    --verify "$@" </dev/null >/dev/null)
  local code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  local log="$work/$name/game_log.txt"
  grep -q "リプレイの検証:確認値.*すべて一致しました。" "$log" || fail "$name: the replay did not verify"
  grep "画面配置の確認:.*重なっています" "$log" | head -5 | sed "s/^/$name: /"
  local summary
  summary="$(grep "画面配置の確認:.*枚 (" "$log" | tail -1)"
  [ -n "$summary" ] || { fail "$name: no layout summary"; return; }
  echo "$name: $summary"
  case "$summary" in
    *"重なり0枚"*) ;;
    *) fail "$name: parts overlap" ;;
  esac
  local part
  for part in "${parts[@]}"; do
    case "$summary" in
      *"$part 0,"* | *"$part 0)"*) fail "$name: no frame showed the $part" ;;
      *"$part "[0-9]*) ;;
      *) fail "$name: the summary lacks the $part" ;;
    esac
  done
}
