# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Helpers shared by the install tests, sourced by them (not *.sh, so CTest does not take this
# file for a test of its own).
# shellcheck shell=bash

fail() {
    echo "FAIL: $*"
    exit 1
}

note() {
    echo "-- $*"
}

# A scratch folder that "nobody" may enter too (for the tests that drop root's privileges);
# sets SCRATCH, removed on exit unless the test failed or INSTALL_KEEP is set.
make_scratch() {
    SCRATCH=$(mktemp -d /tmp/gubbleton-install.XXXXXX)
    chmod 755 "$SCRATCH"
    trap 'if [ -n "${GAME_PID:-}" ]; then kill "$GAME_PID" 2>/dev/null; fi
        if [ -z "${INSTALL_KEEP:-}" ] && [ "${INSTALL_PASSED:-}" = 1 ]; then
            chmod -R u+w "$SCRATCH" 2>/dev/null; rm -rf "$SCRATCH"
        else echo "scratch folder kept: $SCRATCH"; fi' EXIT
}

# Installs the build into a prefix: install_into BUILD PREFIX [DESTDIR].
install_into() {
    DESTDIR=${3:-} cmake --install "$1" --prefix "$2" >"$SCRATCH/install.log" 2>&1 ||
        { cat "$SCRATCH/install.log"; fail "cmake --install into '$2' failed"; }
}

# Every file and link an installation holds, relative to its prefix, sorted; the launcher lies
# in the given folder (bin, or games under /usr).
expected_files() {
    local launcher_dir=$1
    sort <<EOT
$launcher_dir/gubbleton
libexec/gubbleton/gubbleton
libexec/gubbleton/message-box
share/applications/org.example.gubbleton.desktop
share/doc/gubbleton/changelog.gz
share/doc/gubbleton/copyright
share/gubbleton/CREDITS.txt
share/gubbleton/fonts/Minercraftory.ttf
share/gubbleton/gfx/abutton.png
share/gubbleton/gfx/buildings-day.png
share/gubbleton/gfx/buildings-night.png
share/gubbleton/gfx/bushes-day.png
share/gubbleton/gfx/bushes-night.png
share/gubbleton/gfx/clouds.png
share/gubbleton/gfx/face1.png
share/gubbleton/gfx/ground1.png
share/gubbleton/gfx/icon.png
share/gubbleton/gfx/pipe-body.png
share/gubbleton/gfx/pipe-top.png
share/gubbleton/music/silly-fun.ogg
share/gubbleton/sfx/sound_flap.ogg
share/gubbleton/sfx/sound_punch.ogg
share/gubbleton/sfx/sound_score.ogg
share/icons/hicolor/128x128/apps/gubbleton.png
share/icons/hicolor/16x16/apps/gubbleton.png
share/icons/hicolor/24x24/apps/gubbleton.png
share/icons/hicolor/256x256/apps/gubbleton.png
share/icons/hicolor/32x32/apps/gubbleton.png
share/icons/hicolor/48x48/apps/gubbleton.png
share/icons/hicolor/64x64/apps/gubbleton.png
share/man/man6/gubbleton.6.gz
share/metainfo/org.example.gubbleton.metainfo.xml
EOT
}

# The files and links under a folder, relative to it, sorted.
files_under() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
}

# SDL without a display or a sound device.
headless() {
    export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
}
