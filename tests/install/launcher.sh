#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The launcher of an installed game, headless: it passes arguments, output and exit status
# through unchanged, makes nothing for --help and --version, makes the player's folder under
# XDG_DATA_HOME (or ~/.local/share) with links
# to the installed files, repairs links left by a moved installation without touching the
# best-score file, and stops with one line on standard error and status 1 when the folder cannot
# be made.
#   launcher.sh BUILD-DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
build=$(realpath "$1")
make_scratch
headless

prefix="$SCRATCH/games by me/prefix"
install_into "$build" "$prefix"
launcher="$prefix/bin/gubbleton"
game="$prefix/libexec/gubbleton/gubbleton"

# Runs the launcher; sets OUT, ERR and STATUS.
run() {
    "$@" >"$SCRATCH/out" 2>"$SCRATCH/err"
    STATUS=$?
    OUT=$(cat "$SCRATCH/out")
    ERR=$(cat "$SCRATCH/err")
}

# The run folder's data/ is a real folder whose four parts link to the given installation.
check_links() {
    local data=$1 share=$2
    [ -d "$data" ] && [ ! -L "$data" ] || fail "$data is not a real folder"
    for part in gfx sfx music fonts; do
        [ -L "$data/$part" ] || fail "$data/$part is not a link"
        [ "$(readlink -f "$data/$part")" = "$(readlink -f "$share/$part")" ] ||
            fail "$data/$part leads to $(readlink "$data/$part"), not $share/$part"
    done
    [ -f "$data/fonts/Minercraftory.ttf" ] && [ -f "$data/gfx/face1.png" ] ||
        fail "the files cannot be reached through the links"
}

# A start that gets as far as the game and fails there at once: SDL is asked for a sound driver
# it does not have. The game's own output and status 1 come back; the folder is made first.
no_sound=SDL_AUDIODRIVER=no-such-driver
game_fails=$(cd "$SCRATCH" && env "$no_sound" "$game")
[[ "$game_fails" == "ERROR:  Could not init SDL:  "* ]] || fail "the game itself printed '$game_fails'"

# --- Help and version: arguments and output pass through unchanged, and nothing is made ---
one="$SCRATCH/player one/data home"
home="$SCRATCH/home dir"
mkdir -p "$home"
for args in "--version" "-h" "--mute -v" "-x --limit-fps -M -h" "--help -m" "-l --version -x"; do
    # shellcheck disable=SC2086  # the words of each case are its arguments
    run env -u XDG_DATA_HOME HOME="$home" "$launcher" $args
    want=$("$game" $args)
    [ "$STATUS" -eq 0 ] || fail "'$args': status $STATUS"
    [ "$OUT" = "$want" ] || fail "'$args' printed '$OUT', the game prints '$want'"
    [ -z "$ERR" ] || fail "'$args': standard error '$ERR'"
    [ -z "$(ls -A "$home")" ] || fail "'$args' made $(cd "$home" && find . -mindepth 1 | head -3)"
done
run env XDG_DATA_HOME="$one" "$launcher" 'two words' '' '%s%n' -v
want=$("$game" 'two words' '' '%s%n' -v)
[ "$OUT" = "$want" ] || fail "odd arguments: printed '$OUT', the game prints '$want'"
[ ! -e "$SCRATCH/player one" ] || fail "-v after odd arguments made the player's folder"
note "version, help and odd arguments pass through; nothing is made for them"

# --- Any other start makes the folder with the four links; output and status pass through ---
for args in "" "--mute" "-x"; do
    # shellcheck disable=SC2086
    run env "$no_sound" XDG_DATA_HOME="$one" "$launcher" $args
    # shellcheck disable=SC2086
    want=$(cd "$SCRATCH" && env "$no_sound" "$game" $args)
    [ "$STATUS" -eq 1 ] && [ "$OUT" = "$want" ] && [ -z "$ERR" ] ||
        fail "'$args': status $STATUS, printed '$OUT' (the game prints '$want'), error '$ERR'"
done
check_links "$one/gubbleton/data" "$prefix/share/gubbleton"
note "a start makes the folder with the four links"

# --- The exit status of a failed start passes through, with the game's own messages ---
# (A folder of the player's own in place of a link is theirs: it is kept, and here it is empty.)
own="$SCRATCH/own sounds"
mkdir -p "$own/gubbleton/data/sfx"
run env XDG_DATA_HOME="$own" "$launcher"
[ "$STATUS" -eq 1 ] || fail "a game that cannot load: status $STATUS"
[[ "$OUT" == "ERROR:  Could not load the"* ]] || fail "a game that cannot load printed '$OUT'"
[ -z "$ERR" ] || fail "a game that cannot load: standard error '$ERR'"
[ -d "$own/gubbleton/data/sfx" ] && [ ! -L "$own/gubbleton/data/sfx" ] || fail "the player's own folder was replaced"

# --- A relative or empty XDG_DATA_HOME is ignored: ~/.local/share, not the working folder ---
mkdir -p "$SCRATCH/cwd"
for xdg in relative/path ""; do
    run env -C "$SCRATCH/cwd" "$no_sound" HOME="$home" XDG_DATA_HOME="$xdg" "$launcher"
    [ "$STATUS" -eq 1 ] && [ "$OUT" = "$game_fails" ] || fail "XDG_DATA_HOME='$xdg': status $STATUS, '$OUT$ERR'"
    check_links "$home/.local/share/gubbleton/data" "$prefix/share/gubbleton"
    [ ! -e "$SCRATCH/cwd/relative" ] || fail "a relative XDG_DATA_HOME was used"
    rm -rf "$home/.local"
done
run env -u XDG_DATA_HOME "$no_sound" HOME="$home" "$launcher"
[ "$STATUS" -eq 1 ] && [ "$OUT" = "$game_fails" ] || fail "without XDG_DATA_HOME: status $STATUS, '$OUT$ERR'"
check_links "$home/.local/share/gubbleton/data" "$prefix/share/gubbleton"

# --- Started through a link of its own (~/bin/gubbleton), it still finds the installation ---
mkdir -p "$SCRATCH/bin"
ln -s "$launcher" "$SCRATCH/bin/gubbleton"
run env XDG_DATA_HOME="$one" "$SCRATCH/bin/gubbleton" -v
[ "$STATUS" -eq 0 ] && [ "$OUT" = "$("$game" -v)" ] || fail "through a link: status $STATUS, '$OUT$ERR'"

# --- The installation moves: stale links are made again, the best score is left alone ---
printf '\x0c\x00\x00\x00' >"$one/gubbleton/data/gb.dat"
touch -d '2001-02-03 04:05:06' "$one/gubbleton/data/gb.dat"
before=$(stat -c '%s %Y %i' "$one/gubbleton/data/gb.dat")
ln -sfn /nowhere/music "$one/gubbleton/data/music"
moved="$SCRATCH/moved prefix"
mv "$prefix" "$moved"
run env "$no_sound" XDG_DATA_HOME="$one" "$moved/bin/gubbleton"
[ "$STATUS" -eq 1 ] && [ "$OUT" = "$game_fails" ] && [ -z "$ERR" ] ||
    fail "after the move: status $STATUS, '$OUT$ERR'"
check_links "$one/gubbleton/data" "$moved/share/gubbleton"
[ "$(stat -c '%s %Y %i' "$one/gubbleton/data/gb.dat")" = "$before" ] &&
    [ "$(od -An -tx1 "$one/gubbleton/data/gb.dat" | tr -d ' ')" = 0c000000 ] ||
    fail "the best-score file was touched"
note "links repaired after the move; gb.dat untouched"

# --- The folder cannot be made: one line on standard error, status 1, the game not started ---
expect_refusal() {
    local why=$1
    shift
    run "$@"
    [ "$STATUS" -eq 1 ] || fail "$why: status $STATUS"
    [ -z "$OUT" ] || fail "$why: the game ran and printed '$OUT'"
    [ "$(wc -l <"$SCRATCH/err")" -eq 1 ] && [[ "$ERR" == "gubbleton: "* ]] ||
        fail "$why: standard error was '$ERR'"
    note "$why: $ERR"
}
blocked="$SCRATCH/blocked"
mkdir -p "$blocked"
echo "not a folder" >"$blocked/gubbleton"
expect_refusal "a file where the folder should be" env XDG_DATA_HOME="$blocked" "$moved/bin/gubbleton"
[ "$(cat "$blocked/gubbleton")" = "not a folder" ] || fail "the file in the way was changed"

mkdir -p "$SCRATCH/in the way/gubbleton/data"
echo "not a link" >"$SCRATCH/in the way/gubbleton/data/gfx"
expect_refusal "a file where a link should be" env XDG_DATA_HOME="$SCRATCH/in the way" "$moved/bin/gubbleton"

expect_refusal "neither XDG_DATA_HOME nor HOME" env -u XDG_DATA_HOME -u HOME "$moved/bin/gubbleton"

# A read-only parent. Permissions do not stop root, so as root the launcher runs as "nobody".
readonly_home="$SCRATCH/read-only"
mkdir -p "$readonly_home"
chmod 555 "$readonly_home"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
expect_refusal "a read-only parent" "${as_player[@]}" env XDG_DATA_HOME="$readonly_home" "$moved/bin/gubbleton"
[ -z "$(ls -A "$readonly_home")" ] || fail "something was made in the read-only folder"
# The same player can start it where they may write.
writable="$SCRATCH/writable"
mkdir -p "$writable"
chown 65534:65534 "$writable" 2>/dev/null || true
run "${as_player[@]}" env "$no_sound" XDG_DATA_HOME="$writable" "$moved/bin/gubbleton"
[ "$STATUS" -eq 1 ] && [ "$OUT" = "$game_fails" ] ||
    fail "the unprivileged player in a writable folder: status $STATUS, '$OUT$ERR'"
check_links "$writable/gubbleton/data" "$moved/share/gubbleton"

INSTALL_PASSED=1
echo "PASS"
