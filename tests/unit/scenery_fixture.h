// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A headless renderer, the baked assets in a scratch folder and the palette, for the scenery
// layers; plus the random sequence helpers that make their draws checkable one by one.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "init.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace scenery {

// The first n values that srand(seed) gives; the generator is seeded again afterwards, so the
// code under test sees the same values from the first one on.
inline std::vector<int> rand_values(unsigned seed, size_t n) {
    srand(seed);
    std::vector<int> values(n);
    for (int& v : values) {
        v = rand();
    }
    srand(seed);
    return values;
}

using testenv::Frame;
using testenv::Picture;
using testenv::same_rgb;

class SceneryTest : public ::testing::Test {
protected:
    // Sets the window geometry the way the size-change handling does and brings up SDL with a
    // real (software) renderer. The window itself is capped: the layers lay themselves out from
    // gWidth and bHeight, and a giant framebuffer would only cost memory.
    void open(int width = DEFAULT_SCREEN_WIDTH, int height = DEFAULT_SCREEN_HEIGHT) {
        shut();
        testenv::reset_globals();
        gWidth = width;
        gHeight = height;
        bHeight = gHeight - gHeight / 5;
        ASSERT_TRUE(testenv::open_video(std::clamp(width, 1, 2048), std::clamp(height, 1, 2048)))
            << SDL_GetError();
        init_colors();
        texturesAtStart = live_sdl_textures();
        opened = true;
    }

    // The caller deletes its layers first; every SDL texture they made must be gone by then.
    void shut() {
        if (!opened) {
            return;
        }
        EXPECT_EQ(live_sdl_textures(), texturesAtStart) << "SDL textures left behind";
        testenv::close_video();
        testenv::reset_globals();
        opened = false;
    }

    void TearDown() override { shut(); }

    void clear_to(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(gRenderer, r, g, b, 255);
        SDL_RenderClear(gRenderer);
    }

    testenv::ScratchDir scratch;
    int texturesAtStart = 0;
    bool opened = false;
};

}  // namespace scenery
