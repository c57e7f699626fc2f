#!/usr/bin/env bash
# Screenshots of every screen from scripted headless runs, for comparing the look before and after a change.
# Usage: bench/screens.sh OUTDIR [SKYPOP_BINARY]  (a binary from another checkout: set SKYPOP_ASSETS too)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)"
bin="$(realpath "${2:-$here/../build/release/skypop}")"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for size in 1080x1920 768x1024; do
  mkdir -p "$out/$size"
  for run in "Home home" "Home endless" "Main main"; do
    set -- $run
    rm -rf "$data"/*
    (cd "$out/$size" && "$bin" --headless --scene "$1" --script "$here/screens/$2.txt" --size "$size" \
      --seed 1 --now 2026-06-01T10:00:00 --data-dir "$data" 2>/dev/null)
  done
done
echo "screens in $out"
