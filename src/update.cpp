// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "update.h"

#include <vector>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "collision.h"
#include "events.h"
#include "face.h"
#include "ground.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "render.h"
#include "timer.h"
#include "util.h"

namespace {
// Scenery shared by both screens, in their update order.
void update_scenery_after_ground() {
    if (gClouds) {
        gClouds->update();
    }
    if (gBuildings) {
        gBuildings->update();
    }
    if (gBushes) {
        gBushes->update();
    }
}

// Microseconds on SDL's high-resolution clock: presents without vertical sync can come less than
// a millisecond apart.
Uint64 now_us() {
    const Uint64 counter = SDL_GetPerformanceCounter();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

// Refresh rate of the display the window is on; 0 when the display does not say.
int display_refresh_rate() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(gWindow);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

// Shows the limiter the present just made, while vertical sync is what holds the pace.
void watch_presents(FrameLimiter& limiter) {
    if (gLimitFPS || gCapFrames) {
        return;
    }
    if (!gWindow || (SDL_GetWindowFlags(gWindow) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
        limiter.restart_watch();
        return;
    }
    limiter.presented(now_us(), display_refresh_rate());
}
}  // namespace

// Box first, then the face's row colliders; the walk stops at the first hit, so a face is
// killed at most once per update.
void test_face_against_pipes() {
    if (!gFace || !gPipes || !gFace->is_alive()) {
        return;
    }
    const std::vector<SDL_Rect> rects = gPipes->get_colliders();
    const SDL_Rect box = {gFace->get_pos_x(), gFace->get_pos_y(), gFace->get_width(),
                          gFace->get_height()};
    for (const SDL_Rect& rect : rects) {
        if (check_collision_box(box, rect) &&
            check_collision_colliders_box(gFace->get_colliders(), rect)) {
            gFace->kill();
            return;
        }
    }
}

void update() {
    if (currentScreen == SCREEN_MAIN) {
        update_main();
    } else if (currentScreen == SCREEN_INTRO) {
        update_intro();
    }
}

void update_main() {
    if (gFace) {
        gFace->update();
    }
    if (gPipes) {
        gPipes->update();
    }
    if (gGround) {
        gGround->update();
    }
    if (gHud) {
        gHud->update();
    }
    if (gMenu) {
        gMenu->update();
    }
    update_scenery_after_ground();
    test_face_against_pipes();
}

void update_intro() {
    if (gFace) {
        gFace->update();
    }
    if (gGround) {
        gGround->update();
    }
    update_scenery_after_ground();
    if (!gFace) {
        return;
    }
    // The face bobs under the middle of the window: it flaps whenever it falls at exactly 5
    // and is held at its home height while it rises.
    if (gFace->get_lift() == 5) {
        gFace->flap();
    }
    if (gFace->get_pos_y() < gFace->get_default_pos_y()) {
        gFace->set_position(gFace->get_pos_x(), gFace->get_default_pos_y());
    }
}

void run_frame(Timer& timer, FrameLimiter& limiter, SDL_Event& e) {
    timer.start();
    events(e);
    update();
    render();
    SDL_RenderPresent(gRenderer);
    watch_presents(limiter);
    limiter.hold(timer.get_ticks());
}
