// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Window sizes far from the default: a window one pixel wide, one narrower than anything the
// scenery is laid out for, and ones far larger than any screen. Each is followed by a few
// hundred frames of play with flaps; under the sanitizer build any read outside a list fails.
#include <gtest/gtest.h>

#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using testenv::Game;

struct Size {
    int w;
    int h;
};

void PrintTo(const Size& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class HostileSize : public ::testing::TestWithParam<Size> {};

TEST_P(HostileSize, PlaysOnWithoutCrashing) {
    const Size size = GetParam();
    Game game(31);
    ASSERT_TRUE(game.ok());
    game.frames(5);
    for (bool playing : {false, true}) {  // on the intro, then on the playing screen
        SCOPED_TRACE(playing ? "playing" : "intro");
        if (playing) {
            scenario::start_play(game);
        }
        game.push_resize(size.w, size.h);
        game.frame();
        ASSERT_EQ(gWidth, size.w);
        ASSERT_EQ(gHeight, size.h);
        ASSERT_EQ(bHeight, size.h - size.h / 5);
        ASSERT_NE(gFace, nullptr);
        for (int i = 0; i < 300; i++) {
            if (i % 12 == 0) {
                scenario::flap(game);
            }
            game.frame();
            ASSERT_FALSE(gQuit);
        }
        // R re-makes everything at this size again.
        game.tap_key(SDLK_r);
        game.frames(30);
        EXPECT_EQ(gWidth, size.w);
    }
    // And back to the default size, still playing.
    game.push_resize(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
    game.frames(60);
    EXPECT_EQ(currentScreen, SCREEN_MAIN);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HostileSize,
                         ::testing::Values(Size{1, 1}, Size{1, 62}, Size{1, 63}, Size{7, 7},
                                           Size{62, 62}, Size{3840, 2160}, Size{8000, 8000}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
