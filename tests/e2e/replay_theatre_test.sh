#!/usr/bin/env bash
# The kept games and the theatre through the real program, driven by hand-written input: a
# game from the title is kept in replays/ with its header values; the theatre lists it (and a
# damaged file beside it), plays it back at 8x to the same check values with a pause and ten
# single frames, counts nothing of it into the save, and refuses it once the stage data differ.
# Usage: replay_theatre_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
stage_folder "$work/game"
small_settings "$work/game"
cd "$work/game" || exit 1
stats() { "$save_reader" save_data.sav | grep -v '^\(start_count\|total_\|first_start\)'; }

# 1. A game from the title: shoot a little, then pause and quit (Space, Down, Down, C).
cat >"$work/keep.rep" <<'REPLAY'
velmora-replay 1
seed 5
40 0
1 8000 57
69 0
1 40
600 0
200 84
100 0
1 A000 57
10 0
1 1
1 0
1 1
1 0
1 40
120 0
REPLAY
"$game" --headless --unpaced --frames 1200 --replay "$work/keep.rep" --record "$work/whole.rep" ||
  fail "keeping run exit code $?"
expect_log game_log.txt "リプレイを保存しました。(replays/"
kept=(replays/*.rep)
[ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || fail "not one kept replay: ${kept[*]}"
header() { grep -m1 "^#: $1 " "${kept[0]}" | cut -d' ' -f3-; }
[ "$(header start)" = game ] || fail "start: $(header start)"
[ "$(header outcome)" = quit ] || fail "outcome: $(header outcome)"
[ "$(header score)" = 0 ] || fail "score: $(header score)"
[ "$(header waves)" = 1 ] || fail "waves: $(header waves)"
[ "$(header route)" = ground ] || fail "route: $(header route)"
header date | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
  fail "date: $(header date)"
frames=$(header frames)
[ "$(grep -E '^[0-9]+ ' "${kept[0]}" | awk '{ n += $1 } END { print n }')" = "$frames" ] ||
  fail "the input does not last the $frames frames of the header"
[ "$(grep '^stage ' "${kept[0]}")" = "$(grep '^stage ' "$work/whole.rep")" ] ||
  fail "the stage digest differs from the program's"
[ -e replays/*.tmp ] && fail "a temporary file was left"
read_save save_data.sav
before="$(stats)"

# 2. The theatre: Up twice from the first row reaches its row (the rows after it wrap round
# first), C opens it, C plays the newest at 8x (Right three
# times); Space pauses, C ten single frames, Space again; the game plays on to its end and the
# theatre comes back; A to the title.
printf 'velmora-replay 1\nseed 1\n' >replays/00000000-000000.rep
cat >"$work/watch.rep" <<'REPLAY'
velmora-replay 1
seed 6
40 0
1 8000 57
69 0
1 8
1 0
1 8
1 0
1 40
30 0
1 40
1 4
1 0
1 4
1 0
1 4
100 0
1 A000 57
60 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 40
1 0
1 A000 57
1100 0
1 80
60 0
REPLAY
"$game" --headless --unpaced --frames 1500 --replay "$work/watch.rep" --record "$work/w.rep" \
  --screenshot 142:theatre.png --screenshot 302:paused.png || fail "theatre run exit code $?"
log=game_log.txt
expect_log "$log" "リプレイを読めません。replays/00000000-000000.rep"
expect_log "$log" "リプレイを再生します。($(basename "${kept[0]}"))"
expect_in_order "$log" "シーンを切り替えました:ReplayTheatre" "シーンを切り替えました:Game" \
  "リプレイの再生:一時停止" "リプレイの再生:再開" "リプレイの再生:確認値" \
  "シーンを切り替えました:ReplayTheatre" "シーンを切り替えました:Title"
paused=$(grep -m1 -o "一時停止(フレーム[0-9]*)" "$log" | grep -o "[0-9]*")
resumed=$(grep -m1 -o "再開(フレーム[0-9]*)" "$log" | grep -o "[0-9]*")
[ -n "$paused" ] && [ "$resumed" = "$((paused + 10))" ] ||
  fail "paused at frame $paused, resumed at $resumed: not ten single frames"
checks=$(grep -c '^check ' "${kept[0]}")
expect_log "$log" "リプレイの再生:確認値 $checks 件がすべて一致しました。"
expect_clean_log "$log" "一致しません" "the playback parted from its recording"
read_save save_data.sav
[ "$(stats)" = "$before" ] || fail "watching changed the statistics: $(diff <(echo "$before") <(stats))"
[ "$(ls replays/*.rep | wc -l)" -eq 2 ] || fail "watching kept a game"

# 3. Other stage data: the theatre refuses the game with its line.
printf 'id\n1\n' >resources/test_data/extra_list.csv
head -13 "$work/watch.rep" >"$work/refused.rep"
echo "60 0" >>"$work/refused.rep"
"$game" --headless --unpaced --frames 200 --replay "$work/refused.rep" ||
  fail "refused run exit code $?"
expect_log game_log.txt "ステージのデータが記録したときと異なるため再生できません。"
grep -qF "シーンを切り替えました:Game" game_log.txt && fail "a game with other stage data was played"

keep_shots "${VELMORA_THEATRE_SHOTS:-}" "$work/game"
finish "replay_theatre_test: all passed"
