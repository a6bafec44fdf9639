#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# One whole session with the real game in a real X window, driven like a player would:
# intro, start on release, a flown game with points, death and the score board, restart on the
# ground, R, M, S and G, a night scene, Q; then a second start in the same folder.
# Checks what is on screen, the console and the best-score file left behind.
#   play_session.sh GAME DATA-DIR
# E2E_SHOTS_DIR=folder copies the screenshots there; E2E_KEEP=1 keeps the scratch folder.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
game=$(realpath "$1")
data=$(realpath "$2")
run_under_xvfb 110 "$0" "$game" "$data"

make_scratch "$data"
build_autopilot "$here"
cd "$SCRATCH" || fail "no scratch folder"

"$game" >stdout.txt 2>stderr.txt &
pid=$!
GAME_PID=$pid
wait_for_window $pid
sleep 1.5

# --- The intro: sky, credits panel, prompt on the ground strip ---
shot intro.png
sky=$(sky_of intro.png)
note "intro sky: $sky"
[ "$sky" != unknown ] || fail "intro: no day or night sky at the free spots"
panel_dark() {
    # Black at alpha 192 over the sky leaves about a quarter of it.
    local dark=0
    while read -r r g b; do
        [ $((r + g + b)) -lt 200 ] && dark=$((dark + 1))
    done < <(pixels "$1" 330,250 950,250 330,46)
    [ $dark -eq 3 ]
}
panel_dark intro.png || fail "intro: the credits panel is missing"
white=$(count_colour intro.png 900x120+190+590 'rgb(255,255,255)')
black=$(count_colour intro.png 900x120+190+590 'rgb(0,0,0)')
note "prompt pixels: white $white, shadow $black"
[ "$white" -gt 3000 ] && [ "$black" -gt 1500 ] || fail "intro: no prompt on the ground strip"

# --- Holding space keeps the intro; releasing it starts the game ---
xdotool keydown space
sleep 0.5
shot held.png
panel_dark held.png || fail "pressing space (not yet released) left the intro"
xdotool keyup space
sleep 0.5
shot started.png
panel_dark started.png && fail "releasing space did not start the game"

# --- Flaps keep the face up through two pairs of pipes ---
# (A busy machine can make the autopilot lose a face now and then: up to three games; a lost
# one ends before its second point, so the best score is still that of the flown game.)
for attempt in 1 2 3; do
    AUTOPILOT_DEBUG=1 ./autopilot "$WIN" 40 2 >flight1.txt 2>flight1.log
    status=$?
    cat flight1.txt
    [ $status -eq 0 ] && break
    tail -n 5 flight1.log
    note "flight $attempt failed (autopilot status $status)"
    sleep 2
    xdotool key space
done
[ $status -eq 0 ] || fail "the flown face did not pass two pipe pairs in three games"
shot play.png
pipes=$(pipe_pixels play.png)
hud=$(count_colour play.png 900x120+190+590 'rgb(255,255,255)')
note "play: $pipes pipe pixels in the top row, $hud white score pixels"
[ "$pipes" -gt 40 ] || fail "play: no pipes on screen"
[ "$hud" -gt 300 ] || fail "play: no score on the ground strip"

# --- No more flaps: the face dies and the board slides in and rests ---
sleep 3
shot board.png
read -r cols rows bottom < <(board_frame board.png)
note "board frame: $cols side lines, $rows long lines, lowest at y=$bottom"
[ "$cols" -ge 2 ] && [ "$rows" -ge 2 ] || fail "board: the white frame is missing"
# The board's lower edge rests at about half the window's height (up to 31 px lower); the
# frame's bottom line is 10 px inside it.
[ "$bottom" -ge 340 ] && [ "$bottom" -le 385 ] || fail "board: frame bottom at y=$bottom"

# --- A press on the ground starts the next game: the board is gone ---
xdotool key space
sleep 0.4
shot restarted.png
read -r cols rows _ < <(board_frame restarted.png)
[ "$cols" -eq 0 ] || fail "a press on the ground did not restart (board still there)"

# --- Dead again, then R resets ---
sleep 3
shot board2.png
read -r cols _ < <(board_frame board2.png)
[ "$cols" -ge 2 ] || fail "the second game did not end on the board"
xdotool key r
sleep 0.4
shot reset.png
read -r cols _ < <(board_frame reset.png)
[ "$cols" -eq 0 ] || fail "R did not reset the game"

# --- M, S and G toggle (music, sounds, grab) and back, with the game going on ---
for k in m s g m s g; do
    xdotool key "$k"
    sleep 0.1
done
kill -0 $pid 2>/dev/null || fail "the game ended after M, S or G"

# --- Night: each R flips the time of day with chance 1/4 ---
night=no
for i in $(seq 60); do
    xdotool key r
    # Keep the new face in the air while we look at the sky.
    ./autopilot "$WIN" 0.4 99 >/dev/null
    shot sky.png
    [ "$(sky_of sky.png)" = night ] || continue
    note "night after $i resets"
    AUTOPILOT_DEBUG=1 ./autopilot "$WIN" 30 1 >flight2.txt 2>flight2.log
    status=$?
    cat flight2.txt
    if [ $status -eq 0 ]; then
        night=yes
        break
    fi
    tail -n 5 flight2.log
    note "the night flight failed (autopilot status $status); trying again"
done
[ $night = yes ] || fail "no night scene flown after 60 resets"
shot night.png
[ "$(sky_of night.png)" = night ] || fail "night scene: the sky is not the night colour"
[ "$(pipe_pixels night.png)" -gt 40 ] || fail "night scene: no pipes"

# --- Q quits normally ---
xdotool key q
wait $pid
status=$?
[ $status -eq 0 ] || fail "Q: exit status $status"

expected=$'WARNING:  Could not read from data file \'data/gb.dat\' \nCreated file \'data/gb.dat\''
if [ "$(cat stdout.txt)" != "$expected" ]; then
    echo "console was:"
    cat stdout.txt
    fail "unexpected console output on a first run"
fi
read -r size value < <(score_file data/gb.dat)
best=$(awk '{ n = $2 } END { print n }' flight1.txt)
note "best-score file: $size bytes, value $value (first game: $best points)"
[ "$size" -eq 4 ] || fail "best-score file is $size bytes"
[ "$value" -eq "$best" ] || fail "best-score file holds $value, the best game made $best"

# --- A second start in the same folder: silent console, the file is kept, Escape quits ---
"$game" >stdout2.txt 2>stderr2.txt &
pid=$!
GAME_PID=$pid
wait_for_window $pid
sleep 1
xdotool key Escape
wait $pid
status=$?
[ $status -eq 0 ] || fail "Escape: exit status $status"
[ ! -s stdout2.txt ] || fail "second run printed: $(cat stdout2.txt)"
read -r size value < <(score_file data/gb.dat)
[ "$size" -eq 4 ] && [ "$value" -eq "$best" ] || fail "second run left $size bytes, value $value"

if [ -n "${E2E_SHOTS_DIR:-}" ]; then
    cp intro.png play.png board.png night.png "$E2E_SHOTS_DIR/"
    echo "$sky" >"$E2E_SHOTS_DIR/intro-sky.txt"
fi
E2E_PASSED=1
echo "PASS"
