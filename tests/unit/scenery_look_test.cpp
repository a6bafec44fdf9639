// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// What the layers put on screen by day and by night, what they say when a sheet is missing,
// and windows from one pixel to very large.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "ground.h"
#include "scenery_fixture.h"
#include "stars.h"

namespace scenery {
namespace {

using SceneryLookTest = SceneryTest;

// Tallies from check_cell for one cell. A cell with no opaque pixels leaves opaque at zero, which
// the caller rejects. differFromOther shows that the other time of day's sheet really differs
// under the checked pixels, so the matches cannot come from the wrong sheet.
struct CellCheck {
    int opaque = 0;           // opaque sheet pixels looked at
    int matches = 0;          // of those, drawn exactly in the sheet's colour
    int differFromOther = 0;  // of those, where the other sheet has another colour
};

// Compares the window under `dest` with the `clip` cell of `sheet` drawn `scale` times its size,
// pixel for pixel: every screen pixel of an opaque sheet pixel must carry its colour exactly,
// which only nearest-neighbour scaling gives.
CellCheck check_cell(const Frame& frame, const SDL_Rect& dest, const SDL_Rect& clip, int scale,
                     const Picture& sheet, const Picture& other) {
    CellCheck out;
    for (int v = 0; v < clip.h; v++) {
        for (int u = 0; u < clip.w; u++) {
            const Uint8* src = sheet.at(clip.x + u, clip.y + v);
            // Only fully opaque sheet pixels are checked: a translucent one is blended with
            // whatever lies under it, so its screen colour cannot be compared exactly.
            if (src[3] != 255) {
                continue;
            }
            const Uint8* alt = other.at(clip.x + u, clip.y + v);
            // all stays true only if every one of the scale by scale screen pixels copied from
            // this sheet pixel carries its RGB; for scale 2, sheet pixel (u, v) covers x from
            // dest.x + 2u to dest.x + 2u + 1, and likewise in y.
            bool all = true;
            for (int dy = 0; dy < scale; dy++) {
                for (int dx = 0; dx < scale; dx++) {
                    const int x = dest.x + u * scale + dx;
                    const int y = dest.y + v * scale + dy;
                    all = all && same_rgb(frame.at(x, y), src);
                }
            }
            out.opaque++;
            out.matches += all;
            // Counted over the same opaque pixels and by RGB only; the other sheet's alpha is not
            // looked at.
            out.differFromOther += !same_rgb(src, alt);
        }
    }
    return out;
}

// Each layer is checked on its first item only, once by day and once by night, against the sheet
// that the time of day selects.
TEST_F(SceneryLookTest, BuildingsAndBushesDrawFromTheSheetOfTheTimeOfDay) {
    open();
    const struct {
        const char* what;
        const char* daySheet;
        const char* nightSheet;
        int scale;
    } layers[] = {
        {"buildings", "data/gfx/buildings-day.png", "data/gfx/buildings-night.png", 2},
        {"bushes", "data/gfx/bushes-day.png", "data/gfx/bushes-night.png", 1},
    };
    for (const auto& layer : layers) {
        Picture day(layer.daySheet);
        Picture night(layer.nightSheet);
        ASSERT_NE(day.surface, nullptr);
        ASSERT_NE(night.surface, nullptr);
        Buildings buildings;
        Bushes bushes;
        // The scale tells the two layers apart: 2 means the buildings and anything else the
        // bushes. Only the chosen one is initialised and rendered.
        const bool isBuildings = layer.scale == 2;
        ASSERT_TRUE(isBuildings ? buildings.init() : bushes.init());
        for (int time : {TIME_DAY, TIME_NIGHT}) {
            SCOPED_TRACE(std::string(layer.what) + (time == TIME_DAY ? " by day" : " by night"));
            currentTimeOfDay = time;
            // A fresh black frame for each pass, so what the day pass drew cannot satisfy the
            // night checks.
            clear_to(0, 0, 0);
            SDL_Rect dest, clip;
            if (isBuildings) {
                buildings.render();
                const BuildingStruct& b = buildings.get_buildings()[0];
                dest = {b.x, b.y, b.w, b.h};
                clip = b.clip;
            } else {
                bushes.render();
                const BushStruct& b = bushes.get_bushes()[0];
                dest = {b.x, b.y, b.w, b.h};
                clip = b.clip;
            }
            // Confirms the scale the check assumes; with another enlargement the pixel mapping in
            // check_cell would look in the wrong places.
            ASSERT_EQ(dest.w, clip.w * layer.scale);
            Frame frame;
            ASSERT_TRUE(frame.read());
            const Picture& want = time == TIME_DAY ? day : night;
            const Picture& other = time == TIME_DAY ? night : day;
            const CellCheck check = check_cell(frame, dest, clip, layer.scale, want, other);
            ASSERT_GT(check.opaque, 0);
            ASSERT_GT(check.differFromOther, 0) << "day and night cells look alike";
            EXPECT_EQ(check.matches, check.opaque);
        }
    }
}

// For each sheet in turn: remove it, build the layer that needs it, and expect a failed init with
// nothing laid out and the error lines on stdout.
TEST_F(SceneryLookTest, MissingSheetSaysSoAndLaysNothingOut) {
    struct Attempt {
        bool ok;
        size_t items;
    };
    const struct {
        const char* file;
        const char* message;
        std::function<Attempt()> attempt;
    } cases[] = {
        {"data/gfx/ground1.png", "ERROR:  Could not load ground texture",
         [] {
             Ground g;
             const bool ok = g.init();
             return Attempt{ok, g.get_tiles().size()};
         }},
        {"data/gfx/clouds.png", "ERROR:  Could not create clouds texture",
         [] {
             Clouds c;
             const bool ok = c.init();
             return Attempt{ok, c.get_clouds().size()};
         }},
        {"data/gfx/buildings-day.png", "ERROR:  Could not init buildings (day) texture",
         [] {
             Buildings b;
             const bool ok = b.init();
             return Attempt{ok, b.get_buildings().size()};
         }},
        {"data/gfx/buildings-night.png", "ERROR:  Could not init buildings (night) texture",
         [] {
             Buildings b;
             const bool ok = b.init();
             return Attempt{ok, b.get_buildings().size()};
         }},
        {"data/gfx/bushes-day.png", "ERROR:  Could not load daytime bushes texture",
         [] {
             Bushes b;
             const bool ok = b.init();
             return Attempt{ok, b.get_bushes().size()};
         }},
        {"data/gfx/bushes-night.png", "ERROR:  Could not load nighttime bushes texture",
         [] {
             Bushes b;
             const bool ok = b.init();
             return Attempt{ok, b.get_bushes().size()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open();
        // The file's bytes are kept so it can be written back at the end of the case; an empty
        // read would leave nothing to restore, hence the assertion.
        const std::string saved = testenv::read_file(c.file);
        ASSERT_FALSE(saved.empty());
        ASSERT_EQ(std::remove(c.file), 0);

        // The messages are printed to stdout, which is captured around the init call only.
        testing::internal::CaptureStdout();
        const Attempt result = c.attempt();
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.items, 0u);
        // The loader's own cause first, naming the file, then the layer's one line.
        const size_t cause = out.find(c.file);
        // Matched together with its newline, so a longer line that merely starts with the message
        // does not count.
        const size_t line = out.find(std::string(c.message) + "\n");
        EXPECT_NE(cause, std::string::npos) << out;
        EXPECT_NE(line, std::string::npos) << out;
        EXPECT_LT(cause, line) << out;
        EXPECT_EQ(out.substr(out.size() - std::string(c.message).size() - 1),
                  std::string(c.message) + "\n")
            << "the layer's line comes last:\n"
            << out;

        // Restored before shut, so the following cases, which each remove another sheet, find this
        // one in place.
        testenv::write_file(c.file, saved);
        shut();  // checks that the sheet loaded before the missing one was given back
    }
}

// At each window size, by day and by night, every layer must initialise, keep its counts, and keep
// its clouds inside their band for 700 steps.
TEST_F(SceneryLookTest, EveryWindowSizeLaysOutAndRuns) {
    const struct {
        int width, height;
        const char* why;
    } cases[] = {
        {1, 1, "one pixel"},
        {1, 720, "one column"},
        {1280, 1, "one row"},
        {5, 5, "tiny"},
        {300, 62, "ground line at 50: clouds have no room"},
        {300, 40, "ground line at 32: negative room for clouds"},
        {0, 0, "nothing at all"},
        {8000, 8000, "very large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // open caps the real window at 2048 pixels a side but leaves gWidth and gHeight as given.
        // The 8000 case therefore lays out for 8000 pixels on a smaller window, and the 0 case
        // gets a one-pixel window.
        open(c.width, c.height);
        for (int time : {TIME_DAY, TIME_NIGHT}) {
            currentTimeOfDay = time;
            Ground ground;
            Clouds clouds;
            Buildings buildings;
            Bushes bushes;
            ASSERT_TRUE(ground.init());
            ASSERT_TRUE(clouds.init());
            ASSERT_TRUE(buildings.init());
            ASSERT_TRUE(bushes.init());
            std::unique_ptr<Stars> stars;
            if (time == TIME_NIGHT) {
                // Seeded just before the stars are made, so their positions are the same on every
                // run; each star must lie inside the window width and above the ground line
                // bHeight.
                srand(99);
                stars = std::make_unique<Stars>();
                for (const StarStruct& s : stars->get_stars()) {
                    ASSERT_TRUE(s.x >= 0 && s.x < gWidth && s.y >= 0 && s.y < bHeight);
                }
            }
            const size_t tiles = ground.get_tiles().size();
            const size_t firstRow = buildings.get_buildings().size();
            const size_t hedge = bushes.get_bushes().size();
            // One item more than whole items fit: a 1280 window gives 1280 / 256 + 1 = 6 buildings
            // and 1280 / 128 + 1 = 11 bushes. A zero width still gives one tile, so tiles[0]
            // exists.
            EXPECT_EQ(tiles, static_cast<size_t>(gWidth / ground.get_tiles()[0].w + 1));
            EXPECT_EQ(firstRow, static_cast<size_t>(gWidth / 256 + 1));
            EXPECT_EQ(hedge, static_cast<size_t>(gWidth / 128 + 1));
            for (int i = 0; i < 3; i++) {
                clouds.add_cloud();
            }

            // The band clouds may use, measured from bHeight less 50. With height 62, bHeight = 62
            // - 12 = 50, which gives 0, raised to 1 so that only y 0 passes; with height 40,
            // bHeight = 32 and the band is |32 - 50| = 18 rows.
            const int cloudRoom = std::max(1, std::abs(bHeight - 50));
            for (int step = 0; step < 700; step++) {
                ground.update();
                clouds.update();
                buildings.update();
                bushes.update();
                // Renders on steps 0, 100 and so on up to 600, seven frames in all, so that every
                // layer draws at its moved positions.
                if (step % 100 == 0) {
                    if (stars) {
                        stars->render();
                    }
                    clouds.render();
                    buildings.render();
                    bushes.render();
                    ground.render();
                }
                ASSERT_EQ(ground.get_tiles().size(), tiles);
                // The skyline may thin out as drops go unreplaced, while the ground tiles and
                // bushes keep their counts exactly.
                ASSERT_LE(buildings.get_buildings().size(), firstRow);
                ASSERT_EQ(bushes.get_bushes().size(), hedge);
                for (const CloudStruct& cloud : clouds.get_clouds()) {
                    ASSERT_TRUE(cloud.y >= 0 && cloud.y < cloudRoom) << cloud.y;
                }
            }
        }
        shut();
    }
}

}  // namespace
}  // namespace scenery
