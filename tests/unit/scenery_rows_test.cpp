// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The ground strip, the skyline and the hedge: layout from the window size, scrolling speeds,
// the drop past the left edge (tested before the move) and the replacements with their draws.
#include <memory>

#include "buildings.h"
#include "bushes.h"
#include "ground.h"
#include "scenery_fixture.h"

namespace scenery {
namespace {

using GroundTest = SceneryTest;
using BuildingsTest = SceneryTest;
using BushesTest = SceneryTest;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void; a failed init is recorded and the ground is still returned.
std::unique_ptr<Ground> make_ground() {
    auto ground = std::make_unique<Ground>();
    EXPECT_TRUE(ground->init());
    return ground;
}

// Lays the strip out again with its first tile at x0, contiguous as init leaves it.
void shift_strip(Ground& ground, int x0) {
    // Each tile is placed by its own width, so with tiles of width W the strip runs x0, x0 + W, x0
    // + 2W and onward.
    std::vector<SDL_Rect>& tiles = ground.edit_tiles();
    for (size_t i = 0; i < tiles.size(); i++) {
        tiles[i].x = x0 + static_cast<int>(i) * tiles[i].w;
    }
}

// The expected count is width / W + 1. For 3W that is 4 tiles, the last starting on the right
// edge; for 3W - 1 it is 3; and widths below W, 0 included, give one tile.
TEST_F(GroundTest, LaysOutOneTileMoreThanFitsAlongTheGroundLine) {
    open();
    Picture image("data/gfx/ground1.png");
    ASSERT_NE(image.surface, nullptr);
    const int W = image.width();
    const int H = image.height();
    ASSERT_GT(W, 1);

    const struct {
        int width;
        const char* why;
    } cases[] = {
        {DEFAULT_SCREEN_WIDTH, "default window"},
        {3 * W, "exact multiple: the last tile starts on the right edge"},
        {3 * W - 1, "one pixel short of a multiple"},
        {W - 1, "narrower than the image: one tile"},
        {1, "one pixel"},
        {0, "no width"},
        {8000, "very wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Only gWidth changes between cases; bHeight keeps the value open gave it, so every tile
        // is expected on that ground line.
        gWidth = c.width;
        auto ground = make_ground();
        const std::vector<SDL_Rect>& tiles = ground->get_tiles();
        ASSERT_EQ(tiles.size(), static_cast<size_t>(c.width / W + 1));
        for (size_t i = 0; i < tiles.size(); i++) {
            EXPECT_EQ(tiles[i].x, static_cast<int>(i) * W);
            EXPECT_EQ(tiles[i].y, bHeight);
            EXPECT_EQ(tiles[i].w, W);
            EXPECT_EQ(tiles[i].h, H);
        }
        // The strip reaches the right edge or beyond.
        EXPECT_GE(tiles.back().x + W, c.width);
    }
}

// Whether the first tile goes to the back depends on where it ends after this step's move: it goes
// only once it is left of -W.
TEST_F(GroundTest, TileGoesToTheBackOnlyOncePastMinusItsWidth) {
    open();
    const struct {
        int speed;
        int afterMove;  // x of the first tile after this step's move, relative to -W
        bool toBack;
        const char* why;
    } cases[] = {
        {4, 0, false, "exactly -W stays"},
        {4, -1, true, "-W - 1 goes to the back"},
        {4, -4, true, "well past"},
        {1, -1, true, "slow world"},
        {0, 1, false, "stopped world: nothing moves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        gMoveSpeed = c.speed;
        auto ground = make_ground();
        const int W = ground->get_texture()->get_width();
        const int H = ground->get_texture()->get_height();
        const int n = static_cast<int>(ground->get_tiles().size());
        ASSERT_GE(n, 2);
        // Placed so the update's move lands the tile at -W + afterMove. With speed 4 and afterMove
        // -1, x0 = -W + 3 and the move leaves it at -W - 1, so it goes to the back; with speed 0,
        // afterMove 1 keeps it at -W + 1.
        const int x0 = -W + c.afterMove + c.speed;
        shift_strip(*ground, x0);
        ground->edit_tiles()[0].y = 0;  // the trip to the back restores the shape

        ground->update();

        const std::vector<SDL_Rect>& tiles = ground->get_tiles();
        ASSERT_EQ(tiles.size(), static_cast<size_t>(n));
        if (c.toBack) {
            for (int i = 0; i < n - 1; i++) {
                // After the first tile goes to the back, every other tile shifts down one index:
                // tiles[i] is the old tile i + 1, moved by speed from x0 + (i + 1) * W.
                EXPECT_EQ(tiles[i].x, x0 + (i + 1) * W - c.speed) << "tile " << i;
            }
            const SDL_Rect& back = tiles.back();
            // The old first tile reappears n widths on from its moved position, which is exactly
            // one width past the old last tile.
            EXPECT_EQ(back.x, x0 - c.speed + n * W);
            EXPECT_EQ(back.x, tiles[n - 2].x + W) << "the strip stays seamless";
            EXPECT_EQ(back.y, bHeight);
            EXPECT_EQ(back.w, W);
            EXPECT_EQ(back.h, H);
        } else {
            for (int i = 0; i < n; i++) {
                EXPECT_EQ(tiles[i].x, x0 + i * W - c.speed) << "tile " << i;
            }
            EXPECT_EQ(tiles[0].y, 0) << "a tile that stays is not touched";
        }
    }
}

// Over 3000 steps, at speeds that may or may not divide the width, the first tile stays within
// [-W, 0] and each tile starts where its left neighbour ends.
TEST_F(GroundTest, StripStaysSeamlessForLong) {
    open();
    const int speeds[] = {4, 7, 1};
    for (int speed : speeds) {
        SCOPED_TRACE(speed);
        gMoveSpeed = speed;
        auto ground = make_ground();
        const int W = ground->get_texture()->get_width();
        const size_t n = ground->get_tiles().size();
        for (int step = 0; step < 3000; step++) {
            ground->update();
            const std::vector<SDL_Rect>& tiles = ground->get_tiles();
            ASSERT_EQ(tiles.size(), n);
            ASSERT_GE(tiles[0].x, -W);
            ASSERT_LE(tiles[0].x, 0);
            for (size_t i = 1; i < n; i++) {
                ASSERT_EQ(tiles[i].x, tiles[i - 1].x + W) << "step " << step;
            }
        }
    }
}

// With one tile the model is plain: each step moves it by gMoveSpeed and, once it is left of -W,
// puts it back by one width, since n * W = W for a strip of one tile.
TEST_F(GroundTest, SingleTileOfANarrowWindowReentersByItsWidth) {
    open();
    Picture image("data/gfx/ground1.png");
    ASSERT_NE(image.surface, nullptr);
    const int W = image.width();
    gWidth = W - 1;
    auto ground = make_ground();
    ASSERT_EQ(ground->get_tiles().size(), 1u);
    int x = 0;
    int jumps = 0;
    for (int step = 0; step < 3 * W; step++) {
        ground->update();
        x -= gMoveSpeed;
        if (x < -W) {
            x += W;
            jumps++;
        }
        ASSERT_EQ(ground->get_tiles()[0].x, x) << "step " << step;
    }
    EXPECT_GE(jumps, 2);
}

// The day tint leaves the image's colours as they are; the night tint and both fill colours are
// the values the ground must report and must draw below its strip.
TEST_F(GroundTest, NightTintsTheImageAndDarkensTheFill) {
    const struct {
        int time;
        Uint8 tint[3];
        Uint8 fill[3];
    } cases[] = {
        {TIME_DAY, {255, 255, 255}, {210, 180, 140}},
        {TIME_NIGHT, {59, 89, 152}, {146, 127, 112}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        open();
        currentTimeOfDay = c.time;
        {
            auto ground = make_ground();
            Uint8 r = 0, g = 0, b = 0;
            ground->get_texture()->get_color_mod(&r, &g, &b);
            EXPECT_EQ(r, c.tint[0]);
            EXPECT_EQ(g, c.tint[1]);
            EXPECT_EQ(b, c.tint[2]);
            const SDL_Color fill = ground->get_fill_color();
            EXPECT_EQ(fill.r, c.fill[0]);
            EXPECT_EQ(fill.g, c.fill[1]);
            EXPECT_EQ(fill.b, c.fill[2]);

            clear_to(0, 0, 0);
            ground->render();
            Frame frame;
            ASSERT_TRUE(frame.read());
            // The first row under the strip is bHeight plus the tile height. It must lie inside
            // the window, because the fill is checked on this row and on the bottom one, at the
            // left, middle and right.
            const int belowStrip = bHeight + ground->get_texture()->get_height();
            ASSERT_LT(belowStrip, gHeight);
            for (int y : {belowStrip, gHeight - 1}) {
                for (int x : {0, gWidth / 2, gWidth - 1}) {
                    EXPECT_TRUE(same_rgb(frame.at(x, y), c.fill)) << x << "," << y;
                }
            }
            const Uint8 black[3] = {0, 0, 0};
            EXPECT_TRUE(same_rgb(frame.at(0, bHeight - 1), black))
                << "nothing is drawn above the ground line";
        }
        // The ground lives in the inner block, so its texture is gone before shut counts the live
        // textures.
        shut();
    }
}

// ---- Buildings ----

TEST_F(BuildingsTest, FirstRowStandsOnTheGroundLineWithDrawnPictures) {
    // For the default 720-pixel window bHeight is 720 - 144 = 576, so a 128-pixel-high building
    // standing on it starts at y 448; each building is its 128 by 64 sheet cell drawn at twice its
    // size.
    open();
    const struct {
        int width;
        const char* why;
    } cases[] = {
        {DEFAULT_SCREEN_WIDTH, "default window: 6 at y 448"},
        {255, "narrower than a building: one at x 0"},
        {256, "exactly one building wide: the second starts on the edge"},
        {1, "one pixel"},
        {8000, "very wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        gWidth = c.width;
        const size_t n = static_cast<size_t>(c.width / 256 + 1);
        // rand_values gives the draws init will make and then reseeds, so draws[i] picks building
        // i's cell, one of three stacked rows at y 0, 64 or 128 of the sheet.
        const std::vector<int> draws = rand_values(7, n + 1);
        Buildings buildings;
        ASSERT_TRUE(buildings.init());
        const std::vector<BuildingStruct>& row = buildings.get_buildings();
        ASSERT_EQ(row.size(), n);
        for (size_t i = 0; i < n; i++) {
            EXPECT_EQ(row[i].x, static_cast<int>(i) * 256);
            EXPECT_EQ(row[i].y, 448);
            EXPECT_EQ(row[i].w, 256);
            EXPECT_EQ(row[i].h, 128);
            const SDL_Rect cell{0, 64 * (draws[i] % 3), 128, 64};
            EXPECT_TRUE(SDL_RectEquals(&row[i].clip, &cell)) << "building " << i;
        }
        // The value after the n expected draws is what rand gives next only if init drew exactly n
        // times.
        EXPECT_EQ(rand(), draws[n]) << "one draw per building";
    }
}

// Seeds whose draw after the first row of six decides for and against a replacement.
unsigned seed_for_replacement(bool replace) {
    // Tries seeds from 1 upward until the seventh draw, the first after six buildings are laid
    // out, lands on the wanted side: a remainder of 1 or 2 by 3 means a replacement, 0 means none.
    for (unsigned seed = 1;; seed++) {
        const std::vector<int> draws = rand_values(seed, 7);
        if ((draws[6] % 3 > 0) == replace) {
            return seed;
        }
    }
}

TEST_F(BuildingsTest, FirstDropInStep514LeavesA257PixelGap) {
    open();
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced" : "not replaced");
        const unsigned seed = seed_for_replacement(replace);
        const std::vector<int> draws = rand_values(seed, 9);
        Buildings buildings;
        ASSERT_TRUE(buildings.init());
        ASSERT_EQ(buildings.get_buildings().size(), 6u);

        // The buildings drift one pixel a step, so the first one starts step 513 at -512, not yet
        // past the drop line, and ends it at -513; the last one, which started at 1280, is at 1280
        // - 513 = 767.
        for (int step = 1; step <= 513; step++) {
            buildings.update();
        }
        // Started step 513 at exactly -512: moved once more.
        ASSERT_EQ(buildings.get_buildings().size(), 6u);
        EXPECT_EQ(buildings.get_buildings()[0].x, -513);
        EXPECT_EQ(buildings.get_buildings()[5].x, 767);

        // Step 514 begins with the first building at -513 and drops it before moving; the others
        // move once more, so the old second is at 256 - 514 and the old sixth at 1280 - 514 = 766.
        buildings.update();  // step 514
        const std::vector<BuildingStruct>& row = buildings.get_buildings();
        ASSERT_EQ(row.size(), replace ? 6u : 5u);
        EXPECT_EQ(row[0].x, 256 - 514);
        EXPECT_EQ(row[4].x, 766);
        if (replace) {
            // The replacement starts at gWidth and is moved in the same step, to 1280 - 1 = 1279,
            // leaving 1279 - (766 + 256) = 257 pixels.
            EXPECT_EQ(row[5].x, 1279);
            EXPECT_EQ(row[5].y, 448);
            EXPECT_EQ(row[5].x - (row[4].x + row[4].w), 257);
            const SDL_Rect cell{0, 64 * (draws[7] % 3), 128, 64};
            EXPECT_TRUE(SDL_RectEquals(&row[5].clip, &cell));
            EXPECT_EQ(rand(), draws[8]) << "decision and picture: two draws";
        } else {
            EXPECT_EQ(rand(), draws[7]) << "only the decision was drawn";
        }
    }
}

// Any positive speed moves the skyline one pixel a step, so ten updates take each building 10
// pixels left; a zero or negative speed leaves it where init laid it.
TEST_F(BuildingsTest, DriftOnePixelWhateverTheSpeedAndStopAtZero) {
    open();
    const struct {
        int speed;
        int step;
    } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {2, 1}, {4, 1}, {50, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        gMoveSpeed = c.speed;
        Buildings buildings;
        ASSERT_TRUE(buildings.init());
        for (int i = 0; i < 10; i++) {
            buildings.update();
        }
        const std::vector<BuildingStruct>& row = buildings.get_buildings();
        for (size_t i = 0; i < row.size(); i++) {
            EXPECT_EQ(row[i].x, static_cast<int>(i) * 256 - 10 * c.step);
        }
    }
}

TEST_F(BuildingsTest, StoppedWorldStillDropsAndCanEmptyTheRow) {
    open();
    gMoveSpeed = 0;
    const unsigned seed = seed_for_replacement(true);
    const std::vector<int> draws = rand_values(seed, 9);
    Buildings buildings;
    ASSERT_TRUE(buildings.init());
    // Left of -512 while the world is stopped: the update still drops it, and the seed makes the
    // decision draw call for a replacement.
    buildings.edit_buildings()[0].x = -513;
    buildings.update();
    const std::vector<BuildingStruct>& row = buildings.get_buildings();
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0].x, 256) << "the others stand still";
    // Its cell comes from the second draw after the six of init, and the next value shows that no
    // third draw was made.
    EXPECT_EQ(row[5].x, gWidth) << "the replacement does not move either";
    const SDL_Rect cell{0, 64 * (draws[7] % 3), 128, 64};
    EXPECT_TRUE(SDL_RectEquals(&row[5].clip, &cell));
    EXPECT_EQ(rand(), draws[8]);

    // Everyone past the edge at once: each drop draws once, replacements are walked too.
    for (BuildingStruct& b : buildings.edit_buildings()) {
        b.x = -1000;
    }
    // Every building is put past the edge again before each update, so each update drops the whole
    // row and only the drawn replacements survive; the 200 rounds bound the loop.
    for (int i = 0; i < 200 && !buildings.get_buildings().empty(); i++) {
        for (BuildingStruct& b : buildings.edit_buildings()) {
            b.x = -1000;
        }
        buildings.update();
    }
    EXPECT_TRUE(buildings.get_buildings().empty()) << "the skyline thins out";
    buildings.update();
    buildings.render();
    EXPECT_TRUE(buildings.get_buildings().empty());
}

// ---- Bushes ----

TEST_F(BushesTest, FirstRowOfElevenAtY512WithDrawnPictures) {
    open();
    const struct {
        int width;
        const char* why;
    } cases[] = {
        {DEFAULT_SCREEN_WIDTH, "default window: 11 at y 512"},
        {127, "narrower than a bush: one"},
        {1, "one pixel"},
        {8000, "very wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        gWidth = c.width;
        const size_t n = static_cast<size_t>(c.width / 128 + 1);
        const std::vector<int> draws = rand_values(11, n + 1);
        Bushes bushes;
        ASSERT_TRUE(bushes.init());
        const std::vector<BushStruct>& row = bushes.get_bushes();
        ASSERT_EQ(row.size(), n);
        for (size_t i = 0; i < n; i++) {
            EXPECT_EQ(row[i].x, static_cast<int>(i) * 128);
            EXPECT_EQ(row[i].y, 512);
            EXPECT_EQ(row[i].w, 128);
            EXPECT_EQ(row[i].h, 64);
            const SDL_Rect cell{0, 64 * (draws[i] % 3), 128, 64};
            EXPECT_TRUE(SDL_RectEquals(&row[i].clip, &cell)) << "bush " << i;
        }
        EXPECT_EQ(rand(), draws[n]);
    }
}

TEST_F(BushesTest, FirstDropInStep66LeavesATwoPixelGapAndTheHedgeNeverThins) {
    open();
    // Thirteen values: eleven for the bushes of init, one for the replacement's cell, and one to
    // show that nothing more was drawn.
    const std::vector<int> draws = rand_values(3, 13);
    Bushes bushes;
    ASSERT_TRUE(bushes.init());
    // At the default speed the hedge moves 2 pixels a step: after 65 steps the first bush is at
    // -130 and the last at 1280 - 130 = 1150. Step 65 began at -128, which is not past the drop
    // line.
    for (int step = 1; step <= 65; step++) {
        bushes.update();
    }
    ASSERT_EQ(bushes.get_bushes().size(), 11u);
    EXPECT_EQ(bushes.get_bushes()[0].x, -130);
    EXPECT_EQ(bushes.get_bushes()[10].x, 1150);

    // Step 66 begins at -130 and drops the first bush. The old last bush moves to 1148, and the
    // replacement, placed at 1280 and moved in the same step, lands at 1278, 2 pixels past 1148 +
    // 128.
    bushes.update();  // step 66
    const std::vector<BushStruct>& row = bushes.get_bushes();
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[9].x, 1148);
    EXPECT_EQ(row[10].x, 1278);
    EXPECT_EQ(row[10].y, 512);
    EXPECT_EQ(row[10].x - (row[9].x + row[9].w), 2);
    const SDL_Rect cell{0, 64 * (draws[11] % 3), 128, 64};
    EXPECT_TRUE(SDL_RectEquals(&row[10].clip, &cell));
    EXPECT_EQ(rand(), draws[12]) << "no draw before the drop, one picture for the replacement";

    for (int step = 0; step < 2000; step++) {
        bushes.update();
        ASSERT_EQ(bushes.get_bushes().size(), 11u);
    }
    // Replacements follow each other edge to edge, so the two-pixel gap is carried along the
    // hedge for good: every other neighbour touches.
    const std::vector<BushStruct>& later = bushes.get_bushes();
    int gaps = 0;
    for (size_t i = 1; i < later.size(); i++) {
        const int spacing = later[i].x - later[i - 1].x;
        EXPECT_TRUE(spacing == 128 || spacing == 130) << "bush " << i << ": " << spacing;
        gaps += spacing == 130;
    }
    // Exactly one spacing of 130 remains: the gap opened by the first drop.
    EXPECT_EQ(gaps, 1);
}

// The hedge moves gMoveSpeed / 2 pixels a step by integer division, so 1 gives 0, 3 gives 1 and 9
// gives 4; a negative speed such as -4 leaves it standing.
TEST_F(BushesTest, MoveAtHalfTheWorldSpeed) {
    open();
    const struct {
        int speed;
        int step;
    } cases[] = {{0, 0}, {-4, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        gMoveSpeed = c.speed;
        Bushes bushes;
        ASSERT_TRUE(bushes.init());
        for (int i = 0; i < 10; i++) {
            bushes.update();
        }
        const std::vector<BushStruct>& row = bushes.get_bushes();
        ASSERT_EQ(row.size(), 11u);
        for (size_t i = 0; i < row.size(); i++) {
            EXPECT_EQ(row[i].x, static_cast<int>(i) * 128 - 10 * c.step);
        }
    }
}

TEST_F(BushesTest, BushAtMinus128MovesOnceMoreAndStoppedWorldStillReplaces) {
    open();
    Bushes bushes;
    ASSERT_TRUE(bushes.init());
    // -128 is not past the drop line, so the bush is moved once more, by 2 at the default speed,
    // to -130.
    bushes.edit_bushes()[0].x = -128;
    bushes.update();
    ASSERT_EQ(bushes.get_bushes().size(), 11u);
    EXPECT_EQ(bushes.get_bushes()[0].x, -130);

    // With the world stopped, the bush at -130 is still dropped; the second bush, moved 2 by the
    // first update, now leads at 126.
    gMoveSpeed = 0;
    bushes.update();
    const std::vector<BushStruct>& row = bushes.get_bushes();
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[0].x, 128 - 2) << "the second bush now leads, unmoved";
    EXPECT_EQ(row[10].x, gWidth) << "the replacement stands at the right edge";
}

TEST_F(BushesTest, SingleBushOfANarrowWindowIsReplacedAtTheEdge) {
    open(100, 720);
    Bushes bushes;
    ASSERT_TRUE(bushes.init());
    ASSERT_EQ(bushes.get_bushes().size(), 1u);
    int x = 0;
    int drops = 0;
    for (int step = 0; step < 300; step++) {
        bushes.update();
        // Tested before the move, as in the hedge itself: once the bush is left of -128 the model
        // starts again at the right edge of the 100-pixel window.
        if (x < -128) {
            x = gWidth;  // replaced, then moved by the same walk
            drops++;
        }
        x -= gMoveSpeed / 2;
        ASSERT_EQ(bushes.get_bushes().size(), 1u);
        ASSERT_EQ(bushes.get_bushes()[0].x, x) << "step " << step;
    }
    EXPECT_GE(drops, 2);
}

}  // namespace
}  // namespace scenery
