// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Three puffy clouds stacked in a column of squares, with soft edges: the game draws them
// translucent, so a gentle alpha falloff reads as a cloud rather than a sticker.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const int W = 128;

struct Puff {
    float x, y, r;
};

void paint_cloud(Image& img, int top, const std::vector<Puff>& puffs, float baseY) {
    for (int y = 0; y < W; y++) {
        for (int x = 0; x < W; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = 1e9f;
            float lit = 0;
            for (const Puff& p : puffs) {
                float pd = std::hypot(px - p.x, py - p.y) - p.r;
                d = std::min(d, pd);
                // Each puff is brightest towards its upper left.
                float l = 1 - std::hypot(px - (p.x - p.r * 0.35f), py - (p.y - p.r * 0.45f)) /
                                  (p.r * 1.4f);
                lit = std::max(lit, l);
            }
            d = std::max(d, py - baseY);  // flat underside
            float a = std::clamp(0.5f - d / 5, 0.f, 1.f);
            if (a <= 0) {
                continue;
            }
            a = a * a * (3 - 2 * a);
            float under = std::clamp((py - (baseY - 22)) / 22, 0.f, 1.f);
            Rgba c = mix(rgb(255, 255, 255), rgb(212, 226, 246), under * 0.8f);
            c = mix(c, rgb(255, 255, 255), std::clamp(lit, 0.f, 1.f) * 0.6f);
            c.a = a;
            img.at(x, top + y) = c;
        }
    }
}

}  // namespace

bool bake_clouds(const std::string& gfxDir) {
    Image img(W, 3 * W);
    paint_cloud(img, 0, {{34, 76, 22}, {60, 60, 28}, {90, 70, 22}, {108, 84, 13}, {20, 88, 12}},
                96);
    paint_cloud(img, W, {{30, 72, 18}, {54, 58, 22}, {80, 50, 27}, {104, 70, 17}}, 88);
    paint_cloud(img, 2 * W, {{22, 82, 14}, {44, 70, 20}, {68, 76, 18}, {90, 66, 20}, {110, 82, 12}},
                94);
    return img.save_png(gfxDir + "/clouds.png");
}

}  // namespace bake
