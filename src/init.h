// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Start-up: the media libraries, the window, the renderer and the palette.
#pragma once

#include <SDL.h>

SDL_Color init_color(Uint8 r, Uint8 g, Uint8 b);
void init_colors();
bool init_sdl();
bool init_window_stuff();
bool init();
