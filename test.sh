#!/usr/bin/env bash
# Builds and runs every test: the include-layer and format checks, the suite (with the window
# front-end), the core alone without SDL, the suite again under AddressSanitizer +
# UndefinedBehaviorSanitizer, the fuzz targets for a few seconds each (so they keep building and their
# corpora keep passing), a short autoplay smoke and a window smoke that takes a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh all

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software

step() { printf '\n=== %s ===\n' "$*"; }

# Cheap checks first: they fail in seconds where the builds below take minutes.
step "Layers and format"
tools/check_layers.py --self-test
tools/check_layers.py
tools/check_format.sh

step "Release build and suite"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

step "Core without SDL"
cmake -S . -B build/nosdl -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_WITH_SDL=OFF -DBRIMVALE_BENCH=OFF >/dev/null
cmake --build build/nosdl -j "$jobs"
ctest --test-dir build/nosdl --output-on-failure -j "$jobs"

step "Suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_SANITIZE=ON -DBRIMVALE_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

step "Fuzz targets, a few seconds each"
tools/fuzz.sh 5

if [ -x tools/autoplay_smoke.sh ]; then
    step "Autoplay smoke"
    tools/autoplay_smoke.sh build/release
fi

if [ -x build/release/brimvale ] && [ -x tools/window_smoke.sh ]; then
    step "Window smoke"
    tools/window_smoke.sh build/release
fi

step "All tests passed"
