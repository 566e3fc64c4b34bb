#!/usr/bin/env bash
# Window smoke test: runs the window program off screen on a fresh profile, goes through the loader
# and the map into the first area as a player does, lets the game play a few seconds, takes a
# screenshot and checks that it shows a picture (many distinct colours), not a blank or
# single-colour frame.
#
# Usage: tools/window_smoke.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
program="$build/brimvale"
if [[ ! -x "$program" ]]; then
    echo "window smoke: $program is missing (build the brimvale target first)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/smoke.script" <<SCRIPT
wait scene _Map
tap startButton
wait scene Area1
advance 3
tap towerSpawnerButton
advance 2
screenshot $work/smoke.png
state
SCRIPT

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software \
    "$program" --profile "$work/profile" --script "$work/smoke.script" >"$work/out.txt" 2>"$work/err.txt" || {
    echo "window smoke: the script failed" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
}

python3 - "$work/smoke.png" <<'PY'
import struct, sys, zlib

path = sys.argv[1]
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"window smoke: {path} is not a PNG")
pos, idat, width = 8, b"", 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        if depth != 8 or ctype not in (2, 6):
            sys.exit(f"window smoke: unexpected PNG format (depth {depth}, colour type {ctype})")
        bpp = 3 if ctype == 2 else 4
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * bpp
colours, prev, i = set(), bytearray(stride), 0
for y in range(height):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    if y % 4 == 0:
        for x in range(0, stride, bpp * 4):
            colours.add(bytes(line[x:x + 3]))
    prev = line
if len(colours) < 500:
    sys.exit(f"window smoke: the screenshot looks blank ({len(colours)} distinct colours)")
print(f"window smoke: ok, {width}x{height} screenshot with {len(colours)}+ distinct colours")
PY
