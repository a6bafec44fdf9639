// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "resize.h"

#include "util.h"

// The size change that follows goes through the event handling, whose reset re-makes the
// face at the new scale.
void toggle_fullscreen() {
    if (!gFullscreen) {
        SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        gFullscreen = true;
        gScale = 3;
    } else {
        SDL_SetWindowFullscreen(gWindow, 0);
        gFullscreen = false;
        gScale = 4;
    }
}
