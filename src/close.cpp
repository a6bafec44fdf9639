// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "close.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "face.h"
#include "files.h"
#include "ground.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "stars.h"
#include "texture.h"
#include "util.h"

namespace {
// Frees the chunk and clears the caller's pointer, so a second call or a sound that never loaded
// does nothing.
void free_chunk(Mix_Chunk*& chunk) {
    if (chunk) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

void close_font(TTF_Font*& font) {
    if (font) {
        TTF_CloseFont(font);
        font = nullptr;
    }
}
}  // namespace

// Deletes the game objects; close runs this before the renderer goes, so their textures are
// destroyed while it still exists.
void kill_objects() {
    delete_owned(gFace);
    delete_owned(gPipes);
    delete_owned(gGround);
    delete_owned(gHud);
    delete_owned(gMenu);
    delete_owned(gClouds);
    delete_owned(gBuildings);
    delete_owned(gBushes);
    delete_owned(gStars);
}

void close() {
    delete_owned(gAButton);
    delete_owned(gIntroText);
    delete_owned(gIntroTextShadow);
    delete_owned(gCreditsText1);
    delete_owned(gCreditsText2);
    delete_owned(gCreditsText3);

    kill_objects();
    // The pictures kept for the next new game: there is none.
    forget_loaded_images();

    if (gFiles) {
        // The high score is saved while the files object still exists; a failed write only prints
        // a warning.
        gFiles->write_score();
    }
    delete_owned(gFiles);

    // Every channel is halted before its chunks are freed, and the music before its track.
    if (Mix_Playing(-1) > 0) {
        Mix_HaltChannel(-1);
    }
    free_chunk(gFaceKilled);
    free_chunk(gFlap);
    free_chunk(gScore);
    if (Mix_PlayingMusic() > 0) {
        Mix_HaltMusic();
    }
    if (gMusic) {
        Mix_FreeMusic(gMusic);
        gMusic = nullptr;
    }

    close_font(gFont);
    close_font(gFontSmall);
    close_font(gFontTiny);

    // The renderer goes after every texture and before the window it draws into.
    if (gRenderer) {
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    if (gPad1) {
        SDL_JoystickClose(gPad1);
        gPad1 = nullptr;
    }

    // The libraries shut down last, once every font, sound and window made through them is gone.
    TTF_Quit();
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
}
