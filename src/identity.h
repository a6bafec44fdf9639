// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The window's identity on the desktop: the class and app id that tie it to the menu entry, and
// the game's icon.
#pragma once

#include <SDL.h>

// Before SDL starts its video: the class and app id, unless the player's environment names
// others.
void set_window_class();
// On the new window: the game's icon, from `path` (null: the game's own icon file); true when
// the window got it. A missing, unreadable or oversized icon file leaves the window with the
// desktop's default icon and says nothing, since the game plays the same without it.
bool set_window_icon(SDL_Window* window, const char* path = nullptr);
