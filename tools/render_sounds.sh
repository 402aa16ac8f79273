#!/usr/bin/env bash
# Renders every sound effect of the game from the synthesis recipes below into
# resources/data/sound/ (16-bit mono WAV, 22050 Hz).
#
# Needs sox: apt-get install sox
#
#   tools/render_sounds.sh            every effect
#   tools/render_sounds.sh se_jump    only the effects whose file name contains "se_jump"
#
# One recipe per effect: `gen PART` reads sox synth arguments and effects and writes a float
# working file; `cat_parts` joins pieces end to end; `mix_parts` lays them over each other;
# `s` runs sox on working files. Everything is made at 176400 Hz, eight times the file rate,
# so that the harmonics of square and sawtooth waves above the file's range are filtered away
# by the final resampling instead of folding back as inharmonic whistles. `finish` then
# resamples, adds tiny fades against clicks and brings the peak to -1 dBFS. How loud each
# effect plays is set in resources/data/sound_list.csv, from what tools/measure_audio.sh
# reports (perceived loudness against the music).
#
# Guidelines the recipes follow: impacts carry their weight between 150 Hz and 2 kHz (small
# speakers play nothing below about 150 Hz); every effect has a shape of its own (no two
# menu blips alike); parts that are joined fade in and out over a few milliseconds; reverb
# needs silence after the sound to ring into, so `pad` comes before `reverb`.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out_dir="$root/resources/data/sound"
rate=22050          # the files' rate
synth_rate=176400   # the working rate
peak=-1             # dBFS
only="${1:-}"

command -v sox >/dev/null || { echo "sox is missing: apt-get install sox" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

# sox with repeatable noise and dither. (Steps that raise peaks - reverb, overdrive,
# filters - start with a `gain -6`, as sox clips its working samples at full scale.)
s() { sox -R -q "$@"; }
gen() {  # gen PART synth-args... : one float mono part at the working rate
  local part="$1"
  shift
  s -n -r "$synth_rate" -c 1 -e floating-point -b 32 "$work/$part.wav" "$@"
}
fx() {  # fx IN OUT effects... : IN through effects into OUT
  local in="$1" out="$2"
  shift 2
  s "$work/$in.wav" "$work/$out.wav" "$@"
}
cat_parts() {  # cat_parts OUT PART... : parts one after another
  local out="$1"
  shift
  local files=()
  for p in "$@"; do files+=("$work/$p.wav"); done
  s "${files[@]}" "$work/$out.wav"
}
mix_parts() {  # mix_parts OUT PART[:VOLUME]... : parts laid over each other (volume 1 unless given)
  local out="$1"
  shift
  local args=()
  for p in "$@"; do
    local name="${p%%:*}" volume=1
    [[ "$p" == *:* ]] && volume="${p#*:}"
    # At a quarter of the given volume, so the sum never clips; `finish` sets the level.
    args+=(-v "$(awk -v v="$volume" 'BEGIN { print v / 4 }')" "$work/$name.wav")
  done
  s -m "${args[@]}" "$work/$out.wav"
}
# A soft clipper (8 dB into a smooth saturating curve): an impact's peaks are rounded off and
# its body comes up to them, so it sounds as big as it peaks, with a little grit.
squash=(gain -n -3 overdrive 8 0)
finish() {  # finish PART FILE [loop] : file rate, fades (none for a loop), peak, 16-bit WAV
  local part="$1" file="$2" mode="${3:-}"
  [[ -n "$only" && "$file" != *"$only"* ]] && return 0
  local fades=(fade t 0.002 0 0.008)
  [[ "$mode" == loop ]] && fades=()
  sox -R -q "$work/$part.wav" -e signed-integer -b 16 "$out_dir/$file" gain -6 rate -v "$rate" \
    "${fades[@]}" gain -n "$peak"
  printf '%-28s %6.3f s\n' "$file" "$(soxi -D "$out_dir/$file")"
}

# --- Menus -----------------------------------------------------------------------------------

# TitleSelect: the game starts. A short rising swish into a bright bell that rings on.
gen ts_sw synth 0.16 pinknoise fade q 0.14 0.16 0.02 highpass 1500 lowpass 7000
gen ts_b1 synth 0.9 sine 1319 fade 0 0.9 0.85
gen ts_b2 synth 0.6 sine 2637 fade 0 0.6 0.55
gen ts_b3 synth 0.35 sine 3708 fade 0 0.35 0.33
gen ts_b4 synth 0.9 sine 1976 fade 0 0.9 0.8
mix_parts ts_bell ts_b1:0.5 ts_b2:0.25 ts_b3:0.15 ts_b4:0.3
fx ts_bell ts_bell_d pad 0.14
mix_parts ts ts_sw:0.35 ts_bell_d
fx ts ts_r gain -6 pad 0 0.5 reverb 40 50 60
finish ts_r se_title_select.wav

# Select: the cursor moves. A dry wooden tock, a falling knock with a little noise.
gen sel1 synth 0.05 sine 1400-900 fade 0.001 0.05 0.045
gen sel2 synth 0.012 whitenoise fade 0 0.012 0.01 bandpass 2500 1.5q
mix_parts sel sel1 sel2:0.4
finish sel se_select.wav

# Define: a choice made. Two quick rounded pulses a fifth apart, going up.
gen def1 synth 0.06 square 880 fade 0.002 0.06 0.01 lowpass 4000
gen def2 synth 0.12 square 1319 fade 0.002 0.12 0.09 lowpass 4000
cat_parts def def1 def2
finish def se_define.wav

# Cancel: two soft falling notes; each fades in and out, so the join does not click.
gen can1 synth 0.07 triangle 659 fade 0.003 0.07 0.01
gen can2 synth 0.12 triangle 440 fade 0.003 0.12 0.09
cat_parts can can1 can2
finish can se_cancel.wav

# --- Player ----------------------------------------------------------------------------------

# PlayerShoot: the fan shot, fired up to 60 times a second. A short soft falling "pip" that is
# gone after 60 ms, so rapid fire is a patter, not a buzz.
gen shot1 synth 0.06 triangle 1500-650 fade 0.001 0.06 0.05
gen shot2 synth 0.06 sine 3000-1300 fade 0.001 0.06 0.055
mix_parts shot shot1 shot2:0.25
fx shot shot_f lowpass 6000
finish shot se_player_shoot.wav

# PlayerShoot2: the side shot, heavier and lower, a rasp with a noise bite.
gen sh2a synth 0.12 sawtooth 700-200 fade 0.002 0.12 0.09 lowpass 2500
gen sh2b synth 0.035 whitenoise fade 0 0.035 0.03 bandpass 2200 0.8q
mix_parts sh2 sh2a sh2b:0.6
finish sh2 se_player_shoot2.wav

# PlayerJump: a springy rise.
gen jump synth 0.16 square 280:900 fade 0.002 0.16 0.08 lowpass 2500
finish jump se_player_jump.wav

# PlayerBarrier: restarted every third frame (50 ms) while the barrier is up, so it is made to
# join into a hum: its partials are whole multiples of 20 Hz, so every 50 ms period starts and
# ends in phase (1040 and 1060 Hz beat once per period as a shimmer). It starts at full level
# with no fade; a 25 ms fading continuation of the same wave follows the first period, so a
# restart that comes a frame late overlaps the hum instead of leaving a gap, and the last one
# dies away instead of stopping dead.
s -n -r "$rate" -c 1 -e floating-point -b 32 "$work/bar.wav" synth 0.075 sine 1040 0 0 \
  sine mix 1060 0 0 sine mix 1560 0 0 fade t 0 0.075 0.025
finish bar se_player_barrier.wav loop

# PlayerSquatS / PlayerSquatE: a short drop down and back up.
gen sqs synth 0.07 triangle 520-240 fade 0.002 0.07 0.03
finish sqs se_player_squat_start.wav
gen sqe synth 0.07 triangle 240-520 fade 0.002 0.07 0.03
finish sqe se_player_squat_end.wav

# Damaged: a crunchy hit with a falling buzz.
gen dmg1 synth 0.22 square 220-70 fade 0.002 0.22 0.12 lowpass 3000
gen dmg2 synth 0.10 whitenoise fade 0 0.10 0.08 bandpass 1200 0.7q
mix_parts dmg dmg1:0.5 dmg2:0.5
fx dmg dmg_o gain -6 overdrive 12 highpass 120 "${squash[@]}"
finish dmg_o se_damaged.wav

# PlayerDead: a long wobbling fall and a burst.
gen pd1 synth 0.9 square 900:80 tremolo 14 60 fade 0.002 0.9 0.3 lowpass 3500
gen pd2 synth 0.5 pinknoise fade 0.01 0.5 0.45 bandpass 600 0.8q pad 0.4
mix_parts pd pd1:0.5 pd2:0.7
fx pd pd_h highpass 100
finish pd_h se_player_dead.wav

# PLevelUp: growing stronger. A quick upward sweep of a bright pulse that lands on a
# shimmering note (a power-up, not a tune).
gen lv1 synth 0.25 square 330:1320 fade 0.002 0.25 0 lowpass 5000
gen lv2 synth 0.45 sine 1320 sine mix 1980 tremolo 16 40 fade 0 0.45 0.35
cat_parts lv lv1 lv2
fx lv lv_r gain -6 pad 0 0.3 reverb 30 50 40
finish lv_r se_level_up.wav

# PutClone: a phased shimmer that rises.
gen clone synth 0.3 sine 500:1400 sine mix 750:2100 fade 0.01 0.3 0.15 \
  phaser 0.8 0.74 3 0.4 0.5 -t
finish clone se_put_clone.wav

# --- Enemies and bullets ---------------------------------------------------------------------

# EnemyDead: a pop with a falling tone.
gen ed1 synth 0.3 whitenoise fade 0 0.3 0.28 bandpass 1500 0.7q
gen ed2 synth 0.18 square 700-120 fade 0.002 0.18 0.1 lowpass 3000
mix_parts ed ed1:0.6 ed2:0.5
finish ed se_enemy_dead.wav

# ExplosionAlert: a landed enemy counting down, every fourth frame, so under 60 ms. A hard
# metallic beep of two close high tones.
gen ea synth 0.05 square 1760 square mix 1865 fade 0.001 0.05 0.012 lowpass 6000
finish ea se_explosion_alert.wav

# Explosion: a blast. A bright crack, a body of noise between 150 Hz and 2 kHz that crackles
# as it dies (two tremolos at unrelated rates make it sputter), a short thump under it and a
# room to ring in. No pitch: that is the roar's.
gen ex_crack synth 0.05 whitenoise fade 0 0.05 0.045 bandpass 2500 0.7q
gen ex_body synth 1.2 pinknoise fade 0 1.2 1.1 highpass 150 lowpass 2000 overdrive 15
fx ex_body ex_body_c tremolo 23 70 tremolo 37 50
gen ex_thump synth 0.3 sine 110:45 fade 0 0.3 0.25
mix_parts ex ex_crack:0.5 ex_body_c:0.8 ex_thump:0.5
fx ex ex_r gain -6 highpass 40 "${squash[@]}" gain -6 pad 0 0.3 reverb 35 50 70
finish ex_r se_explosion.wav

# BulletHit: a small dry knock.
gen bh1 synth 0.04 whitenoise gain -6 fade 0 0.04 0.035 highpass 1500
gen bh2 synth 0.07 triangle 640-300 fade 0.001 0.07 0.06
mix_parts bh bh1:0.5 bh2:0.6
fx bh bh_c gain -6 "${squash[@]}"
finish bh_c se_bullet_hit.wav

# Laser0: a beam fired, a swept buzz through a flanger.
gen las synth 0.45 sawtooth 2200:300 sawtooth mix 2230:305 fade 0.002 0.45 0.3 \
  flanger 0 3 0 80 4 lowpass 7000
finish las se_laser.wav

# GetEneBall: a coin-like double ping.
gen gb1 synth 0.045 square 1319 fade 0.002 0.045 0.005 lowpass 6000
gen gb2 synth 0.14 square 1760 fade 0.002 0.14 0.12 lowpass 6000
cat_parts gb gb1 gb2
finish gb se_get_ball.wav

# EnemyShoot (for scripts): a short low "tuk", softer than the player's shots.
gen es synth 0.08 triangle 900-300 fade 0.002 0.08 0.05
finish es se_enemy_shoot.wav

# --- Screen effects and results --------------------------------------------------------------

# Warning: the alert pulse, a two-tone alarm.
gen wa1 synth 0.14 square 880 fade 0.003 0.14 0.01
gen wa2 synth 0.14 square 660 fade 0.003 0.14 0.01
cat_parts wa wa1 wa2 wa1 wa2
fx wa wa_f gain -6 lowpass 4000
finish wa_f se_warning.wav

# StartWaveEffect: a rising swish under the wave banner.
gen sw1 synth 0.6 pinknoise fade q 0.45 0.6 0.15 highpass 800 lowpass 6000
gen sw2 synth 0.6 sine 220:1760 fade q 0.4 0.6 0.2
mix_parts sw sw1:0.5 sw2:0.5
finish sw se_wave_start.wav

# ScoreDraw: one tick of the score count, many a second. A tiny glassy tick, high and short.
gen sd1 synth 0.04 sine 3136 fade 0.0005 0.04 0.037
gen sd2 synth 0.02 sine 6272 fade 0.0005 0.02 0.019
mix_parts sd sd1 sd2:0.3
finish sd se_score_tick.wav

# HighScore: a new record. A brassy "ta-ta-taaa" fanfare on a major chord, in a hall.
brass() {  # brass PART SECONDS FREQ... : a soft-edged brass chord
  local part="$1" secs="$2"
  shift 2
  local tones=(sawtooth "$1")
  shift
  for f in "$@"; do tones+=(sawtooth mix "$f"); done
  gen "$part" synth "$secs" "${tones[@]}" fade 0.015 "$secs" 0.03 lowpass 2800 lowpass 4000
}
brass hs1 0.11 392 494 587
brass hs2 0.11 392 494 587
brass hs3 0.6 523 659 784 1046
gen hs_gap synth 0.04 sine 0 gain -120
cat_parts hs hs1 hs_gap hs2 hs_gap hs3
fx hs hs_r gain -6 pad 0 0.5 reverb 50 50 80
finish hs_r se_high_score.wav

# TalkSound: the typing blip of message windows. It plays at 15000 Hz, so from this 22050 Hz
# file it sounds about 0.68 times as high and as fast: this 1000 Hz, 35 ms blip is heard as a
# 680 Hz, 51 ms one. A soft rounded "bup", a vowel more than a beep.
gen talk1 synth 0.035 sine 1000-850 fade 0.002 0.035 0.02
gen talk2 synth 0.035 triangle 2000-1700 fade 0.002 0.035 0.025
mix_parts talk talk1 talk2:0.3
fx talk talk_f bandpass 1100 1.2q
finish talk_f se_talk.wav

# --- For stage scripts -----------------------------------------------------------------------

# Siren: a rising and falling warning siren, two sweeps.
gen sr1 synth 0.5 sine 520:1100 sine mix 1040:2200
gen sr2 synth 0.5 sine 1100:520 sine mix 2200:1040
cat_parts sr sr1 sr2 sr1 sr2
fx sr sr_f gain -6 fade 0.05 2.0 0.2 overdrive 4
finish sr_f se_siren.wav

# BossRoar: a voice, not a blast. A low sawtooth growl that wavers (vibrato and a fast
# flutter), shaped by two mouth-like formants and swelling in before it dies away.
gen br_v synth 1.6 sawtooth 110:70 sawtooth mix 112:71 sawtooth mix 55:35 fade q 0.3 1.6 0.8
fx br_v br_g tremolo 27 60 bend 0.3,-200,0.5 0.1,150,0.4
fx br_g br_f1 bandpass 550 1.2q
fx br_g br_f2 bandpass 1300 2q
gen br_n synth 1.6 pinknoise fade q 0.3 1.6 0.8 bandpass 800 0.6q tremolo 27 80
mix_parts br br_f1 br_f2:0.6 br_n:0.25
fx br br_o gain -3 overdrive 10 highpass 120 lowpass 3000 "${squash[@]}" gain -6 pad 0 0.3 \
  reverb 40 50 80
finish br_o se_boss_roar.wav

# Landing: a heavy body hitting the ground. A short thud with a crunch of dust and gravel in
# the middle of the range.
gen ld_thud synth 0.2 sine 200:90 fade 0 0.2 0.16
gen ld_crunch synth 0.15 pinknoise fade 0 0.15 0.13 bandpass 700 0.8q overdrive 8
gen ld_grit synth 0.12 whitenoise fade 0 0.12 0.11 bandpass 1800 1q tremolo 45 80
mix_parts ld ld_thud:0.5 ld_crunch:0.8 ld_grit:0.4
fx ld ld_h gain -6 highpass 60 "${squash[@]}"
finish ld_h se_landing.wav

# WaveClear: a wave beaten. A sparkling sine arpeggio running up over two octaves and a
# held chord with a slow shimmer.
gen wc1 synth 0.07 sine 784 fade 0.002 0.07 0.02
gen wc2 synth 0.07 sine 988 fade 0.002 0.07 0.02
gen wc3 synth 0.07 sine 1175 fade 0.002 0.07 0.02
gen wc4 synth 0.07 sine 1568 fade 0.002 0.07 0.02
gen wc5 synth 0.07 sine 1976 fade 0.002 0.07 0.02
gen wc6 synth 0.55 sine 2349 sine mix 3136 sine mix 1568 tremolo 6 30 fade 0.002 0.55 0.45
cat_parts wc wc1 wc2 wc3 wc4 wc5 wc6
fx wc wc_r gain -6 pad 0 0.4 reverb 40 50 60
finish wc_r se_wave_clear.wav

# LaserCharge: energy gathering before a big beam.
gen lc synth 0.9 sawtooth 180:1600 tremolo 20 60 fade q 0.6 0.9 0.05 lowpass 4500
finish lc se_laser_charge.wav
