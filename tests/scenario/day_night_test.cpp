// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Day and night across a reset: the one draw that may flip the time of day, the stars made when
// it turns night and gone when it turns day, and every layer dressed for the new time: the sky,
// the ground's tint and fill, the clouds' tint, and the sheets the skyline and the hedge are
// drawn from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "ground.h"
#include "render.h"
#include "scenario_support.h"
#include "stars.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

using testenv::Frame;
using testenv::Game;
using testenv::Picture;

// A seed whose first draw flips the time of day at a reset (its two lowest bits both 0), or not.
unsigned seed_whose_first_draw(bool flips) {
    for (unsigned seed = 1;; seed++) {
        srand(seed);
        if (((rand() & 3) == 0) == flips) {
            return seed;
        }
    }
}

// Of the opaque pixels in the first `rows` rows of a sheet cell drawn `scale` times its size with
// its top-left corner at (x, y), how many the frame shows in exactly their colour (the top-left
// screen pixel of each).
struct CellMatch {
    int opaque = 0;
    int exact = 0;
};
CellMatch match_cell(const Frame& frame, int x, int y, const SDL_Rect& clip, int scale, int rows,
                     const Picture& sheet) {
    CellMatch m;
    for (int v = 0; v < rows; v++) {
        for (int u = 0; u < clip.w; u++) {
            const Uint8* src = sheet.at(clip.x + u, clip.y + v);
            const int sx = x + u * scale;
            const int sy = y + v * scale;
            if (src[3] != 255 || sx < 0 || sx >= frame.w || sy < 0 || sy >= frame.h) {
                continue;  // see-through, or scrolled off the window
            }
            m.opaque++;
            m.exact += testenv::same_rgb(frame.at(sx, sy), src);
        }
    }
    return m;
}

struct Flip {
    int from;
    bool flips;
    int to;
    const char* name;
};

void PrintTo(const Flip& f, std::ostream* os) {
    *os << f.name;
}

class ResetTimeOfDay : public ::testing::TestWithParam<Flip> {};

TEST_P(ResetTimeOfDay, EveryLayerFollowsTheTimeTheResetDrew) {
    const Flip& c = GetParam();
    Game game(31, c.from);
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(gStars != nullptr, c.from == TIME_NIGHT);
    scenario::start_play(game);  // the playing screen: no intro panel over the sky
    const std::vector<StarStruct> oldField =
        gStars ? gStars->get_stars() : std::vector<StarStruct>();

    srand(seed_whose_first_draw(c.flips));
    game.tap_key(SDLK_r);
    game.frame();
    ASSERT_EQ(currentScreen, SCREEN_MAIN);
    EXPECT_EQ(currentTimeOfDay, c.to);
    const bool night = c.to == TIME_NIGHT;

    // Stars exist exactly at night; a night that stays night gets a new field.
    ASSERT_EQ(gStars != nullptr, night);
    if (night) {
        const std::vector<StarStruct>& field = gStars->get_stars();
        EXPECT_GT(field.size(), 600u);
        EXPECT_LT(field.size(), 900u);
        if (!oldField.empty()) {
            bool same = field.size() == oldField.size();
            for (size_t i = 0; same && i < field.size(); i++) {
                same = field[i].x == oldField[i].x && field[i].y == oldField[i].y;
            }
            EXPECT_FALSE(same) << "the stars of the last game came back";
        }
    }

    // The ground: tinted with the night sky, filled with the night ground colour.
    const SDL_Color tint = night ? colors[COLOR_SKY_NIGHT] : colors[COLOR_WHITE];
    const SDL_Color fill = night ? colors[COLOR_GROUND_NIGHT] : colors[COLOR_GROUND_DAY];
    Uint8 r = 0, g = 0, b = 0;
    gGround->get_texture()->get_color_mod(&r, &g, &b);
    EXPECT_EQ(r, tint.r);
    EXPECT_EQ(g, tint.g);
    EXPECT_EQ(b, tint.b);
    EXPECT_EQ(gGround->get_fill_color().r, fill.r);
    EXPECT_EQ(gGround->get_fill_color().g, fill.g);
    EXPECT_EQ(gGround->get_fill_color().b, fill.b);

    // The frame: the sky's colour, and the skyline and the hedge from the sheets of the time.
    render();
    Frame frame;
    ASSERT_TRUE(frame.read());
    const auto is_star = [](int x, int y) {
        for (const StarStruct& s : gStars ? gStars->get_stars() : std::vector<StarStruct>()) {
            if (s.x == x && s.y == y) {
                return true;
            }
        }
        return false;
    };
    int skyX = gWidth - 1;
    while (is_star(skyX, 0)) {
        skyX--;
    }
    const SDL_Color sky = night ? colors[COLOR_SKY_NIGHT] : colors[COLOR_SKY_DAY];
    const Uint8 skyRgb[3] = {sky.r, sky.g, sky.b};
    EXPECT_TRUE(testenv::same_rgb(frame.at(skyX, 0), skyRgb)) << "sky at " << skyX << ", 0";

    const struct {
        const char* what;
        const char* sheetOfTheTime;
        const char* otherSheet;
        SDL_Rect dest;
        SDL_Rect clip;
        int rows;  // the rows no other layer covers
    } layers[] = {
        {"building", night ? "data/gfx/buildings-night.png" : "data/gfx/buildings-day.png",
         night ? "data/gfx/buildings-day.png" : "data/gfx/buildings-night.png",
         SDL_Rect{gBuildings->get_buildings()[0].x, gBuildings->get_buildings()[0].y,
                  gBuildings->get_buildings()[0].w, gBuildings->get_buildings()[0].h},
         gBuildings->get_buildings()[0].clip, gBuildings->get_buildings()[0].clip.h / 2},
        {"bush", night ? "data/gfx/bushes-night.png" : "data/gfx/bushes-day.png",
         night ? "data/gfx/bushes-day.png" : "data/gfx/bushes-night.png",
         SDL_Rect{gBushes->get_bushes()[0].x, gBushes->get_bushes()[0].y,
                  gBushes->get_bushes()[0].w, gBushes->get_bushes()[0].h},
         gBushes->get_bushes()[0].clip, gBushes->get_bushes()[0].clip.h},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.what);
        const Picture right(layer.sheetOfTheTime);
        const Picture other(layer.otherSheet);
        ASSERT_NE(right.surface, nullptr);
        ASSERT_NE(other.surface, nullptr);
        const int scale = layer.dest.w / layer.clip.w;
        const CellMatch m =
            match_cell(frame, layer.dest.x, layer.dest.y, layer.clip, scale, layer.rows, right);
        ASSERT_GT(m.opaque, 0);
        EXPECT_EQ(m.exact, m.opaque);
        const CellMatch wrong =
            match_cell(frame, layer.dest.x, layer.dest.y, layer.clip, scale, layer.rows, other);
        EXPECT_LT(wrong.exact, wrong.opaque) << "day and night cells look alike";
    }

    // A cloud that comes now is tinted for the time.
    gClouds->add_cloud();
    ASSERT_FALSE(gClouds->get_clouds().empty());
    ASSERT_EQ(SDL_GetTextureColorMod(gClouds->get_clouds().back().texture, &r, &g, &b), 0);
    const Uint8 cloudTint[3] = {night ? Uint8{59} : Uint8{255}, night ? Uint8{44} : Uint8{255},
                                night ? Uint8{152} : Uint8{255}};
    const Uint8 got[3] = {r, g, b};
    EXPECT_TRUE(testenv::same_rgb(got, cloudTint)) << int{r} << ", " << int{g} << ", " << int{b};
}

INSTANTIATE_TEST_SUITE_P(Draws, ResetTimeOfDay,
                         ::testing::Values(Flip{TIME_DAY, true, TIME_NIGHT, "DayTurnsNight"},
                                           Flip{TIME_NIGHT, true, TIME_DAY, "NightTurnsDay"},
                                           Flip{TIME_DAY, false, TIME_DAY, "DayStaysDay"},
                                           Flip{TIME_NIGHT, false, TIME_NIGHT, "NightStaysNight"}),
                         [](const ::testing::TestParamInfo<Flip>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
