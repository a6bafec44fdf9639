// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The ground strip: a grass lip with a scalloped edge over stripes of earth whose lowest rows are
// exactly the day fill colour, so the strip runs into the fill below it without a seam.
#include <cmath>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const int W = 128, H = 40;
const int PLAIN_ROWS = 12;  // the lowest rows: pure fill colour
const float PI = 3.14159265f;

}  // namespace

bool bake_ground(const std::string& gfxDir) {
    Image img(W, H);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            img.at(x, y) = ink::dirt();
        }
    }
    // Every pattern below repeats a whole number of times across the tile, so tiles join.
    auto scallop = [](float x) { return 13 + 2.5f * std::fabs(std::sin(x * PI / 16)); };
    Paint grass = [&](float x, float y) {
        // Diagonal stripes, eight per tile.
        bool stripe = std::fmod(x + y + 1024, 16) < 8;
        Rgba c = stripe ? ink::leaf_light() : ink::leaf();
        return y > scallop(x) - 4 ? mix(c, ink::leaf_dark(), 0.35f) : c;
    };
    Shape grassBand = [&](float x, float y) { return y - scallop(x); };
    img.fill(outset(grassBand, 2.5f), ink::outline(), box(-1, -1, W + 1, H - PLAIN_ROWS));
    img.fill(grassBand, grass);
    // Top edge: a dark ink line, then a glint of light.
    for (int x = 0; x < W; x++) {
        img.at(x, 0) = ink::outline();
        img.at(x, 1) = ink::outline();
        img.at(x, 2) = mix(ink::leaf_light(), ink::white(), 0.4f);
    }
    // Pebbles in the earth, kept above the plain rows and away from the tile's ends.
    struct Pebble {
        float x, y, rx, ry;
    };
    const Pebble pebbles[] = {
        {20, 22, 4, 2}, {57, 25, 3, 1.6f}, {92, 21, 5, 2.2f}, {114, 26, 2.5f, 1.4f}};
    for (const Pebble& p : pebbles) {
        img.fill(ellipse(p.x, p.y, p.rx, p.ry), ink::dirt_dark(), box(0, 0, W, H - PLAIN_ROWS));
        img.fill(ellipse(p.x - 1, p.y - 0.6f, p.rx * 0.5f, p.ry * 0.4f), rgb(232, 208, 172),
                 box(0, 0, W, H - PLAIN_ROWS));
    }
    // A band of darker earth just under the grass shadow.
    for (int x = 0; x < W; x++) {
        int top = int(scallop(x + 0.5f) + 3);
        for (int y = top; y < top + 2 && y < H - PLAIN_ROWS; y++) {
            img.at(x, y) = mix(img.at(x, y), ink::dirt_dark(), 0.5f);
        }
    }
    for (int y = H - PLAIN_ROWS; y < H; y++) {
        for (int x = 0; x < W; x++) {
            img.at(x, y) = ink::dirt();
        }
    }
    return img.save_png(gfxDir + "/ground1.png");
}

}  // namespace bake
