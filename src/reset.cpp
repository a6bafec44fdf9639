// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "reset.h"

#include <cstdio>
#include <cstdlib>

#include "close.h"
#include "clouds.h"
#include "load.h"
#include "menu.h"
#include "texture.h"
#include "util.h"

void change_time() {
    // One chance in four.
    if ((rand() & 3) == 0) {
        currentTimeOfDay = currentTimeOfDay == TIME_DAY ? TIME_NIGHT : TIME_DAY;
    }
}

void reset() {
    kill_objects();
    // Between destruction and re-creation, so that the new objects dress for the new time.
    change_time();
    if (!load_objects()) {
        printf("ERROR:  Could not load objects\n");
        // A half-made set must never be updated or drawn: drop it and end through the normal
        // shutdown, which still saves the best score.
        kill_objects();
        gQuit = true;
    }
    gMoveSpeed = DEFAULT_MOVE_SPEED;
}

void redraw_targets() {
    if (gMenu) {
        gMenu->redraw();
    }
    if (gClouds) {
        gClouds->redraw_targets();
    }
}

void reset_device() {
    Texture** intro[] = {&gAButton,      &gIntroText,    &gIntroTextShadow,
                         &gCreditsText1, &gCreditsText2, &gCreditsText3};
    for (Texture** t : intro) {
        delete_owned(*t);
    }
    bool ok = load_gfx();
    if (!ok) {
        puts("ERROR:  Could not load graphics");
    } else if (!(ok = load_text())) {
        puts("ERROR:  Could not load text textures");
    }
    if (!ok) {
        // The pass that ends the game still draws the intro: whatever could not be made is
        // left empty, which draws nothing.
        for (Texture** t : intro) {
            if (!*t) {
                *t = new Texture();
            }
        }
        kill_objects();
        gQuit = true;
        return;
    }
    reset();
}
