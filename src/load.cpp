// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "load.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "asset_files.h"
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
// Loads everything the game needs at start, in a fixed order: one picture, three sound effects,
// the music, three sizes of one font, the intro and credits text, the best-score file, and then
// the game objects, each kept in its global. The text steps draw with the fonts, so fonts come
// first. Every step stops at its first failure and prints its own line, and the caller prints
// another. Whatever was made before the failure stays in its global.
const char* const A_BUTTON_PATH = "data/gfx/abutton.png";
const char* const PUNCH_SOUND_PATH = "data/sfx/sound_punch.ogg";
const char* const FLAP_SOUND_PATH = "data/sfx/sound_flap.ogg";
const char* const SCORE_SOUND_PATH = "data/sfx/sound_score.ogg";
const char* const MUSIC_PATH = "data/music/silly-fun.ogg";
const char* const FONT_PATH = "data/fonts/Minercraftory.ttf";

// Makes one game object into its global and sets it up. A half-made object stays in the global
// on failure; kill_objects() takes it from there.
template <typename T>
bool make_object(T*& object, const char* failure) {
    object = new T();
    // A failed init prints two lines, this one from the caller and one from its loader, such as
    // "ERROR:  Could not init pipes" followed by "ERROR:  Could not load pipes".
    if (!object->init()) {
        puts(failure);
        return false;
    }
    return true;
}
}  // namespace

// Returns false as soon as one step fails, and no later step runs. The text step needs gFont and
// gFontTiny, so it must stay after the fonts.
bool load_media() {
    if (!load_gfx()) {
        puts("ERROR:  Could not load graphics");
        return false;
    }
    if (!load_sounds()) {
        puts("ERROR:  Could not load sounds");
        return false;
    }
    if (!load_music()) {
        puts("ERROR:  Could not load the music");
        return false;
    }
    if (!load_fonts()) {
        puts("ERROR:  Could not load fonts");
        return false;
    }
    if (!load_text()) {
        puts("ERROR:  Could not load text textures");
        return false;
    }
    // The result is not checked, because load_files always returns true. A missing or unreadable
    // score file never stops the game from starting.
    load_files();
    if (!load_objects()) {
        puts("ERROR:  Could not load global objects");
        return false;
    }
    return true;
}

bool load_gfx() {
    // The first image loaded: its pixel format becomes the one of every render target.
    gAButton = new Texture();
    if (!gAButton->create_texture_from_file(A_BUTTON_PATH, false)) {
        puts("ERROR:  Could not load 'A Button' texture");
        return false;
    }
    return true;
}

bool load_sounds() {
    gFaceKilled = load_checked_chunk(PUNCH_SOUND_PATH);
    if (!gFaceKilled) {
        printf("ERROR:  Could not load the face killed sound effect:  %s\n", SDL_GetError());
        return false;
    }
    gFlap = load_checked_chunk(FLAP_SOUND_PATH);
    if (!gFlap) {
        printf("ERROR:  Could not load the flap sound:  %s\n", SDL_GetError());
        return false;
    }
    gScore = load_checked_chunk(SCORE_SOUND_PATH);
    if (!gScore) {
        printf("ERROR:  Could not load the score sound:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool load_music() {
    // The tune is streamed, so its length does no harm; only what is not a file is refused.
    SDL_RWops* stream = open_regular_stream(MUSIC_PATH);
    // The 1 hands the stream to the mixer, which then closes it. When no stream could be opened,
    // gMusic is set to null and the same error path runs.
    gMusic = stream ? Mix_LoadMUSType_RW(stream, MUS_OGG, 1) : nullptr;
    if (!gMusic) {
        printf("ERROR:  Unable to load music file:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool load_fonts() {
    // Both arrays are read with the same index, so each font pointer gets the size in its slot:
    // with i = 1, gFontSmall is opened at 32. The loop count of 3 has to match the length of both
    // arrays.
    TTF_Font** fonts[] = {&gFont, &gFontSmall, &gFontTiny};
    const int sizes[] = {64, 32, 24};
    for (int i = 0; i < 3; i++) {
        *fonts[i] = open_checked_font(FONT_PATH, sizes[i]);
        if (!*fonts[i]) {
            printf("ERROR:  Could not load font:  %s\n", SDL_GetError());
            return false;
        }
    }
    return true;
}

bool load_text() {
    gIntroText = new Texture();
    gIntroTextShadow = new Texture();
    // Chosen once: with a gamepad the six blanks leave room for the A button picture.
    const char* prompt = SDL_NumJoysticks() > 0 ? "Press      to start" : "Press SPACE to start";
    if (!gIntroText->create_texture_from_string(gFont, prompt, colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load intro text");
        return false;
    }
    if (!gIntroTextShadow->create_texture_from_string(gFont, prompt, colors[COLOR_BLACK])) {
        puts("ERROR:  Could not load intro text shadow");
        return false;
    }
    gCreditsText1 = new Texture();
    gCreditsText2 = new Texture();
    gCreditsText3 = new Texture();
    if (!gCreditsText1->create_texture_from_string(gFontTiny, "Programming, art, etc by Quillmere",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 1");
        return false;
    }
    if (!gCreditsText2->create_texture_from_string(gFontTiny, "Music by Dunmarrow",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 2");
        return false;
    }
    if (!gCreditsText3->create_texture_from_string(gFontTiny, "See CREDITS.txt for details",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 3");
        return false;
    }
    return true;
}

bool load_files() {
    gFiles = new Files();
    // A failed read is followed by a single write attempt. The path is printed only when that
    // write succeeds; a failed write is not reported.
    if (!gFiles->read_score()) {
        if (gFiles->write_score()) {
            printf("Created file '%s'\n", gFiles->get_data_path());
        }
    }
    return true;
}

bool load_objects() {
    // The player is loaded by hand rather than through make_object, because it also needs scaling
    // and placing after init.
    if (!load_player()) {
        puts("ERROR:  Could not load player object");
        return false;
    }
    if (!load_pipes()) {
        puts("ERROR:  Could not load pipes");
        return false;
    }
    if (!load_ground()) {
        puts("ERROR:  Could not load ground");
        return false;
    }
    // The Hud comes before the Menu, which reads the score while it builds its texts.
    if (!load_hud()) {
        puts("ERROR:  Could not load HUD");
        return false;
    }
    if (!load_menu()) {
        puts("ERROR:  Could not load menu object");
        return false;
    }
    if (!load_clouds()) {
        puts("ERROR:  Could not load clouds");
        return false;
    }
    if (!load_buildings()) {
        puts("ERROR:  Could not load buildings");
        return false;
    }
    if (!load_bushes()) {
        puts("ERROR:  Could not load bushes");
        return false;
    }
    load_stars();
    return true;
}

bool load_player() {
    gFace = new Face();
    if (!gFace->init()) {
        puts("ERROR:  Could not load face");
        return false;
    }
    gFace->set_scale(gScale);
    // This centres the face in the window. For example, with gWidth 800 and a face 64 wide, x is
    // (800 - 64) / 2 = 368. The width is read after set_scale.
    int x = (gWidth - gFace->get_width()) / 2;
    int y = (gHeight - gFace->get_height()) / 2;
    // The default position and the current position start at the same point.
    gFace->set_default_position(x, y);
    gFace->set_position(x, y);
    gFace->scale_colliders(gScale);
    return true;
}

bool load_pipes() {
    return make_object(gPipes, "ERROR:  Could not init pipes");
}

bool load_ground() {
    return make_object(gGround, "ERROR:  Could not init ground");
}

bool load_hud() {
    return make_object(gHud, "ERROR:  Could not init HUD");
}

bool load_menu() {
    return make_object(gMenu, "ERROR:  Could not init menu object");
}

bool load_clouds() {
    return make_object(gClouds, "ERROR:  Could not init clouds");
}

bool load_buildings() {
    return make_object(gBuildings, "ERROR:  Could not init buildings");
}

bool load_bushes() {
    return make_object(gBushes, "ERROR:  Could not init bushes");
}

bool load_stars() {
    // Stars are made only at night, and they get no init call. By day nothing is made, and the
    // function still returns true, so load_objects ignores its result.
    if (currentTimeOfDay == TIME_NIGHT) {
        gStars = new Stars();
    }
    return true;
}
