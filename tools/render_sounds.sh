#!/usr/bin/env bash
# Renders every sound effect of the game from the synthesis recipes below into
# resources/data/sound/ (16-bit mono WAV, 22050 Hz).
#
# Needs sox: apt-get install sox
#
#   tools/render_sounds.sh            every effect
#   tools/render_sounds.sh se_jump    only the effects whose file name contains "se_jump"
#
# One recipe per effect: `raw NAME` reads sox effects/synth arguments and writes a float
# working file; `cat_parts` joins pieces end to end; `mix_parts` lays them over each other.
# `finish` then sets the loudness of every effect the same way (peak at most -1 dBFS, its
# loudest 50 ms at most target_loud), adds tiny fades against clicks and writes the WAV.
# Volumes per effect are balanced further in resources/data/sound_list.csv.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out_dir="$root/resources/data/sound"
rate=22050
target_loud=-13  # dBFS, loudest 50 ms; louder effects come down to it, others peak at -1
peak=-1          # dBFS
only="${1:-}"

command -v sox >/dev/null || { echo "sox is missing: apt-get install sox" >&2; exit 1; }
# shellcheck source=tools/audio_level.sh
source "$root/tools/audio_level.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

# sox with repeatable noise, float working files at the effect rate.
s() { sox -R -q "$@"; }
gen() {  # gen PART synth-args... : one float mono part
  local part="$1"
  shift
  s -n -r "$rate" -c 1 -e floating-point -b 32 "$work/$part.wav" "$@"
}
cat_parts() {  # cat_parts OUT PART... : parts one after another
  local out="$1"
  shift
  local files=()
  for p in "$@"; do files+=("$work/$p.wav"); done
  s "${files[@]}" "$work/$out.wav"
}
mix_parts() {  # mix_parts OUT PART... : parts laid over each other, at half level each
  local out="$1"
  shift
  local args=()
  for p in "$@"; do args+=(-v 0.5 "$work/$p.wav"); done
  s -m "${args[@]}" "$work/$out.wav"
}
finish() {  # finish PART FILE : loudness, fades, 16-bit WAV
  local part="$1" file="$2"
  [[ -n "$only" && "$file" != *"$only"* ]] && return 0
  s "$work/$part.wav" "$work/norm.wav" fade t 0.002 0 0.01 gain -n "$peak"
  local loud cut
  loud="$(loud_db "$work/norm.wav")"
  cut="$(awk -v l="$loud" -v t="$target_loud" 'BEGIN { d = t - l; print (d < 0 ? d : 0) }')"
  s "$work/norm.wav" -e signed-integer -b 16 "$out_dir/$file" gain "$cut"
  printf '%-28s loudest 50 ms %6s dB at peak %s dB, cut %6.2f dB\n' "$file" "$loud" "$peak" "$cut"
}

# --- Menus -----------------------------------------------------------------------------

# TitleSelect: a bright rising three-note chime with a short room.
gen ts1 synth 0.06 square 784 fade 0 0.06 0.01
gen ts2 synth 0.06 square 1175 fade 0 0.06 0.01
gen ts3 synth 0.30 square 1568 sine mix 3136 fade 0 0.30 0.25
cat_parts ts ts1 ts2 ts3
s "$work/ts.wav" "$work/ts_r.wav" gain -6 reverb 30 50 40 pad 0 0.2
finish ts_r se_title_select.wav

# Select: a short cursor blip.
gen sel synth 0.045 square 988 fade 0 0.045 0.02
finish sel se_select.wav

# Define: two quick notes up.
gen def1 synth 0.05 square 880 fade 0 0.05 0.005
gen def2 synth 0.09 square 1319 fade 0 0.09 0.06
cat_parts def def1 def2
finish def se_define.wav

# Cancel: two soft notes down.
gen can1 synth 0.06 triangle 659 fade 0 0.06 0.005
gen can2 synth 0.10 triangle 440 fade 0 0.10 0.07
cat_parts can can1 can2
finish can se_cancel.wav

# --- Player -------------------------------------------------------------------------------

# PlayerShoot: the fan shot, a quick falling "pew".
gen shot synth 0.09 square 1500-500 fade 0 0.09 0.05
finish shot se_player_shoot.wav

# PlayerShoot2: the side shot, heavier and lower, with a noise bite.
gen sh2a synth 0.14 sawtooth 900-180 fade 0 0.14 0.08
gen sh2b synth 0.04 whitenoise fade 0 0.04 0.03 highpass 2000
mix_parts sh2 sh2a sh2b
finish sh2 se_player_shoot2.wav

# PlayerJump: a springy rise.
gen jump synth 0.16 square 280:900 fade 0 0.16 0.08 lowpass 3000
finish jump se_player_jump.wav

# PlayerBarrier: plays every third frame, so it is a 45 ms shimmer that joins into a hum.
gen bar synth 0.045 sine 1046 sine mix 1568 tremolo 60 40 fade 0.005 0.045 0.015
finish bar se_player_barrier.wav

# PlayerSquatS / PlayerSquatE: a short drop down and back up.
gen sqs synth 0.07 triangle 520-240 fade 0 0.07 0.03
finish sqs se_player_squat_start.wav
gen sqe synth 0.07 triangle 240-520 fade 0 0.07 0.03
finish sqe se_player_squat_end.wav

# Damaged: a crunchy hit with a falling buzz.
gen dmg1 synth 0.22 square 220-70 fade 0 0.22 0.12
gen dmg2 synth 0.10 whitenoise fade 0 0.10 0.08 lowpass 3500
mix_parts dmg dmg1 dmg2
s "$work/dmg.wav" "$work/dmg_o.wav" gain -6 overdrive 12
finish dmg_o se_damaged.wav

# PlayerDead: a long wobbling fall and a burst.
gen pd1 synth 0.9 square 900:55 tremolo 14 60 fade 0 0.9 0.3
gen pd2 synth 0.5 brownnoise fade 0 0.5 0.45 lowpass 1200 pad 0.4
mix_parts pd pd1 pd2
finish pd se_player_dead.wav

# PLevelUp: a fast arpeggio up and a ringing top note.
gen lv1 synth 0.05 square 523
gen lv2 synth 0.05 square 659
gen lv3 synth 0.05 square 784
gen lv4 synth 0.05 square 1046
gen lv5 synth 0.40 square 1319 square mix 1976 tremolo 12 30 fade 0 0.40 0.3
cat_parts lv lv1 lv2 lv3 lv4 lv5
s "$work/lv.wav" "$work/lv_r.wav" gain -6 reverb 30 50 50 pad 0 0.15
finish lv_r se_level_up.wav

# PutClone: a phased shimmer that rises.
gen clone synth 0.3 sine 500:1400 sine mix 750:2100 fade 0.01 0.3 0.15 phaser 0.8 0.74 3 0.4 0.5 -t
finish clone se_put_clone.wav

# --- Enemies and bullets --------------------------------------------------------------------

# EnemyDead: a pop with a falling tone.
gen ed1 synth 0.35 whitenoise fade 0 0.35 0.32 lowpass 2500
gen ed2 synth 0.18 square 700-120 fade 0 0.18 0.1
mix_parts ed ed1 ed2
finish ed se_enemy_dead.wav

# ExplosionAlert: a landed enemy counting down; plays every fourth frame, so under 60 ms.
gen ea synth 0.05 square 1760 fade 0 0.05 0.015
finish ea se_explosion_alert.wav

# Explosion: a deep blast with a rumbling tail.
gen ex1 synth 1.3 brownnoise fade 0 1.3 1.2 lowpass 900 overdrive 10
gen ex2 synth 0.6 sine 80:30 fade 0 0.6 0.5
gen ex3 synth 0.08 whitenoise fade 0 0.08 0.07
mix_parts ex ex1 ex2 ex3
s "$work/ex.wav" "$work/ex_r.wav" gain -6 reverb 40 50 60 pad 0 0.2
finish ex_r se_explosion.wav

# BulletHit: a small dry tick.
gen bh1 synth 0.04 whitenoise fade 0 0.04 0.035 highpass 1500
gen bh2 synth 0.05 square 320-160 fade 0 0.05 0.04
mix_parts bh bh1 bh2
finish bh se_bullet_hit.wav

# Laser0: a beam fired, a swept buzz through a flanger.
gen las synth 0.45 sawtooth 2200:300 sawtooth mix 2230:305 fade 0 0.45 0.3 flanger 0 3 0 80 4
finish las se_laser.wav

# GetEneBall: a coin-like double ping.
gen gb1 synth 0.04 square 1319
gen gb2 synth 0.12 square 1760 fade 0 0.12 0.1
cat_parts gb gb1 gb2
finish gb se_get_ball.wav

# EnemyShoot (for scripts): a short low pew, softer than the player's.
gen es synth 0.08 triangle 900-300 fade 0 0.08 0.05
finish es se_enemy_shoot.wav

# --- Screen effects and results -------------------------------------------------------------

# Warning: the alert pulse, a two-tone alarm.
gen wa1 synth 0.14 square 880 fade 0 0.14 0.01
gen wa2 synth 0.14 square 660 fade 0 0.14 0.01
cat_parts wa wa1 wa2 wa1 wa2
s "$work/wa.wav" "$work/wa_f.wav" gain -6 lowpass 4000
finish wa_f se_warning.wav

# StartWaveEffect: a rising swish under the wave banner.
gen sw1 synth 0.6 pinknoise fade q 0.45 0.6 0.15 highpass 800 lowpass 6000
gen sw2 synth 0.6 sine 220:1760 fade q 0.4 0.6 0.2
mix_parts sw sw1 sw2
finish sw se_wave_start.wav

# ScoreDraw: one tick of the score count.
gen sd synth 0.025 square 2093 fade 0 0.025 0.015
finish sd se_score_tick.wav

# HighScore: a short fanfare on a major chord.
gen hs1 synth 0.09 square 523
gen hs2 synth 0.09 square 659
gen hs3 synth 0.09 square 784
gen hs4 synth 0.6 square 1046 square mix 1319 square mix 1568 tremolo 8 20 fade 0 0.6 0.4
cat_parts hs hs1 hs2 hs3 hs4
s "$work/hs.wav" "$work/hs_r.wav" gain -6 reverb 40 50 60 pad 0 0.2
finish hs_r se_high_score.wav

# TalkSound: the typing blip of message windows. It plays at 15000 Hz, so from this 22050 Hz
# file it sounds about 0.68 times as high and as fast: a 1050 Hz, 30 ms blip is heard as a
# 715 Hz, 44 ms one.
gen talk synth 0.03 square 1050 fade 0 0.03 0.012 lowpass 5000
finish talk se_talk.wav

# --- For stage scripts ----------------------------------------------------------------------

# Siren: a rising and falling warning siren, two sweeps.
gen sr1 synth 0.5 sine 520:1100 sine mix 1040:2200
gen sr2 synth 0.5 sine 1100:520 sine mix 2200:1040
cat_parts sr sr1 sr2 sr1 sr2
s "$work/sr.wav" "$work/sr_f.wav" gain -6 fade 0.05 2.0 0.2 overdrive 4
finish sr_f se_siren.wav

# BossRoar: a low growl that swells and dies away.
gen br1 synth 1.6 sawtooth 95:55 sawtooth mix 97:56 tremolo 18 50 fade q 0.25 1.6 0.9
gen br2 synth 1.6 brownnoise fade q 0.3 1.6 1.0 lowpass 700
mix_parts br br1 br2
s "$work/br.wav" "$work/br_o.wav" gain -6 overdrive 18 lowpass 1800 gain -6 reverb 40 50 80 pad 0 0.2
finish br_o se_boss_roar.wav

# Landing: a heavy body hitting the ground.
gen ld1 synth 0.28 sine 130:38 fade 0 0.28 0.2
gen ld2 synth 0.12 brownnoise fade 0 0.12 0.1 lowpass 500
mix_parts ld ld1 ld2
finish ld se_landing.wav

# WaveClear: a bright rising arpeggio with a sparkle.
gen wc1 synth 0.07 square 784
gen wc2 synth 0.07 square 988
gen wc3 synth 0.07 square 1175
gen wc4 synth 0.5 sine 1568 sine mix 2349 sine mix 3136 tremolo 10 25 fade 0 0.5 0.4
cat_parts wc wc1 wc2 wc3 wc4
s "$work/wc.wav" "$work/wc_r.wav" gain -6 reverb 40 50 60 pad 0 0.2
finish wc_r se_wave_clear.wav

# LaserCharge: energy gathering before a big beam.
gen lc synth 0.9 sawtooth 180:1600 tremolo 20 60 fade q 0.6 0.9 0.05 lowpass 4500
finish lc se_laser_charge.wav
