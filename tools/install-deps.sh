#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds against. Only what is missing is installed, so a
# second run is quick. Pass "core" to skip the window front-end's packages.
set -euo pipefail

core_pkgs=(build-essential cmake ninja-build pkg-config libsqlite3-dev libsodium-dev nlohmann-json3-dev
           libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev libbenchmark-dev)
front_pkgs=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-gfx-dev libsdl2-mixer-dev libfribidi-dev
            fonts-noto-core)
# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz targets (tools/fuzz.sh);
# on Debian 12 the default clang is 14.
test_pkgs=(xvfb xauth time python3 clang-format clang libclang-rt-14-dev)

want=("${core_pkgs[@]}")
case "${1:-all}" in
    core) ;;
    play) want+=("${front_pkgs[@]}") ;;
    *)
        want+=("${front_pkgs[@]}" "${test_pkgs[@]}")
        # The game server's official JavaScript client checks our requests (tests/nakama-js); a node
        # already on PATH (from elsewhere than Debian) serves as well.
        command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || want+=(nodejs npm)
        ;;
esac

missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
