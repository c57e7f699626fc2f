#!/usr/bin/env bash
# Skypop's spoken prompts, rendered from prompts.txt with festival's HTS voice, then trimmed, levelled and
# encoded to OGG. Usage: make-voice.sh OUTPUT_FOLDER
# Pinned: the voice (festvox-us-slt-hts, Debian 12), its speed, the trim, the level and the encoder's settings,
# so that a rerun gives the same files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:?usage: make-voice.sh OUTPUT_FOLDER}"
for tool in text2wave sox oggenc; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make-voice: $tool is missing (bash tools/install-deps assets)" >&2; exit 1; }
done
voice=/usr/share/festival/voices/us/cmu_us_slt_arctic_hts
[ -d "$voice" ] || { echo "make-voice: the festival voice festvox-us-slt-hts is missing (bash tools/install-deps assets)" >&2; exit 1; }

mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Speed 0.8 of the voice's own: slow enough for a small child, still one breath.
speed=0.8
# The longest a prompt may be: a child stops listening, and the game moves on.
max_seconds=2.2

rm -f "$out"/*.ogg
while IFS='|' read -r name words; do
  case "$name" in '' | '#'*) continue ;; esac
  printf '%s\n' "$words" >"$tmp/$name.txt"
  text2wave -eval '(voice_cmu_us_slt_arctic_hts)' \
    -eval "(set! hts_engine_params (append hts_engine_params (list (list \"-r\" $speed))))" \
    -o "$tmp/$name-raw.wav" "$tmp/$name.txt"
  # Silence off both ends (the voice leaves a breath before and after), at a threshold low enough to keep the
  # quiet burst of a first "p"; no fade in, which would swallow it. 22050 Hz mono, a short fade out, peaks at
  # -3 dBFS: speech a little above the effects (-6), with the music dipped under it.
  sox -R "$tmp/$name-raw.wav" "$tmp/$name-trim.wav" silence 1 0.005 -55d reverse silence 1 0.005 -55d reverse
  sox -R "$tmp/$name-trim.wav" -r 22050 -c 1 -b 16 "$tmp/$name.wav" fade q 0 0 0.03 pad 0.02 0.06 gain -n -3
  seconds=$(soxi -D "$tmp/$name.wav")
  awk -v s="$seconds" -v m="$max_seconds" 'BEGIN { exit !(s <= m) }' ||
    { echo "make-voice: $name lasts ${seconds} s, more than $max_seconds s: say it in fewer words" >&2; exit 1; }
  # A fixed stream serial: oggenc picks a random one otherwise, and every rerun would change every file.
  oggenc -Q -q 2 --serial 1 -o "$out/$name.ogg" "$tmp/$name.wav"
  printf 'make-voice: %-22s %5.2f s %6d bytes  "%s"\n' "$name" "$seconds" "$(stat -c %s "$out/$name.ogg")" "$words"
done <"$here/prompts.txt"
