#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The installed game on a desktop (Xvfb with openbox), started through its launcher: the window's
# class is the desktop entry's StartupWMClass and it carries the game's icon. A start that fails
# with output not on a terminal (as from a menu) shows the game's messages in a message box that
# a key closes, with the output and the status 1 unchanged; on a terminal, or with SDL's dummy
# video driver, there is no box.
#   window.sh BUILD-DIR      (INSTALL_SHOTS=folder keeps screenshots of the title bar and the box)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.bash"
source "$here/lib.bash"
build=$(realpath "$1")
run_under_xvfb 120 "$0" "$build"
make_scratch

prefix="$SCRATCH/prefix"
install_into "$build" "$prefix"
launcher="$prefix/bin/gubbleton"
game="$prefix/libexec/gubbleton/gubbleton"
desktop="$prefix/share/applications/org.example.gubbleton.desktop"

openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# Waits up to 15 s for a window whose _NET_WM_NAME is Gubbleton while the process lives; sets BOX.
# (SDL's message box names itself in UTF-8 only, which xdotool's search does not read.)
wait_for_box() {
    local pid=$1
    for _ in $(seq 75); do
        for w in $(xwininfo -root -tree | grep -o '^ *0x[0-9a-f]*'); do
            if xprop -id "$w" _NET_WM_NAME 2>/dev/null | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Gubbleton"'; then
                BOX=$w
                return 0
            fi
        done
        kill -0 "$pid" 2>/dev/null || fail "the launcher ended without showing a box"
        sleep 0.2
    done
    fail "no message box after 15 s"
}

# The window's _NET_WM_ICON, one number a line: width, height, then ARGB pixels row by row.
window_icon() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = //p' | sed 's/, /\n/g'
}

# Starts the installed game through its launcher, its output in NAME.out and NAME.err; sets
# GAME_PID, and WIN once the window has settled (SDL may make the window again for its renderer).
start_game() {
    (cd "$SCRATCH" && XDG_DATA_HOME="$SCRATCH/player" exec "$launcher" --mute) \
        >"$SCRATCH/$1.out" 2>"$SCRATCH/$1.err" &
    GAME_PID=$!
    wait_for_window "$GAME_PID"
    sleep 1
    WIN=$(xdotool search --name '^Gubbleton$' | tail -1)
}

# Escape, then the game's exit status in STATUS.
quit_game() {
    xdotool key Escape
    wait "$GAME_PID"
    STATUS=$?
    GAME_PID=
}

keep_shot() {
    if [ -n "${INSTALL_SHOTS:-}" ]; then
        mkdir -p "$INSTALL_SHOTS" && cp "$1" "$INSTALL_SHOTS/$2"
    fi
}

# --- The game's window: class and icon ---
start_game game
wm_class=$(xprop -id "$WIN" WM_CLASS)
note "$wm_class"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$entry_class" ] || fail "the desktop entry has no StartupWMClass"
# WM_CLASS holds the instance name and then the class, which a desktop matches with the entry.
[[ "$wm_class" == *", \"$entry_class\"" ]] || fail "the window's class is not '$entry_class': $wm_class"

# _NET_WM_ICON: width, height, then one ARGB number per pixel, row by row: the icon's own pixels.
icon=$(window_icon "$WIN")
read -r width height < <(head -2 <<<"$icon" | tr '\n' ' ')
note "_NET_WM_ICON: ${width:-none} x ${height:-none}"
png="$prefix/share/gubbleton/gfx/icon.png"
[ "$width $height" = "$(identify -format '%w %h' "$png")" ] || fail "the window icon is ${width}x$height"
want=$(convert "$png" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' \n' '\n\n' | grep -v '^$' |
    awk '{ c[NR % 4] = $1 } NR % 4 == 0 { printf "%.0f\n", c[0] * 16777216 + c[1] * 65536 + c[2] * 256 + c[3] }')
[ "$(tail -n +3 <<<"$icon")" = "$want" ] || fail "the window icon's pixels are not the icon's"

shot "$SCRATCH/window.png"
# The title bar: the top of openbox's frame around the window.
read -r frame_x frame_y < <(xwininfo -id "$(xdotool getwindowfocus)" -frame 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x + 0, y + 0 }')
convert "$SCRATCH/window.png" -crop "420x60+$((frame_x > 10 ? frame_x - 10 : 0))+$((frame_y > 10 ? frame_y - 10 : 0))" +repage "$SCRATCH/title.png"
keep_shot "$SCRATCH/window.png" window.png
keep_shot "$SCRATCH/title.png" title-bar.png
quit_game
[ $STATUS -eq 0 ] || fail "the game ended with status $STATUS: $(cat "$SCRATCH/game.out" "$SCRATCH/game.err")"

# --- A damaged icon file: the game plays on without an icon and says nothing about it ---
echo "not a picture" >"$png"
start_game noicon
# (openbox puts its own default icon on a window that has none.)
[ "$(window_icon "$WIN")" != "$icon" ] || fail "a damaged icon file still gave the window the game's icon"
quit_game
[ $STATUS -eq 0 ] && [ ! -s "$SCRATCH/noicon.out" ] ||
    fail "with a damaged icon: status $STATUS, printed '$(cat "$SCRATCH/noicon.out")'"
note "a damaged icon file: no icon, no message"

# --- A failed start with output to a file: the box, closed by a key; output and status kept ---
no_sound=SDL_AUDIODRIVER=no-such-driver
want_out=$(cd "$SCRATCH" && env "$no_sound" "$game")
(cd "$SCRATCH" && env XDG_DATA_HOME="$SCRATCH/player" "$no_sound" "$launcher") \
    >"$SCRATCH/box.out" 2>"$SCRATCH/box.err" &
GAME_PID=$!
wait_for_box "$GAME_PID"
sleep 0.5
read -r box_w box_h < <(xdotool getwindowgeometry --shell "$BOX" | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | tr '\n' ' ')
[ "$box_w" -lt 1000 ] && [ "$box_h" -lt 400 ] || fail "the window named Gubbleton is ${box_w}x$box_h, not a box"
[ "$(cat "$SCRATCH/box.out")" = "$want_out" ] || fail "while the box shows, the output is '$(cat "$SCRATCH/box.out")'"
note "message box ${box_w}x$box_h over the output: $want_out"
shot "$SCRATCH/box.png"
keep_shot "$SCRATCH/box.png" message-box.png
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the launcher did not wait for the box"
xdotool key Return
wait "$GAME_PID"
status=$?
GAME_PID=
[ $status -eq 1 ] || fail "with the box closed: status $status"
[ "$(cat "$SCRATCH/box.out")" = "$want_out" ] || fail "the output changed: '$(cat "$SCRATCH/box.out")'"
! xprop -id "$BOX" _NET_WM_NAME >/dev/null 2>&1 || fail "the box is still there"

# --- On a terminal, and under SDL's dummy video driver: no box, the same status at once ---
out=$(cd "$SCRATCH" && env XDG_DATA_HOME="$SCRATCH/player" "$no_sound" timeout 20 \
    script -qefc "'$launcher'" /dev/null </dev/null)
status=$?
[ $status -eq 1 ] || fail "on a terminal: status $status (124: it waited for a box)"
[ "$(tr -d '\r' <<<"$out")" = "$want_out" ] || fail "on a terminal it printed '$out'"
(cd "$SCRATCH" && env XDG_DATA_HOME="$SCRATCH/player" SDL_VIDEODRIVER=dummy "$no_sound" \
    timeout 20 "$launcher") >"$SCRATCH/dummy.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "with the dummy driver: status $status (124: it waited for a box)"
note "no box on a terminal or with the dummy driver"

INSTALL_PASSED=1
echo "PASS"
