// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Whole games played by a simple rule: the game must be playable at both scales, and the same
// seed with the same input must give the same game.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "buildings.h"
#include "clouds.h"
#include "face.h"
#include "hud.h"
#include "pipes.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using scenario::Autopilot;
using scenario::start_play;
using testenv::Game;

// The autopilot plays on to this many pairs, to show how far it gets beyond the minimum; the
// budget has room for them: the first pair comes on update 241, then one every 121.
const int GOAL = 40;
const int FRAME_BUDGET = 241 + GOAL * 121 + 200;

TEST(AutopilotScenario, PassesAtLeast20PairsInTheDefaultWindow) {
    Game game(31);
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(gScale, 4);
    Autopilot pilot;
    const int score = pilot.play(game, GOAL, FRAME_BUDGET);
    std::printf("autopilot, 1280x720 window, gScale 4: %d pairs passed%s\n", score,
                gFace->is_alive() ? " (still alive)" : "");
    RecordProperty("pairs_passed", score);
    EXPECT_GE(score, 20);
}

TEST(AutopilotScenario, PassesAtLeast10PairsInFullscreen) {
    Game game(32);
    ASSERT_TRUE(game.ok());
    game.tap_key(SDLK_f);
    game.frame();
    ASSERT_TRUE(gFullscreen);
    ASSERT_EQ(gScale, 3);
    // The desktop's size; the dummy driver's own display is smaller.
    game.push_resize(1920, 1080);
    game.frame();
    ASSERT_EQ(bHeight, 864);
    Autopilot pilot;
    const int score = pilot.play(game, GOAL, FRAME_BUDGET);
    std::printf("autopilot, 1920x1080 fullscreen, gScale 3: %d pairs passed%s\n", score,
                gFace->is_alive() ? " (still alive)" : "");
    RecordProperty("pairs_passed", score);
    // The wider gap of fullscreen was used.
    ASSERT_FALSE(gPipes->get_pairs().empty());
    const PipeStruct& last = gPipes->get_pairs().back();
    EXPECT_GE(last.bottom.y - last.top.h, 150);
    EXPECT_GE(score, 10);
}

// What one frame leaves behind, as far as the game's course is concerned.
struct Snapshot {
    int faceY;
    int lift;
    bool alive;
    int score;
    int timeOfDay;
    std::vector<int> pipes;  // x, upper length, gap's lower edge of every pair
    size_t clouds;
    size_t buildings;

    bool operator==(const Snapshot& o) const {
        return faceY == o.faceY && lift == o.lift && alive == o.alive && score == o.score &&
               timeOfDay == o.timeOfDay && pipes == o.pipes && clouds == o.clouds &&
               buildings == o.buildings;
    }
};

Snapshot snapshot() {
    Snapshot s{gFace->get_pos_y(),
               gFace->get_lift(),
               gFace->is_alive(),
               gHud->get_score(),
               currentTimeOfDay,
               {},
               gClouds->get_clouds().size(),
               gBuildings->get_buildings().size()};
    for (const PipeStruct& p : gPipes->get_pairs()) {
        s.pipes.insert(s.pipes.end(), {p.top.x, p.top.h, p.bottom.y});
    }
    return s;
}

// Plays `frames` frames, flapping on the given frames, with a reset (R) on `resetFrame`.
std::vector<Snapshot> replay(unsigned seed, const std::vector<bool>& flaps, int resetFrame) {
    Game game(seed);
    std::vector<Snapshot> trace;
    if (!game.ok()) {
        return trace;
    }
    start_play(game);
    for (size_t i = 0; i < flaps.size(); i++) {
        if (static_cast<int>(i) == resetFrame) {
            game.tap_key(SDLK_r);
        }
        if (flaps[i]) {
            scenario::flap(game);
        }
        game.frame();
        trace.push_back(snapshot());
    }
    return trace;
}

TEST(ReproducibilityScenario, SameSeedAndInputGiveTheSameGame) {
    // The input script: what the autopilot did in a first game with this seed.
    const int frames = 1000;
    const int resetFrame = 750;
    std::vector<bool> flaps;
    {
        Game game(41);
        ASSERT_TRUE(game.ok());
        Autopilot pilot;
        start_play(game);
        for (int i = 0; i < frames; i++) {
            if (i == resetFrame) {
                game.tap_key(SDLK_r);
            }
            flaps.push_back(pilot.step(game));
        }
    }

    const std::vector<Snapshot> first = replay(41, flaps, resetFrame);
    const std::vector<Snapshot> second = replay(41, flaps, resetFrame);
    ASSERT_EQ(first.size(), static_cast<size_t>(frames));
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        ASSERT_TRUE(first[i] == second[i]) << "the games part on frame " << i;
    }
    // The comparison has something to compare: pipes came and points were scored.
    EXPECT_GE(first[resetFrame - 1].pipes.size(), 3u * 3);
    EXPECT_GE(first[resetFrame - 1].score, 1);

    // Another seed draws other gaps.
    const std::vector<Snapshot> other = replay(42, flaps, resetFrame);
    ASSERT_EQ(other.size(), first.size());
    std::vector<int> gapsFirst, gapsOther;
    for (size_t k = 1; k < first[resetFrame - 1].pipes.size(); k += 3) {
        gapsFirst.push_back(first[resetFrame - 1].pipes[k]);
    }
    for (size_t k = 1; k < other[resetFrame - 1].pipes.size(); k += 3) {
        gapsOther.push_back(other[resetFrame - 1].pipes[k]);
    }
    EXPECT_NE(gapsFirst, gapsOther);
}

}  // namespace
