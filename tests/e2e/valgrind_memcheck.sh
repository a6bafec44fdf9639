#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# A short headless game under valgrind's memcheck: start-up, loading, some frames of the intro
# and a normal quit (SIGINT, which SDL turns into a quit event). No invalid read or write, no
# use of uninitialised memory and no definitely lost block anywhere, our code or the libraries'.
# With SDL's dummy drivers no suppression is needed.
#   valgrind_memcheck.sh GAME DATA-DIR
set -uo pipefail
game=$(realpath "$1")
data=$(realpath "$2")
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed"; exit 1; }

scratch=$(mktemp -d /tmp/gubbleton-valgrind.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/data"
cp -r "$data/gfx" "$data/sfx" "$data/music" "$data/fonts" "$scratch/data/"
cd "$scratch" || exit 1

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
# Valgrind needs a few seconds for start-up alone; the quit comes well after the first frames.
timeout --preserve-status -k 60 -s INT 20 \
    valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --track-origins=yes "$game" >stdout.txt 2>valgrind.txt
status=$?
if [ $status -ne 0 ]; then
    cat valgrind.txt
    echo "FAIL: exit status $status under valgrind (99: memcheck found errors)"
    exit 1
fi
grep -E 'ERROR SUMMARY|definitely lost' valgrind.txt
grep -q 'ERROR SUMMARY: 0 errors' valgrind.txt || { echo "FAIL: memcheck errors"; exit 1; }
expected=$'WARNING:  Could not read from data file \'data/gb.dat\' \nCreated file \'data/gb.dat\''
[ "$(cat stdout.txt)" = "$expected" ] || { cat stdout.txt; echo "FAIL: console"; exit 1; }
[ "$(od -An -t d4 data/gb.dat | tr -d ' ')" = 0 ] || { echo "FAIL: best-score file"; exit 1; }
echo PASS
