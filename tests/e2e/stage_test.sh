#!/usr/bin/env bash
# A whole stage played by the real program: the minimal stage of tests/data/stage_min (a talk
# window, the banner, two short waves) started with --stage and driven by a recorded replay.
# Both waves must clear, the run must end where the game asks for the title, and every check
# value of the recording (score, the wave's counts, the player) must come out the same.
# Usage: stage_test.sh PATH/TO/velmora REPOSITORY_ROOT
set -u
game="$1"
root="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
count_log() { grep -cF -- "$2" "$1"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMORA_HEADLESS=1
replay="$root/tests/data/stage_min.rep"

# The game's own pictures, sounds and lists, with the minimal stage's scripts and data over them.
stage_folder() {
  mkdir -p "$1/resources"
  cp "$root/velmora.ini" "$1/"
  ln -s "$root/resources/data" "$1/resources/data"
  ln -s "$root/tests/data/stage_min" "$1/resources/test_data"
}

# 1. The recorded play verifies to its end; the run ends at the title request, not the cap.
stage_folder "$work/play"
(cd "$work/play" && "$game" --headless --unpaced --stage --frames 6000 --replay "$replay" \
  --verify --screenshot 150:talk.png --screenshot 330:banner.png --screenshot 700:wave.png)
code=$?
[ "$code" -eq 0 ] || fail "verified stage run exit code $code"
log="$work/play/game_log.txt"
expect_log "$log" "GameInitializer ゲームシーンを初期化しました。(ID:NormalStageInitializer,eve:StartEvent,eve_param:1)"
expect_log "$log" "シーンを切り替えました:Game"
[ "$(count_log "$log" "EnemyGenerator 敵の生成を開始しました。")" -eq 2 ] || fail "not two waves started"
[ "$(count_log "$log" "EnemyGenerator 敵の生成が終了しました。")" -eq 2 ] || fail "not two waves ended"
expect_log "$log" "Game シーン「Title」がないため、プログラムを終了します。"
expect_log "$log" "ゲームループを通常終了します。"
expect_log "$log" "リプレイの検証:確認値"
grep -q "リプレイの検証:確認値.*すべて一致しました。" "$log" || fail "check values did not all match"
grep -q "エラー" "$log" && fail "errors in the log: $(grep "エラー" "$log" | head -3)"
for shot in talk banner wave; do
  [ -s "$work/play/$shot.png" ] || fail "no screenshot $shot.png"
done
# Keep the pictures for a look when asked to.
if [ -n "${VELMORA_STAGE_SHOTS:-}" ]; then
  mkdir -p "$VELMORA_STAGE_SHOTS" && cp "$work/play/"*.png "$VELMORA_STAGE_SHOTS/"
fi

# 2. The recording's last check holds what the stage must have come to: both waves' enemies
#    gone from the world, the player alive.
last_frame="$(grep '^check ' "$replay" | tail -1 | cut -d' ' -f2)"
last_value() { grep "^check $last_frame $1 " "$replay" | cut -d' ' -f4; }
[ -n "$last_frame" ] || fail "the replay has no check values"
[ "$(last_value player_hp)" -gt 0 ] 2>/dev/null || fail "player_hp at the end: $(last_value player_hp)"
gone=$(($(last_value wave_exploded) + $(last_value wave_defeated)))
[ "$gone" -eq 5 ] || fail "wanted the 5 enemies of both waves gone, the checks say $gone"

# 3. Without --stage the program does what it did before: no game starts.
stage_folder "$work/plain"
(cd "$work/plain" && "$game" --headless --unpaced --frames 30)
[ $? -eq 0 ] || fail "plain run failed"
grep -qF "シーンを切り替えました:Game" "$work/plain/game_log.txt" && fail "a game started without --stage"

[ "$failures" -eq 0 ] && echo "stage_test: all passed"
exit $((failures > 0))
