# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Helpers shared by the end-to-end scripts, sourced by them (not *.sh, so CTest does not take
# this file for a test of its own).
# shellcheck shell=bash

DAY_SKY="153 204 255"
NIGHT_SKY="59 89 152"

fail() {
    echo "FAIL: $*"
    exit 1
}

note() {
    echo "-- $*"
}

# The X display every run gets: Xvfb's one screen, the size of the game's window. -noreset:
# by default Xvfb resets itself whenever its last client leaves, and refuses connections while
# it does, so a game started just as an xdotool or import call ended could find no display (and
# SDL would quietly fall back to its offscreen driver). Measured: two scripts of 300 rounds of
# three overlapping xdpyinfo calls saw 23 and 16 refused connections, none with -noreset.
XVFB_SCREEN='-screen 0 1280x720x24 -noreset'

# The environment of a game in a real X window: the real X11 video driver and SDL's own choice
# of renderer (whatever the caller's environment chose), audio on SDL's dummy driver, no session
# bus.
x11_game_env() {
    export DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
}

# Runs the calling script again inside a fresh Xvfb display, in x11_game_env.
# The timeout sits inside xvfb-run so that the X server is always torn down.
run_under_xvfb() {
    local seconds=$1
    shift
    if [ -n "${E2E_UNDER_XVFB:-}" ]; then
        return 0
    fi
    export E2E_UNDER_XVFB=1
    x11_game_env
    exec xvfb-run -a -s "$XVFB_SCREEN" timeout "$seconds" bash "$@"
}

# A scratch working folder holding a copy of the assets (never the build's data/, which holds
# the player's best score). Sets SCRATCH; removed on exit unless E2E_KEEP is set.
make_scratch() {
    local data=$1
    SCRATCH=$(mktemp -d /tmp/gubbleton-e2e.XXXXXX)
    cp -r "$data/gfx" "$data/sfx" "$data/music" "$data/fonts" --target-directory="$(mkdir -p "$SCRATCH/data" && echo "$SCRATCH/data")"
    # Kept after a failure (or with E2E_KEEP set) for a look at the screenshots.
    # A game still running after a failure is ended (a game whose X server is gone does not
    # always notice).
    trap 'if [ -n "${GAME_PID:-}" ]; then kill "$GAME_PID" 2>/dev/null; fi
        if [ -z "${E2E_KEEP:-}" ] && [ "${E2E_PASSED:-}" = 1 ]; then rm -rf "$SCRATCH"; else echo "scratch folder kept: $SCRATCH"; fi' EXIT
}

# Builds the autopilot that flies the face (tests/e2e/autopilot.c) into the scratch folder.
build_autopilot() {
    local here=$1
    cc -O2 -o "$SCRATCH/autopilot" "$here/autopilot.c" -lX11 -l:libXtst.so.6 ||
        fail "could not build the autopilot (needs cc, libx11-dev, libxtst6)"
}

# Looks for the game's window for up to `tenths` tenths of a second; sets WIN. False when the
# game ended or the time ran out.
find_window() {
    local pid=$1 tenths=$2
    for _ in $(seq "$tenths"); do
        WIN=$(xdotool search --name '^Gubbleton$' 2>/dev/null | head -1)
        if [ -n "$WIN" ]; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits up to 15 s for the game's window; sets WIN.
wait_for_window() {
    local pid=$1
    find_window "$pid" 150 && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
    # What there is to see, for the next look at a failure that has never been reproduced.
    local names
    names=$(xdotool search --name . getwindowname %@ 2>&1 | head -5 | tr '\n' ';')
    fail "no window named Gubbleton after 15 s (display $DISPLAY; windows: ${names:-none};" \
        "game: $(ps -o stat=,etime=,wchan= -p "$pid" 2>/dev/null || echo gone))"
}

shot() {
    import -window root "$1" || fail "screenshot $1 failed"
}

# "r g b" of each of the given points "x,y" of a picture, one point per line.
pixels() {
    local file=$1
    shift
    local fmt=""
    for p in "$@"; do
        fmt+="%[fx:round(255*p{$p}.r)] %[fx:round(255*p{$p}.g)] %[fx:round(255*p{$p}.b)]\n"
    done
    convert "$file" -format "$fmt" info:
}

# True when colour "r g b" lies within tolerance of colour "r g b" on every channel.
near() {
    local tol=$3
    read -r r1 g1 b1 <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    [ $(((r1 - r2) * (r1 - r2) <= tol * tol && (g1 - g2) * (g1 - g2) <= tol * tol &&
        (b1 - b2) * (b1 - b2) <= tol * tol)) -eq 1 ]
}

# Prints day, night or unknown: the sky colour at most of five spots that the scenery, the
# credits panel and the face leave free (a star or a cloud may cover one of them).
sky_of() {
    local day=0 night=0
    while read -r rgb; do
        near "$rgb" "$DAY_SKY" 6 && day=$((day + 1))
        near "$rgb" "$NIGHT_SKY" 6 && night=$((night + 1))
    done < <(pixels "$1" 100,300 1180,300 200,20 1100,20 640,290)
    if [ $day -ge 3 ]; then
        echo day
    elif [ $night -ge 3 ]; then
        echo night
    else
        echo unknown
    fi
}

# Number of pixels of a crop "WxH+X+Y" that lie within fuzz (percent) of colour "rgb(...)".
count_colour() {
    local file=$1 crop=$2 colour=$3 fuzz=${4:-4}
    convert "$file" -crop "$crop" +repage -alpha off -fuzz "$fuzz%" -transparent "$colour" \
        -alpha extract -negate -format '%[fx:round(mean*w*h)]' info:
}

# Count of pipe-green pixels in the row y = 10, where every upper pipe is.
pipe_pixels() {
    convert "$1" -crop 1280x1+0+10 +repage -alpha off -depth 8 txt:- |
        awk -F'[^0-9]+' 'NR > 1 { r = $3; g = $4; b = $5; if (g > r + 25 && g > b + 20) n++ }
            END { print n + 0 }'
}

# The score board's white frame: prints "columns rows bottom", the number of full-height white
# columns in the board's middle band (the two side lines), the number of long white rows
# (the top and bottom lines) and the y of the lowest of those rows.
board_frame() {
    local file=$1
    local cols rows
    cols=$(convert "$file" -crop 680x100+300+200 +repage -alpha off -fuzz 2% -fill black \
        +opaque white -colorspace gray -scale '680x1!' -depth 8 txt:- |
        awk -F'[^0-9]+' 'NR > 1 && $3 >= 250 { n++ } END { print n + 0 }')
    rows=$(convert "$file" -crop 680x400+300+0 +repage -alpha off -fuzz 2% -fill black \
        +opaque white -colorspace gray -scale '1x400!' -depth 8 txt:- |
        awk -F'[^0-9]+' 'NR > 1 && $3 >= 150 { n++; last = $2 } END { print n + 0, last + 0 }')
    echo "$cols $rows"
}

# The best score in a best-score file: its size and its value as a signed little-endian int.
score_file() {
    local size value
    size=$(stat -c %s "$1")
    value=$(od -An -t d4 -N 4 "$1" | tr -d ' ')
    echo "$size ${value:-none}"
}
