// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The baker is reproducible: two fresh bakes give byte-identical files, and they match what
// the build baked for the game.
#include <gtest/gtest.h>

#include <string>

#include "asset_helpers.h"
#include "test_env.h"

namespace {

// Each path is read from both scratch bakes and from the game's data folder.
const char* BAKED[] = {
    "gfx/abutton.png",       "gfx/face1.png",           "gfx/pipe-top.png",
    "gfx/pipe-body.png",     "gfx/ground1.png",         "gfx/clouds.png",
    "gfx/buildings-day.png", "gfx/buildings-night.png", "gfx/bushes-day.png",
    "gfx/bushes-night.png",  "sfx/sound_punch.ogg",     "sfx/sound_flap.ogg",
    "sfx/sound_score.ogg",   "music/silly-fun.ogg",
};

}  // namespace

#ifdef BAKE_ASSETS_BINARY
// Bakes twice into separate folders, then compares each file three ways.
TEST(Bake, TwoBakesGiveTheSameBytes) {
    testenv::ScratchDir scratch(false);
    int status = -1;
    for (const char* dir : {"one", "two"}) {
        std::string out = testenv::run_command(
            std::string(BAKE_ASSETS_BINARY) + " " + scratch.file(dir) + " 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
    }
    for (const char* file : BAKED) {
        SCOPED_TRACE(file);
        std::string one = testenv::read_file(scratch.file(std::string("one/") + file));
        std::string two = testenv::read_file(scratch.file(std::string("two/") + file));
        std::string built = testenv::read_file(assets::data_path(file));
        // Two empty files would pass both equality checks, so an empty first bake fails here
        // before they run.
        ASSERT_FALSE(one.empty());
        EXPECT_TRUE(one == two) << "two bakes differ";
        EXPECT_TRUE(one == built) << "the build's data/ is not what the baker makes";
    }
}
#else
// Without a baker the test still appears, reported as skipped.
TEST(Bake, TwoBakesGiveTheSameBytes) {
    GTEST_SKIP() << "this build uses assets baked elsewhere and has no baker of its own";
}
#endif
