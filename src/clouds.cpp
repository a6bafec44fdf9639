// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "clouds.h"

#include <algorithm>
#include <cstdlib>

#include "sheet.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const SHEET_PATH = "data/gfx/clouds.png";
}  // namespace

Clouds::Clouds() {}

Clouds::~Clouds() {
    free_textures();
    clouds.clear();
}

// Safe to call again: what an earlier call made, clouds included, is dropped first.
bool Clouds::init() {
    free_textures();
    clouds.clear();
    if (!load_sheet(sheet, SHEET_PATH, "ERROR:  Could not create clouds texture")) {
        return false;
    }
    // The sheet is a column of three square cells as wide as the sheet. A sheet too short for
    // that (not the game's own) gets cells a third of its height, so that no cloud is larger
    // than the picture it shows: each cloud is a texture of its own.
    const int w = std::min(sheet->get_width(), sheet->get_height() / 3);
    stack_cells(clips, 3, w, w);
    return true;
}

void Clouds::free_textures() {
    delete_owned(sheet);
    for (CloudStruct& cloud : clouds) {
        destroy_sdl_texture(cloud.texture);
    }
}

void Clouds::add_cloud() {
    const int w = sheet ? clips[0].w : 0;
    CloudStruct cloud{nullptr, gWidth, 0, w, w, 0};

    // The random number is drawn even when there is no room, so that every cloud takes the same
    // three draws. In a window 62 pixels high the range is empty and the cloud starts at the top;
    // in lower ones the divisor is negative and the remainder of the non-negative number stays
    // between 0 and 49 - bHeight.
    const int range = bHeight - 50;
    const int ry = rand();
    cloud.y = range != 0 ? ry % range : 0;
    cloud.cell = rand() % 3;
    // Never fully opaque.
    const Uint8 alpha = static_cast<Uint8>(rand() % 191 + 64);

    // A cloud whose picture cannot be drawn goes without one, like one whose texture could not
    // be made.
    cloud.texture = create_target_texture(w, w);
    if (cloud.texture && !compose(cloud)) {
        destroy_sdl_texture(cloud.texture);
    }
    if (cloud.texture) {
        SDL_SetTextureAlphaMod(cloud.texture, alpha);
        if (currentTimeOfDay == TIME_NIGHT) {
            const SDL_Color& tint = colors[COLOR_SKY_NIGHT];
            SDL_SetTextureColorMod(cloud.texture, tint.r, tint.g >> 1, tint.b);
        }
    }
    clouds.push_back(cloud);
}

void Clouds::redraw_targets() {
    for (const CloudStruct& cloud : clouds) {
        compose(cloud);
    }
}

// The cloud's cell of the sheet into its own picture, which starts fully transparent. False
// without its own target, where the drawing would land on the window.
bool Clouds::compose(const CloudStruct& cloud) {
    if (!cloud.texture || !sheet || SDL_SetRenderTarget(gRenderer, cloud.texture) != 0) {
        return false;
    }
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 0);
    SDL_RenderClear(gRenderer);
    // Copied, not blended: blending the soft edges onto the transparent black picture would
    // darken them, and every cloud would wear a grey rim on the sky.
    SDL_Texture* cells = sheet->get_sdl_texture();
    SDL_SetTextureBlendMode(cells, SDL_BLENDMODE_NONE);
    sheet->render(0, 0, cloud.w, cloud.w, &clips[cloud.cell]);
    SDL_SetTextureBlendMode(cells, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(gRenderer, nullptr);
    return true;
}

void Clouds::update() {
    // The removal test looks at the position before this step's move.
    size_t i = 0;
    while (i < clouds.size()) {
        CloudStruct& cloud = clouds[i];
        if (cloud.x < -cloud.w) {
            destroy_sdl_texture(cloud.texture);
            clouds.erase(clouds.begin() + i);
            continue;
        }
        // The farthest layer: one pixel whatever the world speed.
        if (gMoveSpeed > 0) {
            cloud.x -= 1;
        }
        i++;
    }

    // Drawn every step, even with the world stopped, so the random sequence does not depend on
    // whether the face is alive.
    const int roll = rand();
    if (roll % 1000 == 0 && gMoveSpeed > 0) {
        add_cloud();
    }
}

void Clouds::render() {
    for (const CloudStruct& cloud : clouds) {
        if (!cloud.texture) {
            continue;
        }
        SDL_Rect dest{cloud.x, cloud.y, cloud.w, cloud.h};
        SDL_RenderCopy(gRenderer, cloud.texture, nullptr, &dest);
    }
}
