// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "events.h"

#include "face.h"
#include "reset.h"
#include "resize.h"
#include "sounds.h"
#include "util.h"

namespace {
// The game-wide keys act when they are released, so holding one acts once.
void key_released(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_q:
            gQuit = true;
            break;
        case SDLK_f:
            toggle_fullscreen();
            break;
        case SDLK_g:
            if (SDL_GetRelativeMouseMode()) {
                SDL_SetRelativeMouseMode(SDL_FALSE);
                SDL_SetWindowGrab(gWindow, SDL_FALSE);
            } else {
                SDL_SetRelativeMouseMode(SDL_TRUE);
                SDL_SetWindowGrab(gWindow, SDL_TRUE);
            }
            break;
        case SDLK_m:
            toggle_music();
            break;
        case SDLK_r:
            reset();
            break;
        case SDLK_s:
            toggle_sounds();
            break;
        default:
            break;
    }
}

bool is_start_control(const SDL_Event& e) {
    return (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_SPACE) || e.type == SDL_MOUSEBUTTONUP ||
           e.type == SDL_JOYBUTTONUP;
}
}  // namespace

void events(SDL_Event& e) {
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            gQuit = true;
        }
        if (e.type == SDL_KEYUP) {
            key_released(e.key.keysym.sym);
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            gWidth = e.window.data1;
            gHeight = e.window.data2;
            bHeight = gHeight - gHeight / 5;
            reset();
        }
        // Where a platform loses what render targets hold, or the renderer itself.
        if (e.type == SDL_RENDER_TARGETS_RESET) {
            redraw_targets();
        }
        if (e.type == SDL_RENDER_DEVICE_RESET) {
            reset_device();
        }
        // Every event reaches the screen, including the ones handled above.
        if (currentScreen == SCREEN_MAIN) {
            events_main(e);
        } else if (currentScreen == SCREEN_INTRO) {
            events_intro(e);
        }
    }
}

void events_main(SDL_Event& e) {
    if (gFace) {
        gFace->events(e);
    }
}

void events_intro(SDL_Event& e) {
    if (!is_start_control(e) || !gFace) {
        return;
    }
    gFace->flap();
    // The press that started the game must not block the first flap of play.
    gFace->set_flapped(false);
    currentScreen = SCREEN_MAIN;
}
