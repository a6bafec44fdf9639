#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing the game need.
# Quick no-op when everything is already there.
set -euo pipefail

packages=(
    cmake make gcc g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libvorbis-dev libogg-dev
    fonts-eurofurence
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick valgrind libx11-dev libxtst6
)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This system has no apt. Install these packages (or your system's equivalents):"
    printf '  %s\n' "${packages[@]}"
    echo "then run make again."
    exit 1
fi

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Not root and no sudo: install these packages as root, then run make again:"
        printf '  %s\n' "${missing[@]}"
        exit 1
    fi
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=120 -y -q --no-install-recommends)
if ! $sudo apt-get install "${apt_opts[@]}" "${missing[@]}"; then
    $sudo apt-get update -q
    $sudo apt-get install "${apt_opts[@]}" "${missing[@]}"
fi
