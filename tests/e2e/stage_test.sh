#!/usr/bin/env bash
# A whole stage played by the real program: the minimal stage of tests/data/stage_min (a talk
# window, the banner, two short waves) started with --stage and driven by a recorded replay.
# Both waves must clear, the run must end where the game asks for the title, and every check
# value of the recording (score, the wave's counts, the player) must come out the same.
# Usage: stage_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
replay="$root/tests/data/stage_min.rep"

# The game's own pictures, sounds and lists, with the minimal stage's scripts and data over them.
stage_min="$root/tests/data/stage_min"

# 1. The recorded play verifies to its end; the run ends at the title request, not the cap.
stage_folder "$work/play" "$stage_min"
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
expect_verified "$log"
expect_clean_log "$log" "エラー" "errors in the log"
for shot in talk banner wave; do
  [ -s "$work/play/$shot.png" ] || fail "no screenshot $shot.png"
done
# Keep the pictures for a look when asked to.
keep_shots "${VELMORA_STAGE_SHOTS:-}" "$work/play"

# 2. The recording's last check holds what the stage must have come to: both waves' enemies
#    gone from the world, the player alive.
last_frame="$(grep '^check ' "$replay" | tail -1 | cut -d' ' -f2)"
last_value() { grep "^check $last_frame $1 " "$replay" | cut -d' ' -f4; }
[ -n "$last_frame" ] || fail "the replay has no check values"
[ "$(last_value player_hp)" -gt 0 ] 2>/dev/null || fail "player_hp at the end: $(last_value player_hp)"
gone=$(($(last_value wave_exploded) + $(last_value wave_defeated)))
[ "$gone" -eq 5 ] || fail "wanted the 5 enemies of both waves gone, the checks say $gone"

# 3. Without --stage the program does what it did before: no game starts.
stage_folder "$work/plain" "$stage_min"
(cd "$work/plain" && "$game" --headless --unpaced --frames 30)
[ $? -eq 0 ] || fail "plain run failed"
grep -qF "シーンを切り替えました:Game" "$work/plain/game_log.txt" && fail "a game started without --stage"

finish "stage_test: all passed"
