#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# SPDX-FileCopyrightText: The Gubbleton developers
#
# Which renderer draws the real game in a real X window without a GPU (Xvfb here: OpenGL would
# be Mesa's llvmpipe). Started as a player starts it, SDL's software renderer draws straight into
# the window, no GL driver is ever mapped into the game, the picture is there and the pace is held
# to the frame budget. A player who names a driver gets it: with SDL_RENDER_DRIVER=opengl the same
# checks see OpenGL and its driver, which shows that they can.
# The renderer's name comes from the measuring probe of tools/perf (SDL_GetRendererInfo on the
# first present); the game itself prints nothing.
#   renderer.sh GAME DATA-DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
game=$(realpath "$1")
data=$(realpath "$2")
probe=$(dirname "$game")/perf/libgubbleton_probe.so
run_under_xvfb 120 "$0" "$game" "$data"

[ -f "$probe" ] || fail "no measuring probe at $probe (cmake --build <build> --target gubbleton_probe)"
make_scratch "$data"
cd "$SCRATCH" || fail "no scratch folder"
unset LIBGL_ALWAYS_SOFTWARE SDL_FRAMEBUFFER_ACCELERATION
# A best score already there: a normal start and quit then prints nothing at all.
printf '\0\0\0\0' >data/gb.dat
cpu_gl=()
if ls /dev/dri/renderD* /dev/nvidia* >/dev/null 2>&1; then
    # A machine with a GPU keeps OpenGL by default (even under Xvfb, where it cannot use the
    # GPU): tell Mesa to draw in software, which the game takes as sure.
    note "this machine has a GPU device: the default start is made with LIBGL_ALWAYS_SOFTWARE=1"
    cpu_gl=(LIBGL_ALWAYS_SOFTWARE=1)
fi

GL_LIBRARIES='libGL\.|libGLX|libEGL|_dri\.so|libgallium|libLLVM'

# play NAME [VAR=VALUE ...]: starts the game with the probe, lets it play its intro for a few
# seconds, keeps a screenshot and the game's memory map, quits with Q. Sets PROBE_LINE.
play() {
    local name=$1
    shift
    env "$@" GUBBLETON_PROBE_OUT="$SCRATCH/$name.probe" LD_PRELOAD="$probe" \
        "$game" >"$name.stdout" 2>"$name.stderr" &
    GAME_PID=$!
    wait_for_window $GAME_PID
    sleep 3
    cp "/proc/$GAME_PID/maps" "$name.maps" || fail "$name: no memory map"
    shot "$name.png"
    xdotool key q
    wait $GAME_PID
    local status=$?
    GAME_PID=""
    [ $status -eq 0 ] || fail "$name: exit status $status"
    [ -s "$name.stdout" ] && fail "$name: the game printed: $(head -3 "$name.stdout")"
    PROBE_LINE=$(tail -n 1 "$name.probe" 2>/dev/null)
    [ -n "$PROBE_LINE" ] || fail "$name: the probe wrote nothing"
    note "$name: $PROBE_LINE"
    local sky
    sky=$(sky_of "$name.png")
    [ "$sky" != unknown ] || fail "$name: no day or night sky in the window"
}

field() {
    tr ' ' '\n' <<<"$PROBE_LINE" | sed -n "s/^$1=//p"
}

# --- As a player starts it ---
play default "${cpu_gl[@]}"
[ "$(field renderer)" = software ] || fail "default start drew with '$(field renderer)', not software"
if grep -Eq "$GL_LIBRARIES" default.maps; then
    fail "a GL driver is mapped into the game: $(grep -Eo "[^/]*($GL_LIBRARIES)[^ ]*" default.maps | sort -u | tr '\n' ' ')"
fi
# The budget holds the pace; a busy machine can only make frames slower, so only too fast fails.
fps=$(awk -v p="$(field presents)" -v w="$(field play_wall_s)" 'BEGIN { printf "%.1f", (p - 1) / w }')
note "default: $fps frames a second"
awk -v f="$fps" 'BEGIN { exit !(f <= 66) }' || fail "default: $fps frames a second, above 66"

# --- The player's own driver ---
play opengl SDL_RENDER_DRIVER=opengl
case "$(field renderer)" in
    opengl*) ;;
    *) fail "SDL_RENDER_DRIVER=opengl drew with '$(field renderer)'" ;;
esac
grep -Eq "$GL_LIBRARIES" opengl.maps || fail "OpenGL drew, yet no GL driver is seen in the map"

E2E_PASSED=1
echo "PASS"
