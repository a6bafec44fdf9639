// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "init.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "identity.h"
#include "renderer_choice.h"
#include "util.h"

SDL_Color init_color(Uint8 r, Uint8 g, Uint8 b) {
    return SDL_Color{r, g, b, 255};
}

void init_colors() {
    colors[COLOR_WHITE] = init_color(255, 255, 255);
    colors[COLOR_RED] = init_color(255, 0, 0);
    colors[COLOR_GREEN] = init_color(0, 255, 0);
    colors[COLOR_BLUE] = init_color(0, 0, 255);
    colors[COLOR_YELLOW] = init_color(255, 255, 0);
    colors[COLOR_MAGENTA] = init_color(255, 0, 255);
    colors[COLOR_CYAN] = init_color(0, 255, 255);
    colors[COLOR_ORANGE] = init_color(255, 127, 0);
    colors[COLOR_ROSE] = init_color(255, 0, 127);
    colors[COLOR_CHARTREUSE] = init_color(127, 255, 0);
    colors[COLOR_GROUND_DAY] = init_color(210, 180, 140);
    colors[COLOR_SKY_DAY] = init_color(153, 204, 255);
    colors[COLOR_SKY_NIGHT] = init_color(59, 89, 152);
    colors[COLOR_GROUND_NIGHT] = init_color(146, 127, 112);
    colors[COLOR_BLACK] = init_color(0, 0, 0);
}

namespace {
// When SDL cannot reach the display it falls back, unasked, to a video driver that shows
// nothing: the game would then play on where nobody can see it. Such a driver is taken only
// when it is asked for by name (as the tests do).
bool video_shows_a_window() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
        if (driver && SDL_strcmp(driver, hidden) == 0) {
            SDL_SetError("no display to show the game on (SDL fell back to its %s video driver)",
                         driver);
            return false;
        }
    }
    return true;
}
}  // namespace

bool init_sdl() {
    set_window_class();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0 ||
        !video_shows_a_window()) {
        printf("ERROR:  Could not init SDL:  %s\n", SDL_GetError());
        return false;
    }
    if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        printf("ERROR:  Could not init SDL_image:  %s\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) < 0) {
        printf("ERROR:  Could not init SDL_mixer:  %s\n", SDL_GetError());
        return false;
    }
    if (TTF_Init() == -1) {
        printf("ERROR:  Could not init SDL_ttf:  %s\n", SDL_GetError());
        return false;
    }
    if (SDL_NumJoysticks() > 0) {
        gPad1 = SDL_JoystickOpen(0);
        if (!gPad1) {
            puts("WARNING:  Unable to open controller 0");
        }
    }
    return true;
}

bool init_window_stuff() {
    gWindow = SDL_CreateWindow("Gubbleton", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               gWidth, gHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!gWindow) {
        printf("ERROR:  Could not create window:  %s\n", SDL_GetError());
        return false;
    }
    set_window_icon(gWindow);
    // On a machine whose OpenGL is drawn by the processor, SDL's software renderer instead.
    choose_renderer(renderer_facts());
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (!gLimitFPS) {
        flags |= SDL_RENDERER_PRESENTVSYNC;
    }
    gRenderer = SDL_CreateRenderer(gWindow, -1, flags);
    if (!gRenderer) {
        printf("ERROR:  Could not create renderer:  %s\n", SDL_GetError());
        return false;
    }
    // A renderer that does not wait for the display would let the game run as fast as the
    // machine draws: hold the frame budget instead, as "-l" does. SDL's software renderer says it
    // waits but has nothing to wait with.
    SDL_RendererInfo info;
    if (!gLimitFPS && SDL_GetRendererInfo(gRenderer, &info) == 0 &&
        (!(info.flags & SDL_RENDERER_PRESENTVSYNC) || (info.flags & SDL_RENDERER_SOFTWARE))) {
        gCapFrames = true;
    }
    return true;
}

bool init() {
    if (!init_sdl()) {
        return false;
    }
    if (!init_window_stuff()) {
        return false;
    }
    init_colors();
    srand(static_cast<unsigned>(time(nullptr)));
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
    currentTimeOfDay = rand() % 2;
    // The pointer starts hidden and held in the window; G lets it go.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_SetWindowGrab(gWindow, SDL_TRUE);
    if (gMute) {
        // Everything still plays, silently, so S and M can bring it back mid-tune.
        Mix_Volume(-1, 0);
        Mix_VolumeMusic(0);
        gPlaySounds = false;
        gPlayMusic = false;
    }
    return true;
}
