// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "stars.h"

#include <cstdlib>

#include "util.h"

namespace {
bool same_color(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
}  // namespace

// Column by column, one draw per sky pixel: the field depends only on the random sequence.
Stars::Stars() {
    for (int x = 0; x < gWidth; x++) {
        for (int y = 0; y < bHeight; y++) {
            if (rand() % 1000 == 0) {
                add_star(x, y);
            }
        }
    }
}

Stars::~Stars() {
    stars.clear();
}

// Nine stars in ten are white; the rest take one of the ten star colours, white included.
void Stars::add_star(int x, int y) {
    SDL_Color color = colors[COLOR_WHITE];
    if (rand() % 10 == 0) {
        color = colors[rand() % 10];
    }
    stars.push_back(StarStruct{x, y, color});
}

// Stars are solid points, so they are drawn without blending, and each run of stars of one
// colour in one call; runs keep the list's order, so a later star still covers an earlier one.
void Stars::render() {
    if (points.size() != stars.size()) {
        points.clear();
        for (const StarStruct& star : stars) {
            points.push_back(SDL_Point{star.x, star.y});
        }
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
    size_t first = 0;
    while (first < stars.size()) {
        const SDL_Color c = stars[first].color;
        size_t end = first + 1;
        while (end < stars.size() && same_color(stars[end].color, c)) {
            end++;
        }
        SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, 255);
        SDL_RenderDrawPoints(gRenderer, &points[first], static_cast<int>(end - first));
        first = end;
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
}
