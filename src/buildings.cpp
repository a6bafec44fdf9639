// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "buildings.h"

#include <cstdlib>

#include "sheet.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const SHEET_PATHS[2] = {"data/gfx/buildings-day.png", "data/gfx/buildings-night.png"};
const char* const SHEET_FAILURES[2] = {"ERROR:  Could not init buildings (day) texture",
                                       "ERROR:  Could not init buildings (night) texture"};
const int CELL_W = 128;  // one picture of a sheet, in sheet pixels
const int CELL_H = 64;
}  // namespace

Buildings::Buildings() {}

Buildings::~Buildings() {
    free_textures();
    buildings.clear();
}

void Buildings::free_textures() {
    for (Texture*& texture : textures) {
        delete_owned(texture);
    }
    for (SDL_Texture*& big : enlarged) {
        destroy_sdl_texture(big);
    }
}

// Safe to call again: what an earlier call made is dropped first.
bool Buildings::init() {
    free_textures();
    buildings.clear();
    for (int time : {TIME_DAY, TIME_NIGHT}) {
        if (!load_sheet(textures[time], SHEET_PATHS[time], SHEET_FAILURES[time])) {
            return false;
        }
        // Cells are shown at twice their size: keep the pixels square instead of smeared.
        SDL_SetTextureScaleMode(textures[time]->get_sdl_texture(), SDL_ScaleModeNearest);
    }
    stack_cells(clips, 3, CELL_W, CELL_H);
    for (int time : {TIME_DAY, TIME_NIGHT}) {
        enlarge(time);
    }
    layout();
    return true;
}

void Buildings::layout() {
    lay_row_on_ground(CELL_W * scale, CELL_H * scale, [this](int x, int y) { add_building(x, y); });
}

void Buildings::add_building(int x, int y) {
    const int cell = rand() % 3;
    buildings.push_back(BuildingStruct{clips[cell], x, y, CELL_W * scale, CELL_H * scale});
}

void Buildings::update() {
    size_t i = 0;
    while (i < buildings.size()) {
        BuildingStruct& building = buildings[i];
        // Tested before the move, against twice the drawn width: a building lingers 257 steps
        // off screen before it goes.
        if (building.x < -(building.w * scale)) {
            buildings.erase(buildings.begin() + i);
            // Two times in three a replacement starts at the right edge; it sits at the end of
            // the list, so this same walk reaches and moves it.
            if (rand() % 3 > 0) {
                add_building(gWidth, bHeight - CELL_H * scale);
            }
            continue;
        }
        // One pixel whatever the world speed: the skyline is far away.
        if (gMoveSpeed > 0) {
            building.x -= 1;
        }
        i++;
    }
}

// Each building is copied from the enlarged cells without scaling, on every renderer: enlarging
// a translucent picture at every drawing costs the software renderer several times a plain copy.
// Its blending of an unscaled copy may round a translucent pixel one or two levels apart from a
// scaled one; nothing else changes.
void Buildings::render() {
    Texture* sheet = sheet_for_time(textures);
    if (!sheet) {
        return;
    }
    SDL_Texture* big = enlarged[currentTimeOfDay];
    for (BuildingStruct& building : buildings) {
        const SDL_Rect& clip = building.clip;
        if (big && building.w == scale * clip.w && building.h == scale * clip.h) {
            const SDL_Rect from{scale * clip.x, scale * clip.y, building.w, building.h};
            const SDL_Rect to{building.x, building.y, building.w, building.h};
            SDL_RenderCopy(gRenderer, big, &from, &to);
        } else {
            sheet->render(building.x, building.y, building.w, building.h, &building.clip);
        }
    }
}

// Only the cells are ever shown, so only they are enlarged, whatever the size of the sheet: a
// few hundred kilobytes at most. The pixels are copied as they are, alpha included, and the
// enlarged cells keep the sheet's pixel format and blend mode.
bool Buildings::enlarge(int time) {
    destroy_sdl_texture(enlarged[time]);
    SDL_Texture* drawn = textures[time] ? textures[time]->get_sdl_texture() : nullptr;
    Uint32 format = 0;
    int w = 0, h = 0;
    if (!drawn || SDL_QueryTexture(drawn, &format, nullptr, &w, &h) != 0) {
        return false;
    }
    // The cells, stacked from the sheet's top-left corner, as far as the sheet reaches.
    SDL_Rect shown = clips[0];
    for (const SDL_Rect& clip : clips) {
        SDL_UnionRect(&shown, &clip, &shown);
    }
    const SDL_Rect sheetRect{0, 0, w, h};
    if (!SDL_IntersectRect(&shown, &sheetRect, &shown) || shown.x != 0 || shown.y != 0) {
        return false;
    }
    if (SDL_BYTESPERPIXEL(format) != 4) {
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    SDL_Surface* image = load_image(SHEET_PATHS[time]);
    SDL_Surface* cells =
        SDL_CreateRGBSurfaceWithFormat(0, scale * shown.w, scale * shown.h, 32, format);
    bool ok = image && cells && image->w == w && image->h == h &&
              SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE) == 0 &&
              SDL_BlitScaled(image, &shown, cells, nullptr) == 0;
    if (ok) {
        enlarged[time] = create_sdl_texture_from_surface(cells);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(drawn, &blend);
        // A sheet smaller than its cells is stretched to fill them, by the sheet's own rule.
        ok = enlarged[time] && SDL_SetTextureBlendMode(enlarged[time], blend) == 0 &&
             SDL_SetTextureScaleMode(enlarged[time], SDL_ScaleModeNearest) == 0;
    }
    SDL_FreeSurface(image);
    SDL_FreeSurface(cells);
    if (!ok) {
        destroy_sdl_texture(enlarged[time]);
    }
    return ok;
}
