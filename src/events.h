// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Event handling: the game-wide keys and window changes, then the current screen's handler.
#pragma once

#include <SDL.h>

void events(SDL_Event& e);
void events_main(SDL_Event& e);
void events_intro(SDL_Event& e);
