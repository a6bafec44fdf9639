#include "buildings.h"

#include <cstdio>
#include <cstdlib>

#include "texture.h"
#include "util.h"

namespace {
const char* const SHEET_DAY = "data/gfx/buildings-day.png";
const char* const SHEET_NIGHT = "data/gfx/buildings-night.png";
const int CELL_W = 128;  // one picture of a sheet, in sheet pixels
const int CELL_H = 64;

// The sheets are drawn at twice their size: keep the pixels square instead of smeared.
void use_crisp_scaling(Texture* texture) {
    SDL_SetTextureScaleMode(texture->get_sdl_texture(), SDL_ScaleModeNearest);
}
}  // namespace

Buildings::Buildings() {}

Buildings::~Buildings() {
    for (Texture*& texture : textures) {
        if (texture) {
            delete texture;
            texture = nullptr;
        }
    }
    buildings.clear();
}

bool Buildings::init() {
    textures[TIME_DAY] = new Texture();
    if (!textures[TIME_DAY]->create_texture_from_file(SHEET_DAY, false)) {
        puts("ERROR:  Could not init buildings (day) texture");
        return false;
    }
    use_crisp_scaling(textures[TIME_DAY]);

    textures[TIME_NIGHT] = new Texture();
    if (!textures[TIME_NIGHT]->create_texture_from_file(SHEET_NIGHT, false)) {
        puts("ERROR:  Could not init buildings (night) texture");
        return false;
    }
    use_crisp_scaling(textures[TIME_NIGHT]);

    for (int i = 0; i < 3; i++) {
        clips[i] = SDL_Rect{0, CELL_H * i, CELL_W, CELL_H};
    }
    layout();
    return true;
}

void Buildings::layout() {
    const int step = CELL_W * scale;
    const int count = gWidth / step + 1;
    for (int i = 0; i < count; i++) {
        add_building(step * i, bHeight - CELL_H * scale);
    }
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

void Buildings::render() {
    if (currentTimeOfDay != TIME_DAY && currentTimeOfDay != TIME_NIGHT) {
        return;
    }
    Texture* sheet = textures[currentTimeOfDay];
    if (!sheet) {
        return;
    }
    for (BuildingStruct& building : buildings) {
        sheet->render(building.x, building.y, building.w, building.h, &building.clip);
    }
}
