#!/usr/bin/env bash
# Synthesises the sample sounds or music into a folder: sox makes tones, noise bursts,
# sweeps and chords (-R: the same bytes every run), oggenc and lame encode them (oggenc
# with a fixed stream serial number, which it would otherwise pick at random: the same
# bytes every run there too).
#
#   SampleAudio.sh sounds <folder>   -> <folder>/sounds/*.ogg, *.wav, *.au
#   SampleAudio.sh music <folder>    -> <folder>/music/menu_a.ogg, menu_b.ogg, level.mp3
set -euo pipefail

kind=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SOX=(sox -R -V1)
# Effects: 22.05 kHz mono, 16-bit.
fx() { "${SOX[@]}" -n -r 22050 -c 1 -b 16 "$work/$1.wav" "${@:2}"; }
ogg() { oggenc -Q -s 1 -q 2 -o "$out/sounds/$1.ogg" "$work/$1.wav"; }

sounds() {
  mkdir -p "$out/sounds"
  fx click synth 0.04 square 1500 fade 0 0.04 0.03 vol 0.5
  ogg click
  fx f1 synth 0.15 pluck C5 vol 0.8
  fx f2 synth 0.15 pluck E5 vol 0.8
  fx f3 synth 0.5 pluck G5 fade 0 0.5 0.3 vol 0.8
  "${SOX[@]}" "$work/f1.wav" "$work/f2.wav" "$work/f3.wav" "$work/fanfare.wav"
  ogg fanfare
  fx sadhorn synth 1.0 sawtooth 330-160 fade 0.05 1.0 0.4 vol 0.4
  ogg sadhorn
  # A stage won (its own rising jingle, apart from the goal's fanfare); a stage lost
  # keeps the sad horn.
  fx w1 synth 0.12 pluck C5 vol 0.8
  fx w2 synth 0.12 pluck E5 vol 0.8
  fx w3 synth 0.12 pluck G5 vol 0.8
  fx w4 synth 0.8 pluck C6 fade 0 0.8 0.5 vol 0.8
  "${SOX[@]}" "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$work/w4.wav" "$work/win.wav"
  ogg win
  fx buzz synth 0.3 square 110 fade 0 0.3 0.05 vol 0.4
  ogg buzz
  fx bell synth 1.2 sine 880 sine 1320 remix 1-2 fade 0 1.2 1.1 vol 0.6
  ogg bell
  fx c1 synth 0.07 square 988 vol 0.3
  fx c2 synth 0.25 square 1319 fade 0 0.25 0.2 vol 0.3
  "${SOX[@]}" "$work/c1.wav" "$work/c2.wav" "$work/coin.wav"
  ogg coin
  fx door synth 0.5 brownnoise lowpass 500 fade 0.02 0.5 0.3 vol 0.9
  ogg door
  fx k1 synth 0.08 sine 120 fade 0 0.08 0.07
  fx k2 synth 0.12 sine 0
  "${SOX[@]}" "$work/k1.wav" "$work/k2.wav" "$work/k1.wav" "$work/knock.wav"
  ogg knock
  fx splash synth 0.7 whitenoise highpass 1500 fade 0.01 0.7 0.6 vol 0.5
  ogg splash
  fx howl synth 1.4 sine 300-620 tremolo 6 40 fade 0.2 1.4 0.5 vol 0.6
  ogg howl
  fx whoosh synth 0.6 pinknoise bandpass 900 300h fade q 0.25 0.6 0.3 vol 0.8
  ogg whoosh
  fx meow synth 0.45 sine 500-900 fade q 0.05 0.45 0.2 vol 0.5
  ogg meow
  fx boom synth 1.0 brownnoise lowpass 200 fade 0 1.0 0.9 vol 1.0
  ogg boom
  # 16-bit and 8-bit WAVE, Sun audio in mu-law and in 8-bit linear.
  "${SOX[@]}" -n -r 22050 -c 1 -b 16 "$out/sounds/chime.wav" synth 0.8 sine 1568 sine 2093 remix 1-2 fade 0 0.8 0.7 vol 0.6
  "${SOX[@]}" -n -r 11025 -c 1 -b 8 -e unsigned-integer "$out/sounds/tick.wav" synth 0.03 square 2000 fade 0 0.03 0.02 vol 0.5
  "${SOX[@]}" -n -r 8000 -c 1 -e u-law "$out/sounds/pop.au" synth 0.12 sine 700-200 fade 0 0.12 0.08 vol 0.8
  "${SOX[@]}" -n -r 11025 -c 1 -b 8 -e signed-integer "$out/sounds/blip.au" synth 0.1 square 880 fade 0 0.1 0.05 vol 0.5
}

# One chord of `seconds`, 44.1 kHz stereo: plucked notes over a soft pad.
chord() {
  local name=$1 seconds=$2
  shift 2
  local specs=()
  for note in "$@"; do specs+=(pluck "$note"); done
  "${SOX[@]}" -n -r 44100 -c $# -b 16 "$work/$name-pluck.wav" synth "$seconds" "${specs[@]}"
  "${SOX[@]}" "$work/$name-pluck.wav" -c 2 "$work/$name.wav" remix "1-$#" "1-$#" norm -6
}

song() {
  local name=$1
  shift
  local parts=()
  local i=0
  while [ $# -gt 0 ]; do
    IFS=, read -r -a notes <<< "$1"
    chord "$name-$i" 2 "${notes[@]}"
    parts+=("$work/$name-$i.wav")
    i=$((i + 1))
    shift
  done
  "${SOX[@]}" "${parts[@]}" "$work/$name.wav" fade 0.05 0 0.3
}

music() {
  mkdir -p "$out/music"
  song menu_a C4,E4,G4,C5 A3,C4,E4,A4 F3,A3,C4,F4 G3,B3,D4,G4
  song menu_b D4,F4,A4 G3,B3,D4 C4,E4,G4 A3,C#4,E4
  song level E3,G3,B3,E4 C3,E3,G3,C4 D3,F#3,A3,D4 B2,D#3,F#3,B3
  oggenc -Q -s 1 -q 0 -o "$out/music/menu_a.ogg" "$work/menu_a.wav"
  oggenc -Q -s 1 -q 0 -o "$out/music/menu_b.ogg" "$work/menu_b.wav"
  lame --quiet -b 96 --resample 32 "$work/level.wav" "$out/music/level.mp3"
}

case "$kind" in
  sounds) sounds ;;
  music) music ;;
  *) echo "usage: $0 sounds|music <folder>" >&2; exit 2 ;;
esac
