// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Pictures of every shape the loader lets through, from a single pixel to the size limits, at
// every picture path at once, every pixel half transparent: the game comes up, plays by day and
// by night and draws the intro and the play with a pair of pipes, without reading outside any
// picture.
// Under the sanitizer build a read past a picture's pixels fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "close.h"
#include "face.h"
#include "load.h"
#include "pipes.h"
#include "png_fixtures.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using testenv::Game;

const char* const PICTURE_PATHS[] = {
    "data/gfx/abutton.png",       "data/gfx/face1.png",           "data/gfx/pipe-top.png",
    "data/gfx/pipe-body.png",     "data/gfx/ground1.png",         "data/gfx/clouds.png",
    "data/gfx/buildings-day.png", "data/gfx/buildings-night.png", "data/gfx/bushes-day.png",
    "data/gfx/bushes-night.png",
};

// A w x h RGBA picture whose every pixel is (r, g, b, a). Each row is filtered by difference
// with the pixel to its left, so it is the first pixel and then zeros, which deflate writes as
// a few copies: a picture at the size limits is a few hundred kilobytes and quick to make.
std::string even_png(std::uint32_t w, std::uint32_t h, const std::uint8_t rgba[4]) {
    using testenv::png_detail::BitWriter;
    BitWriter bits;
    bits.bits(1, 1);  // the last block
    bits.bits(1, 2);  // fixed codes
    auto literal = [&bits](std::uint8_t v) {
        if (v < 144) {
            bits.code(0x30 + v, 8);
        } else {
            bits.code(0x190 + (v - 144), 9);
        }
    };
    const std::uint64_t zeros = 4ull * (w - 1);
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint32_t y = 0; y < h; y++) {
        literal(1);  // filter: difference with the left pixel
        s1 = (s1 + 1) % 65521;
        s2 = (s2 + s1) % 65521;
        for (int i = 0; i < 4; i++) {
            literal(rgba[i]);
            s1 = (s1 + rgba[i]) % 65521;
            s2 = (s2 + s1) % 65521;
        }
        // The rest of the row: zeros, copied 258 at a time from the byte before once there is
        // a zero to copy.
        std::uint64_t left = zeros;
        if (left > 0) {
            literal(0);
            left--;
        }
        for (; left >= 258; left -= 258) {
            bits.code(0xC5, 8);  // length 258
            bits.code(0, 5);     // distance 1
        }
        for (; left > 0; left--) {
            literal(0);
        }
        s2 = static_cast<std::uint32_t>((s2 + zeros % 65521 * s1) % 65521);
    }
    bits.code(0, 7);  // end of block
    std::string data = "\x78\x01";
    data += bits.finish();
    testenv::png_detail::put_be32(data, s2 << 16 | s1);
    return testenv::png_detail::png_with_data(w, h, testenv::png_detail::RGBA, {}, data);
}

struct Shape {
    int w;
    int h;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class PictureShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PictureShapes, PlayByDayAndByNight) {
    const Shape shape = GetParam();
    const std::uint8_t halfSeen[4] = {200, 120, 60, 128};
    const std::string png = even_png(shape.w, shape.h, halfSeen);
    testenv::GameOptions options;
    options.seed = 17;
    options.timeOfDay = TIME_DAY;
    options.prepare = [&png](testenv::ScratchDir& dir) {
        for (const char* path : PICTURE_PATHS) {
            testenv::write_file(dir.file(path), png);
        }
    };
    Game game(options);
    ASSERT_TRUE(game.ok()) << "pictures of " << shape.w << "x" << shape.h << " are allowed";
    for (int time : {TIME_DAY, TIME_NIGHT}) {
        SCOPED_TRACE(time == TIME_NIGHT ? "night" : "day");
        if (currentTimeOfDay != time) {
            kill_objects();
            currentTimeOfDay = time;
            ASSERT_TRUE(load_objects());
        }
        game.frames(3);  // the intro
        if (currentScreen != SCREEN_MAIN) {
            scenario::start_play(game);
        }
        // A pair of pipes now, rather than after the first 241 updates of play.
        ASSERT_NE(gPipes, nullptr);
        gPipes->add_pipes();
        // A face as large as the window lands at once; a flap then would start a new game,
        // which may turn the sky.
        for (int i = 0; i < 8; i++) {
            if (i % 4 == 0 && gFace && gFace->is_alive()) {
                scenario::flap(game);
            }
            game.frame();
        }
        ASSERT_FALSE(gQuit);
        ASSERT_EQ(currentTimeOfDay, time);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PictureShapes,
                         ::testing::Values(Shape{1, 1}, Shape{1000, 1}, Shape{8192, 1},
                                           Shape{1, 8192}, Shape{64, 64}, Shape{127, 191},
                                           Shape{129, 193}, Shape{8192, 2048}, Shape{4096, 4096}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
