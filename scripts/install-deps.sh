#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Decant need.
# Idempotent: asks apt only for what is missing, so a second run is quick and offline.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    libpng-dev zlib1g-dev
    nlohmann-json3-dev libfmt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libopenal-dev
    libharfbuzz-dev libfreetype-dev libfribidi-dev libthai-dev libfontconfig-dev
    fonts-noto-core fonts-noto-cjk xdg-utils
    xvfb xauth
    mono-mcs mono-runtime
    clang libclang-rt-14-dev
    clang-format clang-tidy python3
)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
