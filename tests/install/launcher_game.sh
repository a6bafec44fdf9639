#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Short games of the installed game started through its launcher, in a real X window (Xvfb),
# driven with xdotool: the first game makes the player's folder and the best-score file in it;
# the next start reads that file back; a second player (another XDG_DATA_HOME) keeps a score of
# their own.
#   launcher_game.sh BUILD-DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.bash"
source "$here/lib.bash"
build=$(realpath "$1")
run_under_xvfb 90 "$0" "$build"
make_scratch

prefix="$SCRATCH/prefix"
install_into "$build" "$prefix"
first_run=$'WARNING:  Could not read from data file \'data/gb.dat\' \nCreated file \'data/gb.dat\''

# Starts the launcher for a player (their XDG_DATA_HOME) in the background; sets GAME_PID.
start() {
    local xdg=$1 name=$2
    shift 2
    (cd "$SCRATCH" && XDG_DATA_HOME="$xdg" exec "$prefix/bin/gubbleton" "$@") \
        >"$SCRATCH/$name.out" 2>"$SCRATCH/$name.err" &
    GAME_PID=$!
    wait_for_window "$GAME_PID"
    sleep 0.5
}

# Waits for the game to end after the key that quits it; fails unless it quit normally.
finish() {
    local name=$1
    wait "$GAME_PID"
    local status=$?
    GAME_PID=
    [ "$status" -eq 0 ] || fail "$name: exit status $status ($(cat "$SCRATCH/$name.err"))"
}

# --- Player one: a short game, lost on the ground, then Q ---
one="$SCRATCH/player one"
start "$one" game1 --mute
xdotool key space # released: the game starts
sleep 0.3
xdotool key space # one flap, then the face falls
board=no
for _ in $(seq 20); do
    sleep 0.5
    shot "$SCRATCH/board.png"
    read -r cols rows _ < <(board_frame "$SCRATCH/board.png")
    if [ "$cols" -ge 2 ] && [ "$rows" -ge 2 ]; then
        board=yes
        break
    fi
done
[ $board = yes ] || fail "the game did not end on the score board"
xdotool key q
finish game1
[ "$(cat "$SCRATCH/game1.out")" = "$first_run" ] || fail "first game printed: $(cat "$SCRATCH/game1.out")"
score1="$one/gubbleton/data/gb.dat"
[ -f "$score1" ] || fail "no best-score file in the player's folder"
[ "$(score_file "$score1")" = "4 0" ] || fail "first game left '$(score_file "$score1")'"
[ ! -e "$SCRATCH/data" ] || fail "the game wrote into the working folder it was started from"
note "first game: board shown, $score1 made"

# --- Player one again: the best score in their file is read back and kept ---
printf '\x0c\x00\x00\x00' >"$score1" # a best score of 12 from an earlier game
start "$one" game2
xdotool key Escape
finish game2
[ ! -s "$SCRATCH/game2.out" ] || fail "second start printed: $(cat "$SCRATCH/game2.out")"
[ "$(score_file "$score1")" = "4 12" ] || fail "second start left '$(score_file "$score1")', not 12"
note "second start read the best score 12 back and wrote it again"

# --- Player two: a folder and a best score of their own ---
two="$SCRATCH/player two"
start "$two" game3
xdotool key Escape
finish game3
[ "$(cat "$SCRATCH/game3.out")" = "$first_run" ] || fail "player two's first start printed: $(cat "$SCRATCH/game3.out")"
[ "$(score_file "$two/gubbleton/data/gb.dat")" = "4 0" ] || fail "player two's file: '$(score_file "$two/gubbleton/data/gb.dat")'"
[ "$(score_file "$score1")" = "4 12" ] || fail "player two changed player one's score"
note "player two: own best-score file; player one's still 12"

INSTALL_PASSED=1
echo "PASS"
