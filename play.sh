#!/usr/bin/env bash
# Builds the game (Release) and starts it. Without a display the headless simulator plays instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target brimvale brimvale-sim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
    echo "No display found (DISPLAY is not set): starting the headless simulator instead." >&2
    exec build/release/brimvale-sim --autoplay --levels 1-10 "$@"
fi
exec build/release/brimvale "$@"
