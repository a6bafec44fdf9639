#include "ground.h"

#include <cstdio>

#include "texture.h"
#include "util.h"

Ground::Ground()
    : fillColor(currentTimeOfDay == TIME_NIGHT ? colors[COLOR_GROUND_NIGHT]
                                               : colors[COLOR_GROUND_DAY]) {}

Ground::~Ground() {
    free_texture();
    tiles.clear();
}

bool Ground::init() {
    texture = new Texture();
    if (!texture->create_texture_from_file("data/gfx/ground1.png", false)) {
        puts("ERROR:  Could not load ground texture");
        return false;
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
    if (texture) {
        delete texture;
        texture = nullptr;
    }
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
    SDL_SetRenderDrawColor(gRenderer, fillColor.r, fillColor.g, fillColor.b, 255);
    const int h = texture->get_height();
    // bHeight is never less than the height below it, so this reaches the bottom edge.
    SDL_Rect fill{0, bHeight + h, gWidth, bHeight - h};
    SDL_RenderFillRect(gRenderer, &fill);
}
