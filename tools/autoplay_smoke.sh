#!/usr/bin/env bash
# Autoplay smoke test: the bot plays levels 1 to 6 in the simulator on a fresh profile (a new player,
# through the first-time tutorial) and writes its CSV and chart. Fails when the simulator exits with
# a non-zero status, prints no summary line, leaves out a table row, the CSV or the chart, or the
# new player does not pass level 1.
#
# Usage: tools/autoplay_smoke.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
sim="$build/brimvale-sim"
if [[ ! -x "$sim" ]]; then
    echo "autoplay smoke: $sim is missing (build the brimvale-sim target first)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! "$sim" --profile "$work/profile" --autoplay --levels 1-6 --report "$work/levels.csv" \
    --chart "$work/levels.svg" >"$work/out.txt" 2>"$work/err.txt"; then
    echo "autoplay smoke: the simulator failed" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
fi
cat "$work/out.txt"
grep -q '^summary: .* game seconds per CPU second$' "$work/out.txt" || {
    echo "autoplay smoke: no summary line" >&2
    exit 1
}
rows=$(grep -cE '^ +[0-9]+ +[0-9]+ (Normal|Boss) ' "$work/out.txt" || true)
csvRows=$(($(wc -l <"$work/levels.csv") - 1))
if [[ "$rows" -lt 1 || "$csvRows" -ne "$rows" ]]; then
    echo "autoplay smoke: $rows table rows but $csvRows CSV rows" >&2
    exit 1
fi
grep -q '<svg' "$work/levels.svg" || {
    echo "autoplay smoke: the chart is not an SVG" >&2
    exit 1
}
grep -qE '^ +[0-9]+ +1 Normal +[A-Za-z]+ +pass ' "$work/out.txt" || {
    echo "autoplay smoke: a new player did not pass level 1" >&2
    exit 1
}
echo "autoplay smoke: passed ($rows levels)"
