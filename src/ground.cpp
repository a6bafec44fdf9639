// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "ground.h"

#include <cstdio>

#include "texture.h"
#include "util.h"

namespace {
const char* const IMAGE_PATH = "data/gfx/ground1.png";
}  // namespace

Ground::Ground()
    : fillColor(currentTimeOfDay == TIME_NIGHT ? colors[COLOR_GROUND_NIGHT]
                                               : colors[COLOR_GROUND_DAY]) {}

Ground::~Ground() {
    free_texture();
    tiles.clear();
}

// Safe to call again: what an earlier call made is dropped first.
bool Ground::init() {
    free_texture();
    tiles.clear();
    texture = new Texture();
    if (!texture->create_texture_from_file(IMAGE_PATH, false)) {
        puts("ERROR:  Could not load ground texture");
        return false;
    }
    // Blending a picture with nothing to see through would change nothing but the cost.
    if (texture->is_solid()) {
        SDL_SetTextureBlendMode(texture->get_sdl_texture(), SDL_BLENDMODE_NONE);
    }
    if (currentTimeOfDay == TIME_NIGHT) {
        const SDL_Color& tint = colors[COLOR_SKY_NIGHT];
        texture->set_color_mod(tint.r, tint.g, tint.b);
    }

    const int w = texture->get_width();
    const int h = texture->get_height();
    // One tile more than fits, so the strip always reaches past the right edge.
    const int count = gWidth / w + 1;
    for (int i = 0; i < count; i++) {
        tiles.push_back(SDL_Rect{i * w, bHeight, w, h});
    }
    return true;
}

void Ground::free_texture() {
    delete_owned(texture);
}

void Ground::update() {
    if (!texture) {
        return;
    }
    const int w = texture->get_width();
    const int h = texture->get_height();
    const int count = static_cast<int>(tiles.size());

    // Each tile is visited once: a tile sent to the back lands behind the last tile's new
    // position and must not move again in this step, so the walk stops after `count` visits.
    size_t i = 0;
    for (int visited = 0; visited < count && i < tiles.size(); visited++) {
        SDL_Rect& tile = tiles[i];
        tile.x -= gMoveSpeed;
        if (tile.x < -w) {
            SDL_Rect back{tile.x + count * w, bHeight, w, h};
            tiles.erase(tiles.begin() + i);
            tiles.push_back(back);
        } else {
            i++;
        }
    }
}

void Ground::render() {
    if (!texture) {
        return;
    }
    for (const SDL_Rect& tile : tiles) {
        texture->render(tile.x, tile.y, tile.w, tile.h, nullptr);
    }
    // Solid: blending it would change nothing but the cost.
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(gRenderer, fillColor.r, fillColor.g, fillColor.b, 255);
    const int h = texture->get_height();
    // bHeight is never less than the height below it, so this reaches the bottom edge.
    SDL_Rect fill{0, bHeight + h, gWidth, bHeight - h};
    SDL_RenderFillRect(gRenderer, &fill);
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
}
