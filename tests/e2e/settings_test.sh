#!/usr/bin/env bash
# The settings screen driven by a replay through the real program: from the title's settings
# row into every page, a key captured for the jump, the shot's key taken over by a swap, a capture
# cancelled with Escape, the volumes, the scaling, vsync and the calmer picture stepped, the
# language turned to English, and back to the title on its settings row. velmora.ini must hold every change with its notes and its
# other lines as they were, and the recording must verify when played back in a fresh folder.
# VELMORA_SETTINGS_SHOTS=DIR keeps the pictures of every page.
# Usage: settings_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# The input, written as the replay's lines: pad bits in hex, then the raw keys held.
up=8 down=1 left=2 right=4 decide=40 back=80
key_c=46 key_k=37 key_a=30 key_escape=1
script="$work/settings.input"
frame=0
shots=()
emit() {  # emit COUNT PAD [KEYS...]
  echo "$*" >>"$script"
  frame=$((frame + $1))
}
press() { emit 1 "$@" && emit 1 0; }  # one frame down, one up: the next press is a new one
shot() { emit 3 0 && shots+=("--screenshot" "$frame:$1.png"); }
printf 'velmora-replay 1\n# the settings screen, every page\nseed 3\n' >"$script"

emit 40 0
emit 1 8000 57 # Space: the prompt flashes, the menu slides in
emit 69 0
press $up          # from the first row up past practice and the replays: the settings
press $up
press $up
press $decide $key_c
emit 12 0
shot keyboard
press $down                # the jump's row
press $decide $key_c       # wait for a key …
press 0 $key_k             # … K
press $decide $key_c
press 0 $key_a             # A, the shot's key: the shot takes K
press $decide $key_c
shot capture
press 0 $key_escape        # a capture cancelled
shot swapped
press $up
press $right
shot controller
press $right
press $down
press $left                # music 95
press $left                # music 90
press $down
press $left                # effects 95, heard
shot sound
press $up
press $up
press $right
press $down
press $down
press $right               # Smooth
press $down
press $decide $key_c       # vsync off
shot display
press $up
press $up
press $up
press $right
press $down
press $left                # shake 90
press $down
press $right               # flashes reduced
press $down
press $right               # glow 50
shot accessibility
press $up
press $up
press $up
press $right               # the language page
press $down
press $right               # English: this screen and every other one at once
shot language
press $back $key_a         # back to the title, on the settings row
emit 40 0
shot title
end=$frame

game_folder "$work/first"
(cd "$work/first" && "$game" --headless --unpaced --frames "$end" --replay ../settings.input \
  --record ../settings.rep "${shots[@]}")
code=$?
[ "$code" -eq 0 ] || fail "recording run exit code $code"
log="$work/first/game_log.txt"
[ "$(count_log "$log" "シーンを切り替えました:Settings")" -eq 1 ] || fail "the settings did not open"
[ "$(count_log "$log" "シーンを切り替えました:Title")" -eq 2 ] || fail "the title did not come back"
expect_clean_log "$log" "エラー\|失敗\|不正" "errors in the log"
for name in keyboard capture swapped controller sound display accessibility language title; do
  [ -s "$work/first/$name.png" ] || fail "no screenshot $name.png"
done
grep -q '^check [0-9]* settings_page ' "$work/settings.rep" || fail "no check values of the settings"

# Every change is in the file; the lines that did not change are all there, in their order.
ini="$work/first/velmora.ini"
for line in "Jump = A" "Shot = K" "MusicVolume = 90" "EffectVolume = 95" "Scaling = Smooth" \
  "VSync = 0" "[Accessibility]" "ScreenShake = 90" "Flashes = Reduced" "Glow = 50" \
  "Language = en"; do
  grep -qxF "$line" "$ini" || fail "velmora.ini lacks \"$line\""
done
changed='^\(Jump\|Shot\|MusicVolume\|EffectVolume\|Scaling\|VSync\|ScreenShake\|Flashes\|Glow\|Language\) =\|^\[Accessibility\]$\|^$'
diff <(grep -v "$changed" "$root/velmora.ini") <(grep -v "$changed" "$ini") >/dev/null ||
  fail "other lines of velmora.ini changed: $(diff <(grep -v "$changed" "$root/velmora.ini") \
    <(grep -v "$changed" "$ini") | head -5)"
[ "$(grep -c '^;' "$ini")" -eq "$(grep -c '^;' "$root/velmora.ini")" ] || fail "notes lost"

# The settings survive a restart: a second start reads them without a complaint.
(cd "$work/first" && "$game" --headless --unpaced --frames 3) || fail "restart exit code $?"
expect_clean_log "$work/first/game_log.txt" "不正\|不明" "the written settings were refused"

# The recording verifies in a fresh folder, and ends with the same file.
game_folder "$work/second"
(cd "$work/second" && "$game" --headless --unpaced --frames "$end" --replay ../settings.rep \
  --verify)
code=$?
[ "$code" -eq 0 ] || fail "verified playback exit code $code"
expect_verified "$work/second/game_log.txt" settings
cmp -s "$ini" "$work/second/velmora.ini" || fail "the playback wrote another velmora.ini"

keep_shots "${VELMORA_SETTINGS_SHOTS:-}" "$work/first"
finish "settings_test: all passed"
