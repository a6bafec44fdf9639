// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The window's icon is read like every other picture: a hostile file at its path is refused
// before it is decoded, and only a picture of an icon's size goes to the window.
#include "identity.h"

#include <gtest/gtest.h>

#include <string>

#include "picture.h"
#include "png_fixtures.h"
#include "test_env.h"
#include "util.h"

namespace {

struct IconCase {
    const char* why;
    std::string bytes;
    bool set;
};

TEST(WindowIcon, OnlyAnIconSizedPngReachesTheWindow) {
    testenv::reset_globals();
    ASSERT_TRUE(testenv::open_video(gWidth, gHeight)) << SDL_GetError();
    testenv::ScratchDir dir{false};
    const IconCase cases[] = {
        {"the game's own size", testenv::blank_png(32, 32), true},
        {"as large as an icon may be", testenv::blank_png(256, 256), true},
        {"larger than any desktop shows", testenv::blank_png(257, 1), false},
        // SDL_image's XPM reader crashes on a size line this large.
        {"an XPM under the icon's name",
         "/* XPM */\nstatic char *i[] = {\n\"100000 100000 1 1\",\n\"a c #000000\",\n};\n", false},
        {"empty", "", false},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.why);
        forget_loaded_images();
        const std::string path = dir.file("icon.png");
        testenv::write_file(path, c.bytes);
        EXPECT_EQ(set_window_icon(gWindow, path.c_str()), c.set);
    }
    EXPECT_FALSE(set_window_icon(gWindow, dir.file("missing.png").c_str()));
    forget_loaded_images();
    testenv::close_video();
    testenv::reset_globals();
}

}  // namespace
