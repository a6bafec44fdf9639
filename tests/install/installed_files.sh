#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The installed tree: exactly the expected files in their standard places and nothing outside
# the prefix (DESTDIR too); the desktop entry and the metainfo pass their validators and agree
# with each other and with the tree; the icons are valid PNGs of their sizes; the manual page
# renders without warnings and documents every option the game's help lists.
#   installed_files.sh BUILD-DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"
build=$(realpath "$1")
make_scratch

# --- The tree under a prefix with a blank in its name; a second install over it works too ---
prefix="$SCRATCH/the prefix"
install_into "$build" "$prefix"
install_into "$build" "$prefix"
diff <(expected_files bin) <(files_under "$prefix") || fail "the installed files differ (< expected, > installed)"
[ -x "$prefix/bin/gubbleton" ] && [ -x "$prefix/libexec/gubbleton/gubbleton" ] ||
    fail "the launcher or the game is not executable"
[ -f "$prefix/share/gubbleton/fonts/Minercraftory.ttf" ] || fail "the font link leads nowhere"
cmp -s "$prefix/share/gubbleton/gfx/face1.png" "$build/data/gfx/face1.png" ||
    fail "the installed face is not the baked one"
note "$(expected_files bin | wc -l) files under the prefix"

# --- DESTDIR: everything lands under DESTDIR/prefix, nothing beside it ---
install_into "$build" /opt/gubbleton "$SCRATCH/stage"
diff <(expected_files bin | sed 's|^|opt/gubbleton/|') <(files_under "$SCRATCH/stage") ||
    fail "DESTDIR install differs (< expected, > installed)"
# Under /usr the launcher goes to /usr/games, as Debian wants it for games, and the font link is
# relative (within /usr).
install_into "$build" /usr "$SCRATCH/usr-stage"
diff <(expected_files games | sed 's|^|usr/|') <(files_under "$SCRATCH/usr-stage") ||
    fail "install into /usr differs (< expected, > installed)"
font_link=$(readlink "$SCRATCH/usr-stage/usr/share/gubbleton/fonts/Minercraftory.ttf")
[ "$font_link" = ../../fonts/truetype/eurofurence/eurof75.ttf ] ||
    fail "font link under /usr is '$font_link'"

# --- Validators ---
desktop="$prefix/share/applications/org.example.gubbleton.desktop"
metainfo="$prefix/share/metainfo/org.example.gubbleton.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $out"
note "appstreamcli: $out"
# What the validators do not check: the entries point at what was installed.
grep -qx 'Exec=gubbleton' "$desktop" && [ -x "$prefix/bin/gubbleton" ] || fail "Exec= does not name the launcher"
grep -qx 'Icon=gubbleton' "$desktop" || fail "Icon= is not gubbleton"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the categories are not Game;ArcadeGame;"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "the metainfo launches '$launchable', not installed"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "no OARS content rating"
grep -q '<project_license>Zlib</project_license>' "$metainfo" || fail "the metainfo names no Zlib project licence"
# A desktop ties the window to its entry by the window's class (X11) or app id (Wayland): the
# name the game gives its window, which the window test reads back.
grep -qx 'StartupWMClass=org.example.gubbleton' "$desktop" || fail "StartupWMClass is not the app id"
grep -qx 'StartupNotify=false' "$desktop" || fail "StartupNotify is not false"
# No address that nothing serves: the placeholder domain appears nowhere the desktop reads.
! grep -q 'example\.org/' "$metainfo" "$desktop" || fail "a placeholder web address is left"

# --- Icons: PNG, square, of their size, transparent corners around an opaque middle ---
for size in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/gubbleton.png"
    got=$(identify -format '%m %w %h' "$icon" 2>&1) || fail "icon $size: $got"
    [ "$got" = "PNG $size $size" ] || fail "icon $size is '$got'"
    convert -regard-warnings "$icon" null: 2>/dev/null || fail "icon $size does not decode cleanly"
    alpha=$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info:)
    [ "$alpha" = "0 1" ] || fail "icon $size: corner and middle alpha are '$alpha'"
done
# The window's icon is the 32-pixel drawing, beside the game's other pictures.
cmp -s "$prefix/share/gubbleton/gfx/icon.png" "$prefix/share/icons/hicolor/32x32/apps/gubbleton.png" ||
    fail "the window icon is not the 32-pixel icon"

# --- The copyright file: Debian's machine-readable format, the game under zlib, the font named ---
copyright="$prefix/share/doc/gubbleton/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Zlib' "$copyright" && grep -q 'fonts-eurofurence' "$copyright" ||
    fail "the copyright file lacks the zlib licence or the font's package"

# --- The manual page ---
man_page="$prefix/share/man/man6/gubbleton.6.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"
text=$(MANWIDTH=80 man -l "$man_page" 2>/dev/null)
[ -n "$text" ] || fail "the manual page renders empty"
# Every option of the game's own help, in both forms.
options=$("$prefix/libexec/gubbleton/gubbleton" --help | sed -n 's/^  \(-[a-z]\) or \(--[a-z-]*\):.*/\1 \2/p')
[ "$(wc -l <<<"$options")" -eq 4 ] || fail "could not read the options from the help: $options"
while read -r short long; do
    grep -q -- "$short, $long" <<<"$text" || fail "the manual page does not list $short, $long"
done <<<"$options"
for needed in 'gubbleton/data/gb.dat' 'XDG_DATA_HOME' 'Escape' 'fullscreen' 'message box' 'zlib'; do
    grep -q -- "$needed" <<<"$text" || fail "the manual page does not mention $needed"
done

INSTALL_PASSED=1
echo "PASS"
