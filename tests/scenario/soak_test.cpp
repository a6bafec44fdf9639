// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Long play: two hundred thousand frames of seeded random input (flaps, R, M, S, G, F, window
// size changes), then a normal quit. Nothing may crash (the sanitizer build runs this too), and
// the game must hold as many SDL textures after its last reset as after its first: a leak of
// one texture per game, per cloud or per size change shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "scenario_support.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

using testenv::Game;

// A line of /proc/self/status, in kB (VmRSS, VmHWM).
long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return -1;
    }
    char line[256];
    long kb = -1;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
        }
    }
    std::fclose(f);
    return kb;
}

TEST(Soak, TwoHundredThousandFramesOfRandomInput) {
    const int FRAMES = 200000;
    Game game(4242);
    ASSERT_TRUE(game.ok());
    // The software renderer's cost follows the real window size: play in a small window. The
    // dummy driver reports the change like a player's resize, through the event queue.
    SDL_SetWindowSize(gWindow, 160, 90);
    game.frame();
    ASSERT_EQ(gWidth, 160);
    scenario::start_play(game);
    game.tap_key(SDLK_r);
    game.frame();
    const int texturesAfterFirstReset = live_sdl_textures();
    const long rssStart = status_kb("VmRSS");
    const long peakStart = status_kb("VmHWM");

    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> roll(0, 9999);
    int resets = 0, resizes = 0, fullscreens = 0;
    int bigUntil = -1;  // frame at which a fullscreen or default-size window is left again
    for (int i = 0; i < FRAMES; i++) {
        int r = roll(gen);
        if (r < 600) {
            scenario::flap(game);
        } else if (r < 640) {
            game.push_mouse(r < 620);
        } else if (r < 645) {
            game.tap_key(SDLK_r);
            resets++;
        } else if (r < 650) {
            game.tap_key(SDLK_m);
        } else if (r < 655) {
            game.tap_key(SDLK_s);
        } else if (r < 660) {
            game.tap_key(SDLK_g);
        } else if (r < 661 && bigUntil < 0) {
            game.tap_key(SDLK_f);
            fullscreens++;
            bigUntil = i + 40;  // a big screen costs: leave it again soon
        } else if (r < 666 && bigUntil < 0) {
            // Mostly small windows, now and then the default one or a degenerate one.
            int kind = roll(gen) % 10;
            int w = kind == 0 ? 1280 : kind == 1 ? 1 + roll(gen) % 8 : 16 + roll(gen) % 300;
            int h = kind == 0 ? 720 : kind == 1 ? 1 + roll(gen) % 8 : 16 + roll(gen) % 200;
            SDL_SetWindowSize(gWindow, w, h);
            resizes++;
            if (kind == 0) {
                bigUntil = i + 40;
            }
        } else if (i == bigUntil) {
            if (gFullscreen) {
                game.tap_key(SDLK_f);
                fullscreens++;
            } else {
                SDL_SetWindowSize(gWindow, 16 + roll(gen) % 300, 16 + roll(gen) % 200);
                resizes++;
            }
            bigUntil = -1;
        }
        game.frame();
        ASSERT_FALSE(gQuit) << "frame " << i;
    }
    // Back to a known state, then a last reset to compare with the first.
    if (gFullscreen) {
        game.tap_key(SDLK_f);
        game.frame();
    }
    SDL_SetWindowSize(gWindow, 160, 90);
    game.frame();
    game.tap_key(SDLK_r);
    game.frame();
    EXPECT_EQ(live_sdl_textures(), texturesAfterFirstReset);

    const long rssEnd = status_kb("VmRSS");
    const long peakEnd = status_kb("VmHWM");
    std::printf("soak: %d frames, %d resets, %d size changes, %d fullscreen toggles\n", FRAMES,
                resets, resizes, fullscreens);
    std::printf("soak: VmRSS %ld kB -> %ld kB, VmHWM %ld kB -> %ld kB\n", rssStart, rssEnd,
                peakStart, peakEnd);
    // The dummy driver has no vertical sync, so the game caps its frames; the test bed only
    // records the sleeps, which would otherwise make this test take nearly an hour.
    EXPECT_TRUE(gCapFrames);
    std::printf("soak: the frame cap asked for %d sleeps, %llu s in all (recorded, not slept)\n",
                testenv::sleeps.requests,
                static_cast<unsigned long long>(testenv::sleeps.totalMs / 1000));
    RecordProperty("rss_start_kb", std::to_string(rssStart));
    RecordProperty("rss_end_kb", std::to_string(rssEnd));
    RecordProperty("peak_end_kb", std::to_string(peakEnd));
    game.shut_down();
    EXPECT_EQ(live_sdl_textures(), 0);
}

}  // namespace
