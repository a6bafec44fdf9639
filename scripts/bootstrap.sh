#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Installs the Debian/Ubuntu packages that the game needs. Quick no-op when everything is
# already there.
#   bootstrap.sh            building and running the game (make, make run, make install)
#   bootstrap.sh --package  that and making the Debian package (make package)
#   bootstrap.sh --test     that and the whole test suite and the benchmarks (make test)
#   bootstrap.sh --check [--package|--test]
#                           installs nothing: exit status 0 when that set is all installed
set -euo pipefail

run_packages=(
    cmake make gcc g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libvorbis-dev libogg-dev
    fonts-eurofurence
    dpkg-dev
)
# dpkg-buildflags, for the release builds' hardening, and dpkg-shlibdeps, which finds the
# package's library dependencies, both come with dpkg-dev above.
package_packages=()
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick valgrind libx11-dev libxtst6
    desktop-file-utils appstream man-db
    reuse openbox x11-utils
)

check=no
set_name=run
for arg in "$@"; do
    case $arg in
        --check) check=yes ;;
        --package) set_name=package ;;
        --test) set_name=test ;;
        *)
            echo "Usage: $0 [--check] [--package|--test]"
            exit 2
            ;;
    esac
done
packages=("${run_packages[@]}")
case $set_name in
    package) packages+=("${package_packages[@]}") ;;
    test) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
esac

have_apt=yes
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    have_apt=no
fi

if [ $have_apt = no ]; then
    [ $check = yes ] && exit 1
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

if [ $check = yes ]; then
    if [ ${#missing[@]} -eq 0 ]; then exit 0; else exit 1; fi
fi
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
