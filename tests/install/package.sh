#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The Debian package, built with CPack from the build folder: its control fields, its files
# (the installed tree under /usr, the launcher in /usr/games), stripped and hardened binaries, and a
# launcher that works from the unpacked tree.
#   package.sh BUILD-DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
build=$(realpath "$1")
make_scratch
headless

(cd "$build" && cpack -G DEB -B "$SCRATCH/deb") >"$SCRATCH/cpack.log" 2>&1 ||
    { cat "$SCRATCH/cpack.log"; fail "cpack failed"; }
debs=("$SCRATCH"/deb/gubbleton_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
note "$(basename "$deb")"

# --- Control fields ---
field() {
    dpkg-deb -f "$deb" "$1"
}
version=$("$build/gubbleton" --version | sed -n 's/^Gubbleton version //p')
[ "$(field Package)" = gubbleton ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the game says $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "The Gubbleton developers <gubbleton@example.org>" ] ||
    fail "Maintainer: $(field Maintainer)"
# No home page until the game has one that serves something.
[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 4 ] || fail "the description is too short: $description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is over 80 characters"
# Every library the game links, found by dpkg-shlibdeps, plus the font and Ogg Vorbis by hand.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort)
note "Depends: $(field Depends)"
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 \
    libvorbisfile3 fonts-eurofurence libc6 libstdc++6; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed"
done
grep -q '(>= ' <<<"$(field Depends)" || fail "no versioned library dependencies: dpkg-shlibdeps did not run"

# --- Files: the tree under /usr, nothing else ---
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort)
diff <(expected_files games | sed 's|^|usr/|') <(echo "$listed") ||
    fail "the package's files differ (< expected, > packaged)"
owner=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owner" ] || fail "files not owned by root: $owner"

# --- Unpacked: stripped, the font link relative, the launcher runs from anywhere ---
root="$SCRATCH/unpacked"
dpkg-deb -x "$deb" "$root"
# Stripped as Debian strips, and hardened as Debian builds: PIE, relro, bind now, the stack
# protector and fortified calls (lintian looks for the same).
for program in gubbleton message-box; do
    binary="$root/usr/libexec/gubbleton/$program"
    sections=$(readelf -SW "$binary")
    ! grep -qE '\.symtab|\.debug_| \.comment | \.note ' <<<"$sections" ||
        fail "$program is not stripped as Debian strips: $(grep -oE '\.symtab|\.debug_[a-z]*| \.comment | \.note ' <<<"$sections" | sort -u | tr '\n' ' ')"
    header=$(readelf -hdlW "$binary")
    grep -q 'Type: *DYN' <<<"$header" || fail "$program is not position-independent"
    grep -q 'GNU_RELRO' <<<"$header" || fail "$program has no relro"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$header" || fail "$program does not bind now"
done
symbols=$(readelf --dyn-syms -W "$root/usr/libexec/gubbleton/gubbleton")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the game has no stack protector"
grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "the game calls no fortified function"
[ "$(readlink "$root/usr/share/gubbleton/fonts/Minercraftory.ttf")" = ../../fonts/truetype/eurofurence/eurof75.ttf ] ||
    fail "font link: $(readlink "$root/usr/share/gubbleton/fonts/Minercraftory.ttf")"
[ -x "$root/usr/games/gubbleton" ] || fail "the launcher is not executable"
out=$(XDG_DATA_HOME="$SCRATCH/player" "$root/usr/games/gubbleton" --version 2>&1) ||
    fail "the unpacked launcher: $out"
[ "$out" = "$("$build/gubbleton" --version)" ] || fail "the unpacked launcher printed '$out'"
[ ! -e "$SCRATCH/player" ] || fail "--version made the player's folder"
XDG_DATA_HOME="$SCRATCH/player" SDL_AUDIODRIVER=no-such-driver "$root/usr/games/gubbleton" >/dev/null
[ $? -eq 1 ] || fail "the unpacked launcher did not start the game"
[ "$(readlink "$SCRATCH/player/gubbleton/data/gfx")" = "$root/usr/share/gubbleton/gfx" ] ||
    fail "the unpacked launcher linked gfx to $(readlink "$SCRATCH/player/gubbleton/data/gfx")"

INSTALL_PASSED=1
echo "PASS"
