// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "sounds.h"

#include <SDL_mixer.h>

#include "util.h"

// Muting only turns volumes down: the tune keeps its place and effects keep being started.
void toggle_music() {
    if (gPlayMusic) {
        Mix_VolumeMusic(0);
        gPlayMusic = false;
    } else {
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        gPlayMusic = true;
    }
}

void toggle_sounds() {
    if (gPlaySounds) {
        Mix_Volume(-1, 0);
        gPlaySounds = false;
    } else {
        Mix_Volume(-1, MIX_MAX_VOLUME);
        gPlaySounds = true;
    }
}
