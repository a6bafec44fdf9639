// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The hedge: three cells of 128 x 64 drawn edge to edge. Every cell ends in the same half-bush
// at both sides and keeps its own bumps away from the edges, so any cell joins any other.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const int CELL_W = 128, CELL_H = 64;
const float EDGE_Y = 38, EDGE_R = 14;  // the shared half-bush at both ends of every cell

struct Bump {
    float x, y, r;
};

Shape hedge(const std::vector<Bump>& bumps) {
    Shape s = unite(circle(0, EDGE_Y, EDGE_R), circle(CELL_W, EDGE_Y, EDGE_R));
    // The body runs past both ends so the sides never get an outline.
    s = unite(s, box(-40, EDGE_Y, CELL_W + 40, CELL_H + 40));
    for (const Bump& b : bumps) {
        s = unite(s, circle(b.x, b.y, b.r));
    }
    return s;
}

void paint_cell(Image& img, const std::vector<Bump>& bumps, bool night, unsigned seed) {
    Shape s = hedge(bumps);
    Rgba highlight = night ? rgb(64, 116, 112) : ink::leaf_light();
    Rgba base = night ? rgb(34, 72, 84) : ink::leaf();
    Rgba dark = night ? rgb(20, 42, 62) : ink::leaf_dark();
    Rgba inkColor = night ? rgb(12, 22, 40) : rgb(36, 78, 44);
    img.fill(outset(s, 2), inkColor);
    std::vector<Bump> lit = bumps;
    lit.push_back({0, EDGE_Y, EDGE_R});
    lit.push_back({float(CELL_W), EDGE_Y, EDGE_R});
    img.fill(s, Paint([&](float x, float y) {
                 // Each bump is lit from the upper left; the body below them fades into shade
                 // towards the ground. The leafy mottling repeats every cell width, so it runs on
                 // across joins.
                 float light = 0.25f - (y - EDGE_Y) / 50;
                 for (const Bump& b : lit) {
                     float d = std::hypot(x - (b.x - 0.3f * b.r), y - (b.y - 0.45f * b.r)) /
                               (1.25f * b.r);
                     light = std::max(light, 1 - d);
                 }
                 light = std::clamp(light, 0.f, 1.f);
                 Rgba c = light > 0.5f ? mix(base, highlight, (light - 0.5f) * 2)
                                       : mix(dark, base, light * 2);
                 float n = wrap_noise(x, y, CELL_W, 7);
                 c = mix(c, n > 0.5f ? highlight : dark, std::fabs(n - 0.5f) * 0.5f);
                 // Contact shadow where the hedge meets the ground.
                 return mix(c, dark, std::clamp((y - 54) / 10, 0.f, 1.f) * 0.6f);
             }));
    // A few leaf highlights, kept clear of the ends.
    Lcg rng(seed);
    for (int i = 0; i < 14; i++) {
        float x = 12 + rng.uniform() * (CELL_W - 24);
        float y = 24 + rng.uniform() * 30;
        if (s(x, y) > -4) {
            continue;
        }
        Rgba c = night ? rgb(70, 120, 118) : rgb(196, 240, 130);
        img.fill(ellipse(x, y, 3, 1.6f), c);
    }
    if (night) {
        // Fireflies.
        for (int i = 0; i < 4; i++) {
            float x = 16 + rng.uniform() * (CELL_W - 32);
            float y = 30 + rng.uniform() * 24;
            img.fill(circle(x, y, 2.5f), rgb(255, 240, 140, 90));
            img.fill(circle(x, y, 1.1f), rgb(255, 250, 200));
        }
    } else {
        // Little flowers.
        for (int i = 0; i < 3; i++) {
            float x = 18 + rng.uniform() * (CELL_W - 36);
            float y = 34 + rng.uniform() * 18;
            for (int k = 0; k < 5; k++) {
                float a = k * 1.2566f;
                img.fill(circle(x + 2.2f * std::cos(a), y + 2.2f * std::sin(a), 1.6f),
                         rgb(255, 246, 250));
            }
            img.fill(circle(x, y, 1.3f), rgb(255, 200, 60));
        }
    }
}

bool bake_sheet(const std::string& path, bool night) {
    const std::vector<std::vector<Bump>> cells = {
        {{30, 30, 18}, {60, 26, 18}, {92, 32, 16}},
        {{26, 34, 14}, {50, 28, 16}, {78, 24, 16}, {104, 34, 12}},
        {{34, 26, 18}, {70, 32, 16}, {98, 28, 14}},
    };
    Image img(CELL_W, 3 * CELL_H);
    for (int i = 0; i < 3; i++) {
        Image cell(CELL_W, CELL_H);
        paint_cell(cell, cells[i], night, 101 + i);
        img.draw(cell, 0, i * CELL_H);
    }
    return img.save_png(path);
}

}  // namespace

bool bake_bushes(const std::string& gfxDir) {
    return bake_sheet(gfxDir + "/bushes-day.png", false) &&
           bake_sheet(gfxDir + "/bushes-night.png", true);
}

}  // namespace bake
