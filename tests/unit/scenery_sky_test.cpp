// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Clouds and stars: the random draws in their exact order, the per-cloud textures, the night
// tint, and the star field's shape.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "clouds.h"
#include "scenery_fixture.h"
#include "stars.h"

namespace scenery {
namespace {

using CloudsTest = SceneryTest;
using StarsTest = SceneryTest;

bool same_color(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Index of the first draw in `draws` that brings a cloud (a multiple of 1000), or -1.
int first_cloud_draw(const std::vector<int>& draws) {
    for (size_t i = 0; i < draws.size(); i++) {
        if (draws[i] % 1000 == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(CloudsTest, SkyStartsEmptyAndTheFirstCloudTakesItsThreeDraws) {
    open();
    const unsigned seed = 5;
    const std::vector<int> draws = rand_values(seed, 20000);
    const int j = first_cloud_draw(draws);
    ASSERT_GE(j, 0);
    ASSERT_LT(j + 4, static_cast<int>(draws.size()));

    Clouds clouds;
    ASSERT_TRUE(clouds.init());
    EXPECT_TRUE(clouds.get_clouds().empty());
    for (int step = 0; step < j; step++) {
        clouds.update();
    }
    EXPECT_TRUE(clouds.get_clouds().empty());

    clouds.update();  // the step whose draw brings a cloud
    ASSERT_EQ(clouds.get_clouds().size(), 1u);
    const CloudStruct& cloud = clouds.get_clouds()[0];
    EXPECT_EQ(cloud.x, gWidth) << "not moved in the step it was made";
    EXPECT_EQ(cloud.y, draws[j + 1] % (bHeight - 50));
    Uint8 alpha = 0;
    ASSERT_EQ(SDL_GetTextureAlphaMod(cloud.texture, &alpha), 0);
    EXPECT_EQ(alpha, draws[j + 3] % 191 + 64);
    EXPECT_EQ(live_sdl_textures(), texturesAtStart + 2) << "the sheet and the cloud";
    EXPECT_EQ(rand(), draws[j + 4]);

    // The cell is the one drawn second: its opaque pixels are in the cloud's picture.
    Picture sheet("data/gfx/clouds.png");
    ASSERT_NE(sheet.surface, nullptr);
    const int W = sheet.width();
    ASSERT_EQ(cloud.w, W);
    ASSERT_EQ(cloud.h, W);
    ASSERT_EQ(SDL_SetRenderTarget(gRenderer, cloud.texture), 0);
    std::vector<Uint8> picture(static_cast<size_t>(W) * W * 4);
    ASSERT_EQ(
        SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, picture.data(), W * 4),
        0);
    SDL_SetRenderTarget(gRenderer, nullptr);
    const int k = draws[j + 2] % 3;
    int opaque = 0;
    int soft = 0;  // soft edge pixels that came out different from the sheet
    int matches[3] = {0, 0, 0};
    for (int y = 0; y < W; y++) {
        for (int x = 0; x < W; x++) {
            const Uint8* got = &picture[(static_cast<size_t>(y) * W + x) * 4];
            if (sheet.at(x, k * W + y)[3] == 0) {
                EXPECT_EQ(got[3], 0) << "the picture starts fully transparent";
                continue;
            }
            if (sheet.at(x, k * W + y)[3] != 255) {
                // Soft edges are copied as they are, not darkened by blending onto black.
                const Uint8* src = sheet.at(x, k * W + y);
                soft += same_rgb(src, got) && got[3] == src[3] ? 0 : 1;
                continue;
            }
            opaque++;
            for (int cell = 0; cell < 3; cell++) {
                const Uint8* src = sheet.at(x, cell * W + y);
                matches[cell] += src[3] == 255 && same_rgb(src, got) && got[3] == 255;
            }
        }
    }
    ASSERT_GT(opaque, 0);
    EXPECT_EQ(matches[k], opaque);
    EXPECT_EQ(soft, 0);
    for (int cell = 0; cell < 3; cell++) {
        if (cell != k) {
            EXPECT_LT(matches[cell], opaque) << "cell " << cell << " looks the same";
        }
    }
}

TEST_F(CloudsTest, StoppedWorldDrawsOnceAStepButAddsAndMovesNothing) {
    open();
    const unsigned seed = 9;
    const int steps = 5000;
    const std::vector<int> draws = rand_values(seed, steps + 1);
    ASSERT_GE(first_cloud_draw(draws), 0) << "the run must include a draw that would add";
    ASSERT_LT(first_cloud_draw(draws), steps);

    Clouds clouds;
    ASSERT_TRUE(clouds.init());
    srand(seed);
    gMoveSpeed = 0;
    for (int step = 0; step < steps; step++) {
        clouds.update();
    }
    EXPECT_TRUE(clouds.get_clouds().empty());
    EXPECT_EQ(rand(), draws[steps]);

    // A cloud already in the sky stands still too.
    clouds.add_cloud();
    const int x = clouds.get_clouds()[0].x;
    for (int step = 0; step < 10; step++) {
        clouds.update();
    }
    EXPECT_EQ(clouds.get_clouds()[0].x, x);
}

TEST_F(CloudsTest, CloudAtMinusWidthMovesOnceMoreThenGoesWithItsTexture) {
    open();
    Clouds clouds;
    ASSERT_TRUE(clouds.init());
    clouds.add_cloud();
    clouds.add_cloud();
    ASSERT_EQ(clouds.get_clouds().size(), 2u);
    const int w = clouds.get_clouds()[0].w;
    SDL_Texture* second = clouds.get_clouds()[1].texture;
    clouds.edit_clouds()[0].x = -w;
    const int texturesWithTwo = live_sdl_textures();

    srand(2);  // a draw that adds nothing: checked below
    ASSERT_NE(rand() % 1000, 0);
    srand(2);
    clouds.update();
    ASSERT_EQ(clouds.get_clouds().size(), 2u);
    EXPECT_EQ(clouds.get_clouds()[0].x, -w - 1);

    srand(2);
    clouds.update();
    ASSERT_EQ(clouds.get_clouds().size(), 1u);
    EXPECT_EQ(clouds.get_clouds()[0].texture, second) << "the walk went on with the next cloud";
    EXPECT_EQ(clouds.get_clouds()[0].x, gWidth - 2);
    EXPECT_EQ(live_sdl_textures(), texturesWithTwo - 1);
}

TEST_F(CloudsTest, OpacityAndNightTint) {
    const struct {
        int time;
        Uint8 tint[3];
    } cases[] = {
        {TIME_DAY, {255, 255, 255}},
        {TIME_NIGHT, {59, 44, 152}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        open();
        currentTimeOfDay = c.time;
        {
            Clouds clouds;
            ASSERT_TRUE(clouds.init());
            const std::vector<int> draws = rand_values(31, 3 * 60);
            for (int i = 0; i < 60; i++) {
                clouds.add_cloud();
            }
            ASSERT_EQ(clouds.get_clouds().size(), 60u);
            for (int i = 0; i < 60; i++) {
                const CloudStruct& cloud = clouds.get_clouds()[i];
                EXPECT_EQ(cloud.y, draws[3 * i] % (bHeight - 50));
                EXPECT_GE(cloud.y, 0);
                EXPECT_LE(cloud.y, bHeight - 51);
                Uint8 alpha = 0, r = 0, g = 0, b = 0;
                SDL_GetTextureAlphaMod(cloud.texture, &alpha);
                SDL_GetTextureColorMod(cloud.texture, &r, &g, &b);
                EXPECT_EQ(alpha, draws[3 * i + 2] % 191 + 64);
                EXPECT_GE(alpha, 64);
                EXPECT_LE(alpha, 254);
                EXPECT_EQ(r, c.tint[0]);
                EXPECT_EQ(g, c.tint[1]);
                EXPECT_EQ(b, c.tint[2]);
            }
        }
        shut();
    }
}

TEST_F(CloudsTest, HeightOfTheSkyKeepsYInRangeDownToNothing) {
    const struct {
        int groundLine;
        const char* why;
    } cases[] = {
        {576, "default: 0 to 525"}, {51, "one row of room"}, {50, "no room: divisor 0"},
        {49, "divisor -1"},         {12, "divisor -38"},     {0, "no sky at all"},
    };
    open();
    Clouds clouds;
    ASSERT_TRUE(clouds.init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        bHeight = c.groundLine;
        const int range = bHeight - 50;
        for (unsigned seed = 1; seed <= 40; seed++) {
            const std::vector<int> draws = rand_values(seed, 4);
            clouds.add_cloud();
            const int y = clouds.get_clouds().back().y;
            EXPECT_EQ(y, range != 0 ? draws[0] % range : 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, std::max(0, std::abs(range) - 1));
            EXPECT_EQ(rand(), draws[3]) << "three draws whatever the room";
        }
    }
}

// ---- Stars ----

// A 5 x 5 window has a sky of 5 columns of 4 rows (the ground line is at 5 - 5 / 5 = 4). With
// srand(2331279) the C library's rand() gives, in order (value % 1000 for a pixel, % 10 for a
// colour):
//    1: 1233513000  pixel (0,0): 0, a star      2: 1580198154  colour: 4, white
//    3:  506317306  (0,1): 306                  4: 1858172392  (0,2): 392
//    5:  578357704  (0,3): 704                  6..9          column 1: 816 933 852 491
//   10: 1328539222  (2,0): 222                 11:  342118139  (2,1): 139
//   12:  425228000  (2,2): 0, a star           13:  942348980  colour: 0, coloured...
//   14:   50148139  ...index 9, chartreuse     15:  667929000  (2,3): 0, a star
//   16:   28801817  colour: 7, white           17..20        column 3: 651 879 540 845
//   21..24        column 4: 384 211 800 614    25:  149349650  the first draw after the field
// (These are glibc's numbers; another C library would need other literals, so elsewhere the
// replay below stands alone.)
#ifdef __GLIBC__
TEST_F(StarsTest, HandWorkedFieldOfATinyWindow) {
    open(5, 5);
    ASSERT_EQ(bHeight, 4);
    srand(2331279);
    Stars stars;
    EXPECT_EQ(rand(), 149349650) << "one draw per sky pixel and one or two per star";

    struct Expected {
        int x, y;
        Uint8 r, g, b;
    };
    const Expected expected[] = {
        {0, 0, 255, 255, 255},
        {2, 2, 127, 255, 0},
        {2, 3, 255, 255, 255},
    };
    const std::vector<StarStruct>& field = stars.get_stars();
    ASSERT_EQ(field.size(), 3u);
    for (size_t i = 0; i < field.size(); i++) {
        EXPECT_EQ(field[i].x, expected[i].x) << "star " << i;
        EXPECT_EQ(field[i].y, expected[i].y) << "star " << i;
        EXPECT_EQ(field[i].color.r, expected[i].r) << "star " << i;
        EXPECT_EQ(field[i].color.g, expected[i].g) << "star " << i;
        EXPECT_EQ(field[i].color.b, expected[i].b) << "star " << i;
    }

    // Drawn as three points of their colours on the cleared sky, and nothing else.
    clear_to(0, 0, 0);
    stars.render();
    Frame frame;
    ASSERT_TRUE(frame.read());
    for (int y = 0; y < frame.h; y++) {
        for (int x = 0; x < frame.w; x++) {
            Uint8 want[3] = {0, 0, 0};
            for (const Expected& e : expected) {
                if (e.x == x && e.y == y) {
                    want[0] = e.r;
                    want[1] = e.g;
                    want[2] = e.b;
                }
            }
            EXPECT_TRUE(same_rgb(frame.at(x, y), want)) << x << "," << y;
        }
    }
}

#endif

// The field replayed from the same seed by calling rand() in the order the rule gives: one draw
// per sky pixel, column by column, and for each star one draw for white or not and a second for
// its colour. Every record must match and the generator must end where the replay ends.
TEST_F(StarsTest, FieldIsTheRuleReplayedWithRand) {
    const struct {
        int w, h;
        unsigned seed;
    } cases[] = {{5, 5, 2331279}, {37, 61, 4}, {1280, 720, 99}, {333, 211, 1000003}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        open(c.w, c.h);
        srand(c.seed);
        Stars stars;
        const int after = rand();

        srand(c.seed);
        std::vector<StarStruct> want;
        for (int x = 0; x < gWidth; x++) {
            for (int y = 0; y < bHeight; y++) {
                if (rand() % 1000 != 0) {
                    continue;
                }
                SDL_Color color = colors[COLOR_WHITE];
                if (rand() % 10 == 0) {
                    color = colors[rand() % 10];
                }
                want.push_back(StarStruct{x, y, color});
            }
        }
        EXPECT_EQ(after, rand()) << "the field took another number of draws";
        const std::vector<StarStruct>& got = stars.get_stars();
        ASSERT_EQ(got.size(), want.size());
        size_t coloured = 0;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].x, want[i].x) << "star " << i;
            EXPECT_EQ(got[i].y, want[i].y) << "star " << i;
            EXPECT_TRUE(same_color(got[i].color, want[i].color)) << "star " << i;
            coloured += !same_color(want[i].color, colors[COLOR_WHITE]);
        }
        if (c.w == 1280) {
            EXPECT_GT(coloured, 0u) << "the default field should show coloured stars";
        }
        shut();
    }
}

TEST_F(StarsTest, DefaultFieldIsSparseAboveTheGroundAndFromTheStarColours) {
    open();
    srand(12345);
    Stars stars;
    const std::vector<StarStruct>& field = stars.get_stars();
    EXPECT_GE(field.size(), 600u);
    EXPECT_LE(field.size(), 900u);

    std::set<std::pair<int, int>> pixels;
    for (const StarStruct& star : field) {
        EXPECT_GE(star.x, 0);
        EXPECT_LT(star.x, gWidth);
        EXPECT_GE(star.y, 0);
        EXPECT_LT(star.y, bHeight) << "above the ground line";
        EXPECT_TRUE(pixels.insert({star.x, star.y}).second) << "two stars on one pixel";
        bool fromStarColours = false;
        for (int i = COLOR_WHITE; i <= COLOR_CHARTREUSE; i++) {
            fromStarColours =
                fromStarColours || (star.color.r == colors[i].r && star.color.g == colors[i].g &&
                                    star.color.b == colors[i].b);
        }
        EXPECT_TRUE(fromStarColours) << star.x << "," << star.y;
    }

    // Each star is one point of its own colour on the cleared sky, and nothing else is drawn.
    clear_to(0, 0, 0);
    stars.render();
    Frame frame;
    ASSERT_TRUE(frame.read());
    size_t lit = 0;
    for (int y = 0; y < frame.h; y++) {
        for (int x = 0; x < frame.w; x++) {
            const Uint8* p = frame.at(x, y);
            lit += p[0] || p[1] || p[2];
        }
    }
    EXPECT_EQ(lit, field.size());
    for (const StarStruct& star : field) {
        const Uint8 want[3] = {star.color.r, star.color.g, star.color.b};
        EXPECT_TRUE(same_rgb(frame.at(star.x, star.y), want)) << star.x << "," << star.y;
    }
}

TEST_F(StarsTest, EmptySkiesGiveEmptyFields) {
    const struct {
        int width, height;
        const char* why;
    } cases[] = {
        {0, 720, "no width"},
        {1280, 0, "no height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        open(1280, 720);
        gWidth = c.width;
        gHeight = c.height;
        bHeight = gHeight - gHeight / 5;
        srand(1);
        const int before = rand();
        srand(1);
        {
            Stars stars;
            EXPECT_TRUE(stars.get_stars().empty());
            EXPECT_EQ(rand(), before) << "no draw for an empty sky";
            clear_to(0, 0, 0);
            stars.render();
            Frame frame;
            ASSERT_TRUE(frame.read());
            const Uint8 black[3] = {0, 0, 0};
            EXPECT_TRUE(same_rgb(frame.at(0, 0), black));
        }
        shut();
    }
}

}  // namespace
}  // namespace scenery
