// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "reset.h"

#include <cstdio>
#include <cstdlib>

#include "close.h"
#include "load.h"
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
