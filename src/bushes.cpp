#include "bushes.h"

#include <cstdio>
#include <cstdlib>

#include "texture.h"
#include "util.h"

namespace {
const char* const SHEET_DAY = "data/gfx/bushes-day.png";
const char* const SHEET_NIGHT = "data/gfx/bushes-night.png";
const int CELL_W = 128;  // one picture of a sheet, in sheet pixels
const int CELL_H = 64;
}  // namespace

Bushes::Bushes() {}

Bushes::~Bushes() {
    free_textures();
    bushes.clear();
}

void Bushes::free_textures() {
    for (Texture*& texture : textures) {
        if (texture) {
            delete texture;
            texture = nullptr;
        }
    }
}

bool Bushes::init() {
    textures[TIME_DAY] = new Texture();
    if (!textures[TIME_DAY]->create_texture_from_file(SHEET_DAY, false)) {
        puts("ERROR:  Could not load daytime bushes texture");
        return false;
    }
    textures[TIME_NIGHT] = new Texture();
    if (!textures[TIME_NIGHT]->create_texture_from_file(SHEET_NIGHT, false)) {
        puts("ERROR:  Could not load nighttime bushes texture");
        return false;
    }
    for (int i = 0; i < 3; i++) {
        clips[i] = SDL_Rect{0, CELL_H * i, CELL_W, CELL_H};
    }
    layout();
    return true;
}

void Bushes::layout() {
    const int step = CELL_W * scale;
    const int count = gWidth / step + 1;
    for (int i = 0; i < count; i++) {
        add_bush(step * i, bHeight - CELL_H * scale);
    }
}

void Bushes::add_bush(int x, int y) {
    const int cell = rand() % 3;
    bushes.push_back(BushStruct{x, y, CELL_W * scale, CELL_H * scale, clips[cell]});
}

void Bushes::update() {
    size_t i = 0;
    while (i < bushes.size()) {
        BushStruct& bush = bushes[i];
        // Tested before the move. The hedge never thins out: every bush that leaves is replaced
        // at the right edge, at the end of the list, where this same walk reaches and moves it.
        if (bush.x < -bush.w) {
            bushes.erase(bushes.begin() + i);
            add_bush(gWidth, bHeight - CELL_H * scale);
            continue;
        }
        // Half the world speed, truncated: at speed 1 the hedge stands still.
        if (gMoveSpeed > 0) {
            bush.x -= gMoveSpeed / 2;
        }
        i++;
    }
}

void Bushes::render() {
    if (currentTimeOfDay != TIME_DAY && currentTimeOfDay != TIME_NIGHT) {
        return;
    }
    Texture* sheet = textures[currentTimeOfDay];
    if (!sheet) {
        return;
    }
    for (BushStruct& bush : bushes) {
        sheet->render(bush.x, bush.y, bush.w, bush.h, &bush.clip);
    }
}
