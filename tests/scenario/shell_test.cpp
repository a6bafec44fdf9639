// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The game-wide controls and the window, through the real event queue: quitting, the toggle
// keys, size changes and fullscreen, muting, and a reset that cannot load its objects.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "buildings.h"
#include "bushes.h"
#include "error_chains.h"
#include "face.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using scenario::start_play;
using testenv::Game;

using testenv::score_bytes;

// What a reset that cannot load this picture prints: the picture's own chain, as at start-up,
// then the reset's line in place of the loader's last two.
std::vector<std::string> failed_reset_lines(const char* path) {
    for (const testenv::AssetChain& asset : testenv::asset_chains()) {
        if (std::string(asset.path) == path) {
            std::vector<std::string> lines(asset.chain.begin(), asset.chain.end() - 2);
            lines.push_back("ERROR:  Could not load objects");
            return lines;
        }
    }
    return {};
}

// ---- Quitting ----

struct QuitRequest {
    const char* name;
    std::function<void(Game&)> push;
};

void PrintTo(const QuitRequest& c, std::ostream* os) {
    *os << c.name;
}

class QuitScenario : public ::testing::TestWithParam<QuitRequest> {};

TEST_P(QuitScenario, EndsTheLoopAfterTheCurrentPassAndShutdownSavesTheBest) {
    Game game(21);
    ASSERT_TRUE(game.ok());
    start_play(game);
    gHighScore = 9;
    const int y = gFace->get_pos_y();
    GetParam().push(game);
    game.frame();
    EXPECT_TRUE(gQuit);
    // The pass ran to its end: the playing screen's update moved the face.
    EXPECT_NE(gFace->get_pos_y(), y);
    game.shut_down();
    EXPECT_EQ(testenv::read_file(game.dir().file("data/gb.dat")), score_bytes(9));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QuitScenario,
    ::testing::Values(QuitRequest{"WindowClose", [](Game& g) { g.push_quit(); }},
                      QuitRequest{"EscapeRelease", [](Game& g) { g.push_key(SDLK_ESCAPE, false); }},
                      QuitRequest{"QRelease", [](Game& g) { g.push_key(SDLK_q, false); }}),
    [](const ::testing::TestParamInfo<QuitRequest>& info) { return std::string(info.param.name); });

// ---- Keys act once per release ----

struct HeldKey {
    const char* name;
    SDL_Keycode key;
    std::function<int()> probe;  // the state the key changes
};

void PrintTo(const HeldKey& c, std::ostream* os) {
    *os << c.name;
}

class HeldKeyScenario : public ::testing::TestWithParam<HeldKey> {};

TEST_P(HeldKeyScenario, HoldingDoesNothingEachReleaseActsOnce) {
    Game game(22);
    ASSERT_TRUE(game.ok());
    // A marker for R: only the pipes object of this game holds it.
    gPipes->add_pipes();
    const int before = GetParam().probe();

    // Held down with the keyboard's auto-repeat over several frames.
    for (int i = 0; i < 4; i++) {
        game.push_key(GetParam().key, true);
        game.frame();
        ASSERT_EQ(GetParam().probe(), before) << "acted on a key press";
    }
    EXPECT_FALSE(gQuit);

    game.push_key(GetParam().key, false);
    game.frame();
    const int after = GetParam().probe();
    EXPECT_NE(after, before) << "the release did nothing";
    game.frames(3);
    EXPECT_EQ(GetParam().probe(), after) << "one release acted more than once";
    EXPECT_EQ(currentScreen, SCREEN_INTRO);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyScenario,
    ::testing::Values(
        HeldKey{"Escape", SDLK_ESCAPE, [] { return static_cast<int>(gQuit); }},
        HeldKey{"Q", SDLK_q, [] { return static_cast<int>(gQuit); }},
        HeldKey{"F", SDLK_f, [] { return static_cast<int>(gFullscreen); }},
        HeldKey{"G", SDLK_g, [] { return static_cast<int>(SDL_GetRelativeMouseMode()); }},
        HeldKey{"M", SDLK_m, [] { return Mix_VolumeMusic(-1); }},
        HeldKey{"S", SDLK_s, [] { return Mix_Volume(-1, -1); }},
        HeldKey{"R", SDLK_r, [] { return static_cast<int>(gPipes->get_pairs().size()); }}),
    [](const ::testing::TestParamInfo<HeldKey>& info) { return std::string(info.param.name); });

TEST(ToggleScenario, EveryReleaseInOneFrameActs) {
    Game game(23);
    ASSERT_TRUE(game.ok());
    const bool music = gPlayMusic;
    game.push_key(SDLK_m, false);
    game.push_key(SDLK_m, false);
    game.push_key(SDLK_m, false);
    game.frame();
    EXPECT_EQ(gPlayMusic, !music);
    EXPECT_EQ(Mix_VolumeMusic(-1), gPlayMusic ? MIX_MAX_VOLUME : 0);
}

// ---- Muting ----

struct MuteKey {
    const char* name;
    SDL_Keycode key;
    std::function<int()> volume;  // the volume this key brings back
    std::function<int()> other;   // the volume it must leave alone
    std::function<bool()> flag;   // gPlayMusic or gPlaySounds
};

void PrintTo(const MuteKey& c, std::ostream* os) {
    *os << c.name;
}

class MutedStart : public ::testing::TestWithParam<MuteKey> {};

TEST_P(MutedStart, OneReleaseBringsItsKindBackAtFullVolume) {
    testenv::GameOptions options;
    options.seed = 24;
    options.mute = true;
    Game game(options);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    EXPECT_FALSE(gPlayMusic);
    EXPECT_FALSE(gPlaySounds);

    game.push_key(GetParam().key, false);
    game.frame();
    EXPECT_EQ(GetParam().volume(), MIX_MAX_VOLUME);
    EXPECT_TRUE(GetParam().flag());
    EXPECT_EQ(GetParam().other(), 0);

    game.push_key(GetParam().key, false);
    game.frame();
    EXPECT_EQ(GetParam().volume(), 0);
    EXPECT_FALSE(GetParam().flag());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MutedStart,
    ::testing::Values(MuteKey{"M", SDLK_m, [] { return Mix_VolumeMusic(-1); },
                              [] { return Mix_Volume(-1, -1); }, [] { return gPlayMusic; }},
                      MuteKey{"S", SDLK_s, [] { return Mix_Volume(-1, -1); },
                              [] { return Mix_VolumeMusic(-1); }, [] { return gPlaySounds; }}),
    [](const ::testing::TestParamInfo<MuteKey>& info) { return std::string(info.param.name); });

// ---- The window ----

TEST(WindowScenario, SizeChangeTo800x600RemakesEverythingAtTheNewSize) {
    Game game(25);
    ASSERT_TRUE(game.ok());
    game.frames(20);
    game.push_resize(800, 600);
    game.frame();
    EXPECT_EQ(gWidth, 800);
    EXPECT_EQ(gHeight, 600);
    EXPECT_EQ(bHeight, 480);
    EXPECT_EQ(currentScreen, SCREEN_INTRO);

    // A fresh face, centred in the new window (its first update does not move it).
    const int w = gFace->get_width();
    const int h = gFace->get_height();
    EXPECT_EQ(gFace->get_default_pos_x(), (800 - w) / 2);
    EXPECT_EQ(gFace->get_default_pos_y(), (600 - h) / 2);
    EXPECT_EQ(gFace->get_pos_x(), (800 - w) / 2);
    EXPECT_EQ(gFace->get_pos_y(), (600 - h) / 2);
    EXPECT_EQ(gFace->get_lift(), 0);

    // The Hud, the board and the scenery laid out for 800 by 600.
    EXPECT_EQ(gHud->get_pos_x(), (800 - gHud->get_width()) / 2);
    EXPECT_EQ(gHud->get_pos_y(), (600 - 480 - gHud->get_height()) / 2 + 480);
    EXPECT_EQ(gMenu->get_rect().x, (800 - gMenu->get_rect().w) / 2);
    EXPECT_EQ(gMenu->get_rect().y, -gMenu->get_rect().h);
    ASSERT_EQ(gBushes->get_bushes().size(), 800u / 128 + 1);
    EXPECT_EQ(gBushes->get_bushes().front().y, 480 - 64);
    ASSERT_EQ(gBuildings->get_buildings().size(), 800u / 256 + 1);
    EXPECT_EQ(gBuildings->get_buildings().front().y, 480 - 128);

    // Pipes of the new game come in at the new right edge and stand on the new ground line.
    start_play(game);
    game.frames(240);
    ASSERT_EQ(gPipes->get_pairs().size(), 1u);
    EXPECT_EQ(gPipes->get_pairs().front().top.x, 800);
    EXPECT_EQ(gPipes->get_pairs().front().bottom.y + gPipes->get_pairs().front().bottom.h, 480);
}

TEST(WindowScenario, FTwiceReturnsToAWindowWithScale4) {
    SDL_Surface* image = nullptr;
    {
        testenv::ScratchDir probe;
        image = IMG_Load("data/gfx/face1.png");
    }
    ASSERT_NE(image, nullptr);
    const int imageW = image->w;
    SDL_FreeSurface(image);

    Game game(26);
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(gFace->get_width(), imageW / 4);

    game.tap_key(SDLK_f);
    game.frame();
    EXPECT_TRUE(gFullscreen);
    EXPECT_EQ(gScale, 3);
    const bool sizeEventOn = gWidth != DEFAULT_SCREEN_WIDTH || gHeight != DEFAULT_SCREEN_HEIGHT;
    std::printf("dummy driver sent a size event for fullscreen: %s (%dx%d)\n",
                sizeEventOn ? "yes" : "no", gWidth, gHeight);
    if (!sizeEventOn) {
        // The driver stays silent: send what a desktop would.
        game.push_resize(1920, 1080);
        game.frame();
    }
    EXPECT_EQ(gFace->get_width(), imageW / 3);
    EXPECT_EQ(gFace->get_default_pos_x(), (gWidth - imageW / 3) / 2);

    game.tap_key(SDLK_f);
    game.frame();
    EXPECT_FALSE(gFullscreen);
    EXPECT_EQ(gScale, 4);
    const bool sizeEventOff = gWidth == DEFAULT_SCREEN_WIDTH && gHeight == DEFAULT_SCREEN_HEIGHT;
    std::printf("dummy driver sent a size event for windowed: %s (%dx%d)\n",
                sizeEventOff ? "yes" : "no", gWidth, gHeight);
    if (!sizeEventOff) {
        game.push_resize(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
        game.frame();
    }
    EXPECT_EQ(gWidth, DEFAULT_SCREEN_WIDTH);
    EXPECT_EQ(gHeight, DEFAULT_SCREEN_HEIGHT);
    EXPECT_EQ(gFace->get_width(), imageW / 4);
    EXPECT_EQ(gFace->get_default_pos_x(), (DEFAULT_SCREEN_WIDTH - imageW / 4) / 2);
    EXPECT_EQ(SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// ---- A reset that cannot load its objects ----

class FailedReset : public ::testing::TestWithParam<bool> {};

TEST_P(FailedReset, ReportsDropsEveryObjectQuitsAndStillSavesTheBest) {
    Game game(27, TIME_DAY);
    ASSERT_TRUE(game.ok());
    const bool playing = GetParam();
    if (playing) {
        start_play(game);
        game.frames(250);  // some pipes on screen
    }
    gHighScore = 7;
    ASSERT_EQ(std::remove("data/gfx/bushes-day.png"), 0);

    std::fflush(stdout);  // start-up's own lines stay out of the capture
    testing::internal::CaptureStdout();
    game.tap_key(SDLK_r);
    game.frame();  // the reset fails in the events; update and render run on without objects
    const std::string out = testing::internal::GetCapturedStdout();

    const std::vector<std::string> want = failed_reset_lines("data/gfx/bushes-day.png");
    ASSERT_EQ(want.size(), 5u) << "the bushes' chain and the reset's line";
    EXPECT_TRUE(testenv::lines_match(testenv::split_lines(out), want)) << out;

    EXPECT_TRUE(gQuit);
    EXPECT_EQ(gFace, nullptr);
    EXPECT_EQ(gPipes, nullptr);
    EXPECT_EQ(gGround, nullptr);
    EXPECT_EQ(gHud, nullptr);
    EXPECT_EQ(gMenu, nullptr);
    EXPECT_EQ(gClouds, nullptr);
    EXPECT_EQ(gBuildings, nullptr);
    EXPECT_EQ(gBushes, nullptr);
    EXPECT_EQ(gStars, nullptr);
    EXPECT_NE(gFiles, nullptr);

    // Whatever else is still in the queue finds no object either.
    game.push_key(SDLK_SPACE, true);
    game.push_key(SDLK_SPACE, false);
    game.push_mouse(true);
    game.frame();

    game.shut_down();
    EXPECT_EQ(testenv::read_file(game.dir().file("data/gb.dat")), score_bytes(7));
}

INSTANTIATE_TEST_SUITE_P(Screens, FailedReset, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "DuringPlay" : "OnTheIntro");
                         });

}  // namespace
