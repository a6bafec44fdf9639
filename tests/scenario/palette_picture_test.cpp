// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A palette picture as the first picture the game loads (the A button). Render targets are made
// in the format of that first picture, and no target can be made in a palette format: the score
// board and the clouds, both drawn through targets, must still draw as with the game's own
// picture.
#include <gtest/gtest.h>

#include <vector>

#include "menu.h"
#include "png_fixtures.h"
#include "render.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using testenv::Frame;
using testenv::Game;
using testenv::GameOptions;
using testenv::ScratchDir;

// Every tenth frame of a game left to fall: the clouds from the start, the board once the face
// has hit the ground.
std::vector<std::vector<Uint8>> frames_of_a_fall(bool paletteButton) {
    GameOptions options;
    options.seed = 7;
    options.timeOfDay = TIME_DAY;
    if (paletteButton) {
        options.prepare = [](ScratchDir& dir) {
            testenv::write_file(dir.file("data/gfx/abutton.png"),
                                testenv::palette_png(34, 34, 200, 30, 30, 255));
        };
    }
    std::vector<std::vector<Uint8>> frames;
    Game game(options);
    EXPECT_TRUE(game.ok());
    if (!game.ok()) {
        return frames;
    }
    scenario::start_play(game);
    for (int i = 0; i < 300; i++) {
        game.frame();
        if (i % 10 == 0) {
            render();
            Frame frame;
            EXPECT_TRUE(frame.read());
            frames.push_back(frame.bytes);
        }
    }
    EXPECT_TRUE(gMenu && gMenu->is_present() && gMenu->is_static()) << "the board is not in";
    return frames;
}

TEST(PalettePicture, FirstPictureInAPaletteDrawsEveryFrameAsBefore) {
    const std::vector<std::vector<Uint8>> own = frames_of_a_fall(false);
    const std::vector<std::vector<Uint8>> palette = frames_of_a_fall(true);
    ASSERT_EQ(own.size(), palette.size());
    for (size_t i = 0; i < own.size(); i++) {
        EXPECT_TRUE(own[i] == palette[i]) << "frame " << 10 * i;
    }
}

}  // namespace
