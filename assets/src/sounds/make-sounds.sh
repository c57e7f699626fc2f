#!/usr/bin/env bash
# Skypop sound effects and music, synthesised with sox.
# Usage: make-sounds.sh OUTPUT_FOLDER
# Every file: 44100 Hz, 16-bit, mono, peaks normalised to -6 dBFS.
set -euo pipefail

out="${1:?usage: make-sounds.sh OUTPUT_FOLDER}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# -R: repeatable (fixed seeds for noise and dither), so reruns give the same files.
fmt=(-R -r 44100 -b 32 -e floating-point -c 1) # working files: float, lots of headroom
final=(-R -r 44100 -b 16 -e signed-integer -c 1)
gen() { sox "${fmt[@]}" -n "$@"; }
level() { sox -R "$1" "${final[@]}" "$2" gain -n -6; }
mixv() { # mixv OUT IN1 VOL1 IN2 VOL2 ...
  local o="$1"; shift
  local args=()
  while [ $# -gt 0 ]; do args+=(-v "$2" "$1"); shift 2; done
  sox -R -m "${args[@]}" "${fmt[@]}" "$o"
}

# ---- pop: a soft cork-like pop, pitch falling, ~0.15 s
gen "$tmp/pop-tone.wav" synth 0.15 sine 820/170 vol 0.3 fade l 0.002 0.15 0.13
gen "$tmp/pop-air.wav" synth 0.15 pinknoise vol 0.3 lowpass 1800 fade l 0.001 0.15 0.14 vol 0.6
gen "$tmp/pop-air2.wav" synth 0.03 pinknoise vol 0.3 lowpass 2400 fade q 0.001 0.03 0.028 pad 0 0.12
mixv "$tmp/pop.wav" "$tmp/pop-tone.wav" 1 "$tmp/pop-air.wav" 0.25 "$tmp/pop-air2.wav" 0.5
level "$tmp/pop.wav" "$out/pop.wav"

# ---- boom: a round, padded thump with a little rumble, ~0.6 s
gen "$tmp/boom-tone.wav" synth 0.6 sine 120/40 vol 0.3 fade l 0.004 0.6 0.56
gen "$tmp/boom-rumble.wav" synth 0.6 brownnoise vol 0.3 lowpass 320 lowpass 320 fade l 0.01 0.6 0.5
gen "$tmp/boom-puff.wav" synth 0.6 pinknoise vol 0.3 lowpass 900 fade l 0.003 0.6 0.45 vol 0.5
mixv "$tmp/boom-mix.wav" "$tmp/boom-tone.wav" 1 "$tmp/boom-rumble.wav" 0.6 "$tmp/boom-puff.wav" 0.25
sox -R "$tmp/boom-mix.wav" "$tmp/boom.wav" lowpass 1200 fade q 0 0.6 0.08
level "$tmp/boom.wav" "$out/boom.wav"

# ---- click: a short friendly blip, ~0.06 s
gen "$tmp/click-a.wav" synth 0.06 sine 1250/850 vol 0.3 fade q 0.002 0.06 0.05
gen "$tmp/click-b.wav" synth 0.06 sine 2500/1700 vol 0.3 fade q 0.001 0.06 0.055
mixv "$tmp/click.wav" "$tmp/click-a.wav" 1 "$tmp/click-b.wav" 0.2
level "$tmp/click.wav" "$out/click.wav"

# ---- ding: a soft bell for points, ~0.3 s (G6 with gentle overtones)
gen "$tmp/ding-1.wav" synth 0.3 sine 1568 vol 0.3 fade l 0.003 0.3 0.29
gen "$tmp/ding-2.wav" synth 0.3 sine 3136 vol 0.3 fade l 0.002 0.3 0.29 fade l 0 0.3 0.2
gen "$tmp/ding-3.wav" synth 0.3 sine 4704 vol 0.3 fade l 0.002 0.3 0.29 fade l 0 0.3 0.12
mixv "$tmp/ding.wav" "$tmp/ding-1.wav" 1 "$tmp/ding-2.wav" 0.25 "$tmp/ding-3.wav" 0.08
level "$tmp/ding.wav" "$out/ding.wav"

# ---- wrong: a soft, falling "uh-oh" for a balloon that was not the one asked for, ~0.5 s.
# Round tones only (sine and a filtered triangle), a minor third down, the second note sagging a little.
gen "$tmp/wrong-1s.wav" synth 0.2 sine %-2 vol 0.3 fade h 0.01 0.2 0.06
gen "$tmp/wrong-1t.wav" synth 0.2 triangle %-2 vol 0.3 lowpass 900 fade h 0.01 0.2 0.06
gen "$tmp/wrong-2s.wav" synth 0.34 sine %-5:%-6 vol 0.3 fade h 0.015 0.34 0.22 pad 0.17 0
gen "$tmp/wrong-2t.wav" synth 0.34 triangle %-5:%-6 vol 0.3 lowpass 900 fade h 0.015 0.34 0.22 pad 0.17 0
mixv "$tmp/wrong.wav" "$tmp/wrong-1s.wav" 1 "$tmp/wrong-1t.wav" 0.5 "$tmp/wrong-2s.wav" 1 "$tmp/wrong-2t.wav" 0.5
sox -R "$tmp/wrong.wav" "$tmp/wrong-soft.wav" lowpass 1600 pad 0 0.05
level "$tmp/wrong-soft.wav" "$out/wrong.wav"

# ---- cheer: a happy rising arpeggio C5 E5 G5 C6 landing on a bright chord, ~1 s
i=0
parts=()
for n in 3 7 10 15; do
  gen "$tmp/ch-$i.wav" synth 0.55 pluck %$n vol 0.3 fade l 0.003 0.55 0.5 pad "$(awk -v i="$i" 'BEGIN { print i * 0.11 }')" 0
  parts+=("$tmp/ch-$i.wav" 1)
  i=$((i + 1))
done
for n in 19 22 27; do # E6 G6 C7 sparkle chord
  gen "$tmp/ch-$i.wav" synth 0.56 sine %$n vol 0.3 fade l 0.01 0.56 0.5 pad 0.44 0
  parts+=("$tmp/ch-$i.wav" 0.35)
  i=$((i + 1))
done
gen "$tmp/ch-bass.wav" synth 0.6 triangle %-21 vol 0.3 fade q 0.01 0.6 0.4 lowpass 600 pad 0.4 0
parts+=("$tmp/ch-bass.wav" 0.7)
mixv "$tmp/cheer-dry.wav" "${parts[@]}"
sox -R "$tmp/cheer-dry.wav" "$tmp/cheer-wet.wav" lowpass 5000 pad 0 0.3 reverb 30 50 40
sox -R "$tmp/cheer-wet.wav" "$tmp/cheer.wav" trim 0 1.05 fade q 0 1.05 0.12
level "$tmp/cheer.wav" "$out/cheer.wav"

# ---- tune: 8 bars at 120 bpm in C major = exactly 16 s, loops seamlessly.
# Notes are semitones from A4 (C5 = 3); "r" is a rest. Beat = 0.5 s.
melody=(
  "3 .5" "7 .5" "10 .5" "7 .5"
  "8 .5" "12 .5" "10 1"
  "7 .5" "10 .25" "7 .25" "3 .5" "7 .5"
  "5 .5" "8 .5" "7 1"
  "3 .5" "7 .5" "10 .5" "15 .5"
  "12 .5" "8 .5" "10 1"
  "7 .5" "5 .5" "7 .25" "8 .25" "5 .5"
  "3 1" "-2 .5" "2 .5"
)
# Bass: root then fifth, one chord per half bar (C C | F C | C C | G C | C C | F C | C G | C G).
chords=(C C F C C C G C C C F C C G C G)
declare -A root=([C]=-21 [F]=-28 [G]=-26)
declare -A fifth=([C]=-26 [F]=-21 [G]=-19)

note_file() { # note_file OUT SEMITONE DURATION
  if [ "$2" = r ]; then
    gen "$1" trim 0 "$3"
  else
    gen "$1" synth "$3" pluck %"$2" vol 0.3 fade l 0.004 "$3" 0.06 lowpass 3500
  fi
}
bell_file() { # a quiet sine an octave up that makes the melody ring like a music box
  gen "$1" synth "$3" sine %"$(($2 + 12))" vol 0.3 fade l 0.004 "$3" "$(awk -v d="$3" 'BEGIN { print d - 0.01 }')"
}

k=0
mel=() bell=()
for item in "${melody[@]}"; do
  read -r n d <<<"$item"
  f=$(printf '%s/m%03d.wav' "$tmp" "$k"); g=$(printf '%s/b%03d.wav' "$tmp" "$k")
  note_file "$f" "$n" "$d"
  bell_file "$g" "$n" "$d"
  mel+=("$f"); bell+=("$g")
  k=$((k + 1))
done
sox -R "${mel[@]}" "$tmp/melody.wav"
sox -R "${bell[@]}" "$tmp/bell.wav"

k=0
bass=()
for c in "${chords[@]}"; do
  for n in "${root[$c]}" "${fifth[$c]}"; do
    f=$(printf '%s/l%03d.wav' "$tmp" "$k")
    gen "$f" synth 0.5 triangle %"$n" vol 0.3 fade q 0.01 0.5 0.3 lowpass 700
    bass+=("$f")
    k=$((k + 1))
  done
done
sox -R "${bass[@]}" "$tmp/bass.wav"

mixv "$tmp/tune-dry.wav" "$tmp/melody.wav" 0.8 "$tmp/bell.wav" 0.12 "$tmp/bass.wav" 0.55
# Add room, then fold the reverb tail that runs past 16 s back onto the start,
# so the end flows into the beginning without a gap or a click.
sox -R "$tmp/tune-dry.wav" "$tmp/tune-wet.wav" pad 0 3 reverb 35 50 60
sox -R "$tmp/tune-wet.wav" "$tmp/tune-body.wav" trim 0 16
sox -R "$tmp/tune-wet.wav" "$tmp/tune-tail.wav" trim 16
mixv "$tmp/tune.wav" "$tmp/tune-body.wav" 1 "$tmp/tune-tail.wav" 1
sox -R "$tmp/tune.wav" "$tmp/tune-16.wav" trim 0 16
level "$tmp/tune-16.wav" "$out/tune.wav"
