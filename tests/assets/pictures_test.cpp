// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The baked pictures: each loads as the game loads it, has the size and cell layout the game
// relies on, and meets the rules the game's drawing and collision code assume.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asset_helpers.h"

using assets::colour_distance;
using assets::load_picture;
using assets::Picture;
using assets::Px;

namespace {

// Brightness of the opaque part of a region, 0..255.
double mean_luma(const Picture& p, int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = 0; x < p.w; x++) {
            const Px& c = p.at(x, y);
            if (c.a == 255) {
                sum += 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
                n++;
            }
        }
    }
    return n ? sum / n : 0;
}

int count_if_in(const Picture& p, int y0, int y1, bool (*pred)(const Px&)) {
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = 0; x < p.w; x++) {
            n += pred(p.at(x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool opaque(const Px& c) {
    return c.a == 255;
}
bool partly_clear(const Px& c) {
    return c.a > 0 && c.a < 200;
}
bool lit_window(const Px& c) {
    return c.a == 255 && c.r > 200 && c.g > 160 && c.b < 160;
}

struct SizeCase {
    const char* file;
    int w, h;  // 0: checked by the picture's own test
};

}  // namespace

TEST(Pictures, EveryPictureLoadsWithAlphaAtItsSize) {
    const SizeCase cases[] = {
        {"gfx/face1.png", 0, 0},
        {"gfx/pipe-top.png", 0, 0},
        {"gfx/pipe-body.png", 0, 0},
        {"gfx/ground1.png", 0, 0},
        {"gfx/clouds.png", 0, 0},
        {"gfx/abutton.png", 0, 0},
        {"gfx/buildings-day.png", 128, 192},
        {"gfx/buildings-night.png", 128, 192},
        {"gfx/bushes-day.png", 128, 192},
        {"gfx/bushes-night.png", 128, 192},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p = load_picture(c.file);
        ASSERT_TRUE(p.ok) << IMG_GetError();
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(p.format));
        EXPECT_EQ(p.bytesPerPixel, 4);
        EXPECT_GT(p.w, 0);
        if (c.w) {
            EXPECT_EQ(p.w, c.w);
            EXPECT_EQ(p.h, c.h);
        }
    }
}

// The game scans the face as width x width pixels of 4 bytes with rows back to back, and
// draws it at a quarter of its size in a window.
TEST(Face, ImageSuitsThePixelColliders) {
    Picture p = load_picture("gfx/face1.png");
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(p.format));
    EXPECT_EQ(p.bytesPerPixel, 4);
    EXPECT_EQ(p.pitch, p.w * 4);
    EXPECT_GE(p.h, p.w);
    EXPECT_GE(p.h / 4, 36);
    EXPECT_LE(p.h / 4, 44);
}

// Every pixel with any alpha counts as solid, so the outline the game derives must be the
// face itself: one solid band of rows, each row a run without holes, a round overall shape,
// and an edge that is opaque, not a faint halo that would collide while looking empty.
TEST(Face, CollisionOutlineIsARoundSolidShape) {
    Picture p = load_picture("gfx/face1.png");
    ASSERT_TRUE(p.ok);
    std::vector<int> first(p.h, -1), last(p.h, -1), holes(p.h, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < p.h; y++) {
        for (int x = 0; x < p.w; x++) {
            if (p.at(x, y).a >= 1) {
                if (first[y] < 0) {
                    first[y] = x;
                }
                last[y] = x;
            }
        }
        if (first[y] >= 0) {
            top = top < 0 ? y : top;
            bottom = y;
            for (int x = first[y]; x <= last[y]; x++) {
                holes[y] += p.at(x, y).a == 0 ? 1 : 0;
            }
        }
    }
    ASSERT_GE(top, 0) << "the face has no solid pixel";
    int widest = 0, widestRow = top, left = p.w, right = -1;
    for (int y = top; y <= bottom; y++) {
        ASSERT_GE(first[y], 0) << "empty row " << y << " inside the face";
        EXPECT_EQ(holes[y], 0) << "transparent gap in row " << y;
        if (last[y] - first[y] > widest) {
            widest = last[y] - first[y];
            widestRow = y;
        }
        left = std::min(left, first[y]);
        right = std::max(right, last[y]);
    }
    int height = bottom - top + 1, width = right - left + 1;
    EXPECT_GE(height / 4, 32) << "drawn too small in a window";
    EXPECT_GE(width * 5, height * 4) << "not round: " << width << " x " << height;
    EXPECT_LE(width * 4, height * 5) << "not round: " << width << " x " << height;
    // Widest near the middle and still wide a quarter of the way from top and bottom, as a
    // disc is (0.87 of its diameter there).
    EXPECT_GT(widestRow, top + height / 4);
    EXPECT_LT(widestRow, bottom - height / 4);
    for (int y : {top + height / 4, bottom - height / 4}) {
        EXPECT_GE((last[y] - first[y]) * 10, widest * 7) << "row " << y;
    }

    for (int y = 0; y < p.h; y++) {
        for (int x = 0; x < p.w; x++) {
            if (p.at(x, y).a == 0) {
                continue;
            }
            bool edge = x == 0 || y == 0 || x == p.w - 1 || y == p.h - 1 || p.at(x - 1, y).a == 0 ||
                        p.at(x + 1, y).a == 0 || p.at(x, y - 1).a == 0 || p.at(x, y + 1).a == 0;
            if (edge) {
                ASSERT_EQ(p.at(x, y).a, 255) << "translucent outline pixel at " << x << "," << y;
            }
        }
    }
}

// The cap overhangs the shaft evenly on both sides; the shaft is stretched lengthwise, so all
// its rows must be the same and its shading runs across it.
TEST(Pipes, CapOverhangsAShaftShadedAcross) {
    Picture cap = load_picture("gfx/pipe-top.png");
    Picture shaft = load_picture("gfx/pipe-body.png");
    ASSERT_TRUE(cap.ok && shaft.ok);
    int overhang = cap.w - shaft.w;
    EXPECT_GE(overhang, 4);
    EXPECT_LE(overhang, 16);
    EXPECT_EQ(overhang % 2, 0) << "the game centres the shaft with an integer division";
    EXPECT_EQ(count_if_in(cap, 0, cap.h, opaque), cap.w * cap.h);
    EXPECT_EQ(count_if_in(shaft, 0, shaft.h, opaque), shaft.w * shaft.h);
    std::vector<int> shades;
    for (int x = 0; x < shaft.w; x++) {
        for (int y = 1; y < shaft.h; y++) {
            EXPECT_EQ(colour_distance(shaft.at(x, y), shaft.at(x, 0)), 0) << x << "," << y;
        }
        const Px& c = shaft.at(x, 0);
        shades.push_back(c.r * 65536 + c.g * 256 + c.b);
    }
    std::sort(shades.begin(), shades.end());
    EXPECT_GE(std::unique(shades.begin(), shades.end()) - shades.begin(), 8);
}

// Tiles are laid edge to edge and the day fill is drawn right under the strip.
TEST(Ground, TilesJoinAndBottomMatchesTheDayFill) {
    Picture g = load_picture("gfx/ground1.png");
    ASSERT_TRUE(g.ok);
    ASSERT_GE(g.w, 16);
    ASSERT_GE(g.h, 8);
    for (int y = g.h - 4; y < g.h; y++) {
        for (int x = 0; x < g.w; x++) {
            const Px& c = g.at(x, y);
            ASSERT_EQ(c.r, 210) << x << "," << y;
            ASSERT_EQ(c.g, 180) << x << "," << y;
            ASSERT_EQ(c.b, 140) << x << "," << y;
            ASSERT_EQ(c.a, 255) << x << "," << y;
        }
    }
    // The step from the last column to the first is no bigger than steps inside the tile.
    for (int y = 0; y < g.h; y++) {
        int inner = 0;
        for (int x = 0; x + 1 < g.w; x++) {
            inner = std::max(inner, colour_distance(g.at(x, y), g.at(x + 1, y)));
        }
        EXPECT_LE(colour_distance(g.at(g.w - 1, y), g.at(0, y)), inner + 8) << "row " << y;
    }
    // A grass lip on top: green in the upper rows.
    int green = 0;
    for (int y = 0; y < g.h / 2; y++) {
        for (int x = 0; x < g.w; x++) {
            const Px& c = g.at(x, y);
            green += (c.g > c.r + 30 && c.g > c.b + 30) ? 1 : 0;
        }
    }
    EXPECT_GE(green, g.w * 4);
}

TEST(Clouds, ThreeSoftSquareCloudsInAColumn) {
    Picture c = load_picture("gfx/clouds.png");
    ASSERT_TRUE(c.ok);
    const int w = c.w;
    ASSERT_GE(c.h, 3 * w);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE("cell " + std::to_string(i));
        int y0 = i * w;
        for (int y : {y0, y0 + w - 1}) {
            EXPECT_EQ(c.at(0, y).a, 0);
            EXPECT_EQ(c.at(w - 1, y).a, 0);
        }
        EXPECT_GE(count_if_in(c, y0, y0 + w, [](const Px& p) { return p.a >= 250; }), w * w / 8);
        EXPECT_GE(count_if_in(c, y0, y0 + w, partly_clear), w);
        // Clouds are light.
        EXPECT_GE(mean_luma(c, y0, y0 + w), 200);
    }
}

struct SheetCase {
    const char* day;
    const char* night;
    bool windows;  // lit windows at night
};

// Three 128 x 64 cells each with something in it and open sky above it; the night sheet is a
// darker version.
TEST(Sheets, CellsHoldArtUnderOpenSkyAndNightIsDarker) {
    const SheetCase cases[] = {
        {"gfx/buildings-day.png", "gfx/buildings-night.png", true},
        {"gfx/bushes-day.png", "gfx/bushes-night.png", false},
    };
    for (const SheetCase& s : cases) {
        SCOPED_TRACE(s.day);
        Picture day = load_picture(s.day);
        Picture night = load_picture(s.night);
        ASSERT_TRUE(day.ok && night.ok);
        ASSERT_EQ(day.h, 192);
        ASSERT_EQ(night.h, 192);
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE("cell " + std::to_string(i));
            int y0 = 64 * i;
            for (const Picture* p : {&day, &night}) {
                int solid = count_if_in(*p, y0, y0 + 64, opaque);
                EXPECT_GE(solid, 128 * 64 / 4);
                EXPECT_EQ(count_if_in(*p, y0, y0 + 1, [](const Px& c) { return c.a > 0; }), 0)
                    << "the top row of a cell should be sky";
            }
            EXPECT_LT(mean_luma(night, y0, y0 + 64) + 40, mean_luma(day, y0, y0 + 64));
            if (s.windows) {
                EXPECT_GE(count_if_in(night, y0, y0 + 64, lit_window), 20);
            }
        }
    }
}

// Bushes are drawn edge to edge in any order, so every cell's right side must meet every
// cell's left side.
TEST(Sheets, AnyBushCellJoinsAnyOther) {
    for (const char* file : {"gfx/bushes-day.png", "gfx/bushes-night.png"}) {
        SCOPED_TRACE(file);
        Picture p = load_picture(file);
        ASSERT_TRUE(p.ok);
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                int worst = 0;
                for (int y = 0; y < 64; y++) {
                    const Px& a = p.at(127, 64 * i + y);
                    const Px& b = p.at(0, 64 * j + y);
                    EXPECT_EQ(a.a == 0, b.a == 0) << "cells " << i << "," << j << " row " << y;
                    worst = std::max(worst, colour_distance(a, b));
                }
                EXPECT_LE(worst, 60) << "cells " << i << " then " << j;
            }
        }
    }
}

// The intro draws the button at 40 % of the gamepad prompt's width and a quarter of its height
// down, at the button's own size: it has to land inside the six blanks.
TEST(AButton, FitsTheBlanksOfTheGamepadPrompt) {
    Picture a = load_picture("gfx/abutton.png");
    ASSERT_TRUE(a.ok);
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(assets::data_path("fonts/Minercraftory.ttf").c_str(), 64);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int pw = 0, ph = 0, before = 0, through = 0, blanks = 0, h = 0;
    TTF_SizeText(font, "Press      to start", &pw, &ph);
    TTF_SizeText(font, "Press", &before, &h);
    TTF_SizeText(font, "Press      ", &through, &h);
    TTF_SizeText(font, "      ", &blanks, &h);
    TTF_CloseFont(font);
    TTF_Quit();

    int x = int(pw / 2.5);
    EXPECT_LE(a.w, blanks);
    EXPECT_GE(x, before);
    EXPECT_LE(x + a.w, through) << "runs into the word after the blanks";
    EXPECT_GE(a.h * 20, ph * 7) << "button " << a.h << " for a prompt " << ph << " high";
    EXPECT_LE(a.h * 20, ph * 13) << "button " << a.h << " for a prompt " << ph << " high";
    EXPECT_LE(ph / 4 + a.h, ph) << "hangs below the prompt";
    // Round: the corners are clear, the middle is solid.
    EXPECT_EQ(a.at(0, 0).a, 0);
    EXPECT_EQ(a.at(a.w - 1, a.h - 1).a, 0);
    EXPECT_EQ(a.at(a.w / 2, a.h / 2).a, 255);
}

TEST(Font, OpensAtTheThreeGameSizes) {
    ASSERT_EQ(TTF_Init(), 0);
    for (int size : {64, 32, 24}) {
        TTF_Font* f = TTF_OpenFont(assets::data_path("fonts/Minercraftory.ttf").c_str(), size);
        EXPECT_NE(f, nullptr) << size << ": " << TTF_GetError();
        if (f) {
            TTF_CloseFont(f);
        }
    }
    TTF_Quit();
}
