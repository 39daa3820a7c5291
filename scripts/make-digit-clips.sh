#!/usr/bin/env bash
# Remakes the spoken-digit clips (0-9 and the decimal point) with espeak-ng's Mandarin voice.
set -euo pipefail
out="$(dirname "$0")/../src/gui/app/sounds"
mkdir -p "$out"
words=(零 一 二 三 四 五 六 七 八 九)
for i in "${!words[@]}"; do
  espeak-ng -v cmn -s 260 -w "$out/SZ$i.wav" "${words[$i]}"
done
espeak-ng -v cmn -s 260 -w "$out/DIAN.wav" "点"
# Small mono 16 kHz clips keep the program small.
if command -v sox >/dev/null; then
  for f in "$out"/*.wav; do
    sox "$f" -r 16000 -c 1 -b 16 "$f.tmp.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse
    mv "$f.tmp.wav" "$f"
  done
fi
