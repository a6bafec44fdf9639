// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "identity.h"

#include "picture.h"

namespace {
// The desktop entry's name without ".desktop": a desktop ties a window to its menu entry by it.
const char* const APP_ID = "org.example.gubbleton";
// Relative to the run folder, like every other asset.
const char* const WINDOW_ICON_FILE = "data/gfx/icon.png";
// Desktops show icons of a few dozen pixels; a larger picture would only be copied, pixel by
// pixel, into a window property.
const int MAX_WINDOW_ICON_SIDE = 256;
}  // namespace

void set_window_class() {
    // SDL 2.26 reads these two from the environment itself (SDL_getenv), not from its hints, when
    // the video starts: so they go into the environment, where the player's own values win.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", APP_ID, 0);
}

bool set_window_icon(SDL_Window* window, const char* path) {
    // Read like every other picture: PNG only, within the limits, checked before decoding.
    SDL_Surface* icon = load_image(path ? path : WINDOW_ICON_FILE);
    if (!icon) {
        return false;
    }
    const bool fits = icon->w <= MAX_WINDOW_ICON_SIDE && icon->h <= MAX_WINDOW_ICON_SIDE;
    if (fits) {
        SDL_SetWindowIcon(window, icon);
    }
    SDL_FreeSurface(icon);
    icon = nullptr;
    return fits;
}
