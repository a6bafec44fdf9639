#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Refreshes the pictures in docs/ (intro, play, board, night) from the end-to-end session: runs
# it until one starts by day (at most 8 tries), so that three pictures show the day and one the
# night.
#   tools/screenshots.sh [BUILD-DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shots=$(mktemp -d /tmp/gubbleton-shots.XXXXXX)
trap 'rm -rf "$shots"' EXIT
for try in $(seq 8); do
    rm -f "$shots"/*
    if E2E_SHOTS_DIR="$shots" bash "$root/tests/e2e/play_session.sh" \
        "$build/gubbleton" "$build/data" >"$shots/log.txt" 2>&1 &&
        [ "$(cat "$shots/intro-sky.txt")" = day ]; then
        cp "$shots"/intro.png "$shots"/play.png "$shots"/board.png "$shots"/night.png "$root/docs/"
        echo "docs/ refreshed (try $try)"
        exit 0
    fi
    tail -n 3 "$shots/log.txt"
done
echo "no passing day session in 8 tries"
exit 1
