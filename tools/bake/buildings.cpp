// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The skyline: three cells of 128 x 64, each a little group of houses and towers. Day and night
// sheets share one layout; at night the walls sink into blue silhouettes and windows light up.
#include <vector>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const int CELL_W = 128, CELL_H = 64;

enum Roof { FLAT, GABLE, DOME };

struct Building {
    float x0, x1, top;
    Rgba wall;
    Roof roof;
    int cols, rows;  // window grid
};

Rgba night_wall(const Rgba& day) {
    return mix(ink::night_ink(), day, 0.16f);
}

void paint_building(Image& img, const Building& b, bool night, unsigned seed) {
    const float bottom = CELL_H;
    const float top = b.top;
    Rgba wall = night ? night_wall(b.wall) : b.wall;
    Rgba roofColor = night ? mix(ink::night_ink(), rgb(90, 60, 110), 0.35f)
                           : mix(b.wall, rgb(190, 70, 80), 0.55f);
    Rgba inkColor = night ? rgb(14, 16, 36) : ink::outline();

    Shape body = box(b.x0, top, b.x1, bottom + 2);
    Shape roof = nullptr;
    float mid = (b.x0 + b.x1) / 2;
    if (b.roof == GABLE) {
        roof = polygon({b.x0 - 2, top + 1, mid, top - (b.x1 - b.x0) * 0.38f, b.x1 + 2, top + 1});
    } else if (b.roof == DOME) {
        roof = intersect(ellipse(mid, top + 1, (b.x1 - b.x0) * 0.36f, (b.x1 - b.x0) * 0.3f),
                         box(b.x0, top - 40, b.x1, top + 1));
    } else {
        roof = box(b.x0 - 1, top - 3, b.x1 + 1, top + 1);
    }
    Shape whole = unite(body, roof);
    img.fill(outset(whole, 1), inkColor);
    img.fill(body, Paint([&](float x, float) {
                 // A touch of shade on the right side of each wall.
                 return x > b.x1 - (b.x1 - b.x0) * 0.25f ? shade(wall, 0.88f) : wall;
             }));
    img.fill(roof, roofColor);

    // Windows in a grid, lit at random at night.
    Lcg rng(seed);
    float ww = (b.x1 - b.x0) / (b.cols * 2 + 1);
    float wh = 4;
    for (int r = 0; r < b.rows; r++) {
        for (int c = 0; c < b.cols; c++) {
            float x = b.x0 + ww * (2 * c + 1);
            float y = top + 5 + r * 8;
            if (y + wh > bottom - 4) {
                continue;
            }
            bool lit = rng.uniform() < 0.6f;
            Rgba glass = night ? (lit ? ink::window_lit() : rgb(36, 42, 80))
                               : mix(rgb(180, 230, 255), rgb(120, 170, 230), (r % 2) * 0.4f);
            img.fill(box(x, y, x + ww, y + wh), glass);
            if (!night) {
                img.fill(box(x, y, x + ww * 0.45f, y + wh * 0.5f), rgb(240, 252, 255));
            }
        }
    }
    // A door on the wider buildings.
    if (b.x1 - b.x0 > 30) {
        Rgba door = night ? rgb(20, 22, 46) : mix(b.wall, ink::outline(), 0.55f);
        img.fill(box(mid - 4, bottom - 9, mid + 4, bottom, 2), door);
    }
}

std::vector<std::vector<Building>> skyline() {
    return {
        {{4, 36, 26, rgb(255, 168, 150), GABLE, 2, 3},
         {40, 74, 8, rgb(140, 214, 206), FLAT, 3, 7},
         {78, 122, 30, rgb(255, 214, 128), GABLE, 3, 3}},
        {{6, 44, 18, rgb(196, 170, 236), DOME, 3, 5},
         {50, 80, 34, rgb(255, 190, 120), FLAT, 2, 3},
         {86, 120, 8, rgb(150, 200, 246), FLAT, 2, 6}},
        {{2, 30, 30, rgb(172, 222, 150), GABLE, 2, 3},
         {36, 84, 14, rgb(255, 160, 180), FLAT, 4, 6},
         {90, 124, 24, rgb(244, 222, 160), DOME, 2, 4}},
    };
}

bool bake_sheet(const std::string& path, bool night) {
    Image img(CELL_W, 3 * CELL_H);
    auto cells = skyline();
    for (int i = 0; i < 3; i++) {
        // Each cell is painted on its own so nothing spills into its neighbour.
        Image cell(CELL_W, CELL_H);
        unsigned seed = 17 + i * 31;
        for (const Building& b : cells[i]) {
            paint_building(cell, b, night, seed++);
        }
        img.draw(cell, 0, i * CELL_H);
    }
    return img.save_png(path);
}

}  // namespace

bool bake_buildings(const std::string& gfxDir) {
    return bake_sheet(gfxDir + "/buildings-day.png", false) &&
           bake_sheet(gfxDir + "/buildings-night.png", true);
}

}  // namespace bake
