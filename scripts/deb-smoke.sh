#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Installs the Debian package on this machine, plays it as a player, removes it again.
# Needs root and changes the machine, so it is not part of `make test`:
#   make package && sudo scripts/deb-smoke.sh [build/gubbleton_<version>_<arch>.deb]
# Steps: lintian (when installed), `apt-get install ./gubbleton_*.deb`, `gubbleton --version`
# and a few seconds of a headless game from a player's PATH as an unprivileged player,
# `apt-get remove gubbleton`, then checks that no file of the package is left while the player's
# ~/.local/share/gubbleton stays.
set -euo pipefail

fail() {
    echo "FAIL: $*"
    exit 1
}
step() {
    echo
    echo "== $*"
}

[ "$(id -u)" -eq 0 ] || fail "run as root (it installs and removes a package)"
if [ $# -ge 1 ]; then
    deb=$1
else
    debs=(build/gubbleton_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single build/gubbleton_*.deb: run make package"
    deb=${debs[0]}
fi
deb=$(realpath "$deb")
status=$(dpkg-query -W -f='${db:Status-Status}' gubbleton 2>/dev/null || true)
[ "$status" != installed ] || fail "gubbleton is installed already: remove it first"

step "The package: $deb"
dpkg-deb -I "$deb"
mapfile -t packaged < <(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$')

step "lintian"
if command -v lintian >/dev/null; then
    lintian --info --display-info --pedantic "$deb" 2>&1 | grep -v '^N:' || true
    lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
    echo "lintian: no errors"
else
    echo "lintian is not installed (apt-get install lintian): skipped"
fi

step "apt-get install ./$(basename "$deb")"
export DEBIAN_FRONTEND=noninteractive
(cd "$(dirname "$deb")" && apt-get install -y -q -o DPkg::Lock::Timeout=120 -o Dpkg::Use-Pty=0 "./$(basename "$deb")")
[ "$(dpkg-query -W -f='${db:Status-Status}' gubbleton)" = installed ] || fail "not installed"

# A player: "nobody" with a home of their own and the PATH Debian gives every user.
player_home=$(mktemp -d /tmp/gubbleton-player.XXXXXX)
chmod 755 "$player_home"
chown 65534:65534 "$player_home"
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs 2>/dev/null)
user_path=${user_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}
as_player() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i HOME="$player_home" PATH="$user_path" SDL_VIDEODRIVER=dummy \
        SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$@"
}

step "gubbleton --version from the player's PATH ($user_path)"
where=$(as_player sh -c 'command -v gubbleton') || fail "gubbleton is not on the player's PATH"
echo "gubbleton is $where"
as_player gubbleton --version || fail "gubbleton --version failed"

step "A few seconds of a headless game, ended like Ctrl+C (a normal quit)"
set +e
as_player sh -c 'cd / && timeout --preserve-status -s INT 3 gubbleton'
game_status=$?
set -e
[ $game_status -eq 0 ] || fail "the game ended with status $game_status"
score="$player_home/.local/share/gubbleton/data/gb.dat"
[ -f "$score" ] || fail "no best-score file in the player's folder"
ls -l "$player_home/.local/share/gubbleton/data"
echo "gb.dat: $(od -An -td4 "$score")"

step "apt-get remove gubbleton"
apt-get remove -y -q -o DPkg::Lock::Timeout=120 -o Dpkg::Use-Pty=0 gubbleton
status=$(dpkg-query -W -f='${db:Status-Status}' gubbleton 2>/dev/null || true)
[ "$status" != installed ] || fail "still installed"
echo "package state: ${status:-no record left}"

step "Nothing of the package is left"
left=0
for path in "${packaged[@]}"; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        # A folder that other packages share may stay (/usr/share/icons/hicolor...).
        if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
            continue
        fi
        echo "left behind: $path"
        left=$((left + 1))
    fi
done
[ $left -eq 0 ] || fail "$left paths of the package are left"
echo "none of the ${#packaged[@]} paths of the package is left (folders of other packages aside)"

step "The player's folder stays"
[ -f "$score" ] || fail "the player's best-score file is gone"
ls -la "$player_home/.local/share/gubbleton/data"
rm -rf "$player_home"
echo
echo "PASS"
