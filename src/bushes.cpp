// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "bushes.h"

#include <cstdlib>

#include "sheet.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const DAY_SHEET_PATH = "data/gfx/bushes-day.png";
const char* const NIGHT_SHEET_PATH = "data/gfx/bushes-night.png";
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
        delete_owned(texture);
    }
}

// Safe to call again: what an earlier call made is dropped first.
bool Bushes::init() {
    free_textures();
    bushes.clear();
    if (!load_sheet(textures[TIME_DAY], DAY_SHEET_PATH,
                    "ERROR:  Could not load daytime bushes texture") ||
        !load_sheet(textures[TIME_NIGHT], NIGHT_SHEET_PATH,
                    "ERROR:  Could not load nighttime bushes texture")) {
        return false;
    }
    stack_cells(clips, 3, CELL_W, CELL_H);
    layout();
    return true;
}

void Bushes::layout() {
    lay_row_on_ground(CELL_W * scale, CELL_H * scale, [this](int x, int y) { add_bush(x, y); });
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
    Texture* sheet = sheet_for_time(textures);
    if (sheet) {
        render_cells(sheet, bushes);
    }
}
