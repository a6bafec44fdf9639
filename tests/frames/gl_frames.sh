#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The frame sessions under a real X display with the OpenGL renderer, compared with reference
# frames taken the same way, within a tolerance. Usage: gl_frames.sh FRAME_TESTS_BINARY
set -euo pipefail
bin=$1
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl SDL_RENDER_VSYNC=0 SDL_AUDIODRIVER=dummy
export GUBBLETON_FRAMES_GL=1 DBUS_SESSION_BUS_ADDRESS=disabled:
# -noreset: each session closes its display, and a server resetting after its last client
# refuses the next one's connection.
exec xvfb-run -a -s '-screen 0 1280x720x24 -noreset' timeout 300 "$bin" --gtest_filter='*day:*night:*gamepad'
