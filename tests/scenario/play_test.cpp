// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A game on the playing screen, frame by frame: the pipe rhythm, scoring, death, the score
// board, restarting and the best score.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collision.h"
#include "face.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using scenario::Autopilot;
using scenario::make_pair;
using scenario::pipe_sizes;
using scenario::PipeSizes;
using scenario::start_play;
using testenv::Game;

TEST(PlayScenario, PairsArriveOnUpdates241And362OfThePlayingScreen) {
    Game game(11);
    ASSERT_TRUE(game.ok());
    Autopilot pilot;
    start_play(game);  // update 1 of the playing screen
    ASSERT_TRUE(gPipes->get_pairs().empty());
    for (int update = 2; update <= 362; update++) {
        pilot.step(game);
        ASSERT_TRUE(gFace->is_alive()) << "update " << update;
        const std::vector<PipeStruct>& pairs = gPipes->get_pairs();
        const size_t expected = update < 241 ? 0 : update < 362 ? 1 : 2;
        ASSERT_EQ(pairs.size(), expected) << "update " << update;
        if (update == 241 || update == 362) {
            // A new pair starts with its left edge on the right edge of the window.
            EXPECT_EQ(pairs.back().top.x, gWidth);
            EXPECT_EQ(pairs.back().bottom.x, gWidth);
            EXPECT_EQ(pairs.back().bottom.y + pairs.back().bottom.h, bHeight);
            const int gap = pairs.back().bottom.y - pairs.back().top.h;
            EXPECT_GE(gap, 120);
            EXPECT_LE(gap, 139);
        }
    }
    // The first pair has moved 121 times by 4 pixels since it came.
    EXPECT_EQ(gPipes->get_pairs().front().top.x, gWidth - 121 * DEFAULT_MOVE_SPEED);
}

TEST(PlayScenario, FaceScoresOnlyOnceItsMiddleIsPastThePairsMiddle) {
    Game game(12);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(testenv::hold_sounds());
    start_play(game);
    const PipeSizes sizes = pipe_sizes();
    const int faceMiddle = gFace->get_pos_x() + gFace->get_width() / 2;
    // After the next move the pair's middle is exactly the face's middle.
    const int x = faceMiddle - sizes.capW / 2 + DEFAULT_MOVE_SPEED;
    gPipes->edit_pairs().push_back(
        make_pair(x, sizes.capW, sizes.capH + 20, bHeight - sizes.capH - 10));

    game.frame();
    const PipeStruct& pair = gPipes->get_pairs().front();
    ASSERT_EQ(pair.top.x + pair.top.w / 2, faceMiddle);
    ASSERT_TRUE(gFace->is_alive());
    EXPECT_FALSE(pair.scored);
    EXPECT_EQ(gHud->get_score(), 0);
    EXPECT_EQ(testenv::count_playing(gScore), 0);

    game.frame();
    EXPECT_TRUE(gPipes->get_pairs().front().scored);
    EXPECT_EQ(gHud->get_score(), 1);
    EXPECT_EQ(gHighScore, 1);
    EXPECT_EQ(testenv::count_playing(gScore), 1);

    game.frames(3);
    EXPECT_EQ(gHud->get_score(), 1) << "a pair counts once";
    EXPECT_EQ(testenv::count_playing(gScore), 1);
}

TEST(PlayScenario, FaceOnTwoPipeRectanglesInOneUpdateDiesOnce) {
    Game game(13);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(testenv::hold_sounds());
    start_play(game);
    const PipeSizes sizes = pipe_sizes();
    // A pair without a gap whose two caps meet at the face's middle row, wider than the face.
    const int fx = gFace->get_pos_x();
    const int meet = gFace->get_pos_y() + gFace->get_height() / 2;
    const int x = fx - (sizes.capW - gFace->get_width()) / 2 + DEFAULT_MOVE_SPEED;
    gPipes->edit_pairs().push_back(make_pair(x, sizes.capW, meet, meet));
    Mix_HaltChannel(-1);

    game.frame();
    ASSERT_FALSE(gFace->is_alive());
    // Both caps are hits in this very update, so the test above is not vacuous.
    const SDL_Rect box = {gFace->get_pos_x(), gFace->get_pos_y(), gFace->get_width(),
                          gFace->get_height()};
    const std::vector<SDL_Rect> rects = gPipes->get_colliders();
    int hits = 0;
    for (const SDL_Rect& r : rects) {
        if (check_collision_box(box, r) &&
            check_collision_colliders_box(gFace->get_colliders(), r)) {
            hits++;
        }
    }
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(testenv::count_playing(gFaceKilled), 1) << "the death sound must play once";
    EXPECT_EQ(gMoveSpeed, 0);
    EXPECT_EQ(gFace->get_lift(), GRAVITY);
    EXPECT_TRUE(gMenu->is_present());
    EXPECT_FALSE(gMenu->is_static());
    const int boardY = gMenu->get_rect().y;
    EXPECT_EQ(boardY, -gMenu->get_rect().h) << "the board starts just above the window";

    // The dead face falls through the pipe to the ground without dying again.
    for (int i = 0; i < 200 && gFace->get_pos_y() + gFace->get_height() < bHeight; i++) {
        game.frame();
    }
    EXPECT_EQ(gFace->get_pos_y(), bHeight - gFace->get_height());
    game.frames(3);
    EXPECT_EQ(testenv::count_playing(gFaceKilled), 1);
    EXPECT_EQ(gPipes->get_pairs().front().top.x, x - DEFAULT_MOVE_SPEED) << "the world stopped";
}

// The board as the fonts make it, and one forced to 216 pixels high (0: leave it).
class GroundDeath : public ::testing::TestWithParam<int> {};

TEST_P(GroundDeath, FaceDiesOnceAndTheBoardSlidesToRest) {
    Game game(14);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(testenv::hold_sounds());
    start_play(game);
    if (GetParam() > 0) {
        const SDL_Rect made = gMenu->get_rect();
        gMenu->set_rect(SDL_Rect{made.x, -GetParam(), made.w, GetParam()});
    }
    const int H = gMenu->get_rect().h;
    ASSERT_EQ(gMenu->get_rect().y, -H);
    EXPECT_EQ(gMenu->get_rect().x, (gWidth - gMenu->get_rect().w) / 2);

    int frames = 0;
    while (gFace->is_alive() && frames < 300) {
        game.frame();
        frames++;
    }
    ASSERT_FALSE(gFace->is_alive());
    EXPECT_EQ(gFace->get_pos_y(), bHeight - gFace->get_height());
    EXPECT_EQ(testenv::count_playing(gFaceKilled), 1);
    EXPECT_EQ(gMoveSpeed, 0);
    ASSERT_TRUE(gMenu->is_present());

    // The ground kills inside the face's update, which runs before the board's: the board
    // makes its first 32-pixel step on the frame of the death, and settles on the frame after
    // its last step.
    const int slideLeft = (gHeight - H) / 2 - (-H) / 2;
    const int moves = (slideLeft + 31) / 32;
    const int restY = -H + 32 * moves;
    EXPECT_EQ(gMenu->get_rect().y, -H + 32);
    int settleFrames = 0;
    while (!gMenu->is_static() && settleFrames < 100) {
        game.frame();
        settleFrames++;
    }
    EXPECT_EQ(settleFrames, moves);
    EXPECT_EQ(gMenu->get_rect().y, restY);
    if (H == 216) {
        ASSERT_EQ(gHeight, 720);
        EXPECT_EQ(slideLeft, 360);
        EXPECT_EQ(restY, 168);
    }
    std::printf("score board: height %d, slide %d, %d moves, rests at y %d\n", H, slideLeft, moves,
                restY);

    // Resting on the ground: no second death however long it lies there.
    game.frames(10);
    EXPECT_EQ(gFace->get_pos_y(), bHeight - gFace->get_height());
    EXPECT_EQ(gMenu->get_rect().y, restY);
    EXPECT_EQ(testenv::count_playing(gFaceKilled), 1);
}

INSTANTIATE_TEST_SUITE_P(BoardHeights, GroundDeath, ::testing::Values(0, 216),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Height" + std::to_string(info.param)
                                               : std::string("AsMade");
                         });

TEST(PlayScenario, DeadFaceRestartsOnlyOnceItRestsOnTheGround) {
    Game game(15);
    ASSERT_TRUE(game.ok());
    start_play(game);
    gHud->set_score(3);
    const int best = gHighScore;
    ASSERT_EQ(best, 3);
    // Killed high up by a pipe, so that it has a long way to fall.
    const PipeSizes sizes = pipe_sizes();
    const int meet = gFace->get_pos_y() + gFace->get_height() / 2;
    const int x = gFace->get_pos_x() - (sizes.capW - gFace->get_width()) / 2 + DEFAULT_MOVE_SPEED;
    gPipes->edit_pairs().push_back(make_pair(x, sizes.capW, meet, meet));
    game.frame();
    ASSERT_FALSE(gFace->is_alive());

    int pressesWhileFalling = 0;
    while (gFace->get_pos_y() < bHeight - gFace->get_height() && pressesWhileFalling < 200) {
        // Press and release of every flap control: none may start a game in the air.
        game.tap_key(SDLK_SPACE);
        game.push_mouse(true);
        game.push_mouse(false);
        game.frame();
        pressesWhileFalling++;
        ASSERT_FALSE(gFace->is_alive());
        ASSERT_TRUE(gMenu->is_present()) << "the board was replaced: a reset in the air";
        ASSERT_EQ(gHud->get_score(), 3);
        ASSERT_EQ(gMoveSpeed, 0);
    }
    ASSERT_GT(pressesWhileFalling, 5);
    ASSERT_EQ(gFace->get_pos_y(), bHeight - gFace->get_height());

    // On the ground the press resets before the frame's update.
    game.push_key(SDLK_SPACE, true);
    game.poll_events();
    EXPECT_TRUE(gFace->is_alive());
    EXPECT_EQ(gFace->get_pos_x(), gFace->get_default_pos_x());
    EXPECT_EQ(gFace->get_pos_y(), gFace->get_default_pos_y());
    EXPECT_EQ(gFace->get_lift(), 0);
    EXPECT_EQ(gHud->get_score(), 0);
    EXPECT_TRUE(gPipes->get_pairs().empty());
    EXPECT_FALSE(gMenu->is_present());
    EXPECT_EQ(gMoveSpeed, DEFAULT_MOVE_SPEED);
    EXPECT_EQ(gHighScore, best);
    EXPECT_EQ(currentScreen, SCREEN_MAIN);
    game.finish_frame();
    // The press that restarted does not flap the new face; the next one does.
    EXPECT_EQ(gFace->get_lift(), 0);
    EXPECT_TRUE(gFace->is_alive());
    game.push_key(SDLK_SPACE, false);
    game.push_key(SDLK_SPACE, true);
    game.frame();
    EXPECT_EQ(gFace->get_lift(), -5);
}

TEST(PlayScenario, RKeyDuringPlayStartsANewGameAtOnce) {
    Game game(16);
    ASSERT_TRUE(game.ok());
    Autopilot pilot;
    ASSERT_EQ(pilot.play(game, 1, 2000), 1);
    ASSERT_FALSE(gPipes->get_pairs().empty());
    const int best = gHighScore;

    game.tap_key(SDLK_r);
    game.frame();
    EXPECT_EQ(currentScreen, SCREEN_MAIN);
    EXPECT_EQ(gHud->get_score(), 0);
    EXPECT_TRUE(gPipes->get_pairs().empty());
    EXPECT_TRUE(gFace->is_alive());
    EXPECT_FALSE(gMenu->is_present());
    EXPECT_EQ(gFace->get_pos_y(), gFace->get_default_pos_y());
    EXPECT_EQ(gHighScore, best);
    // ...and the new face falls from the centre at once.
    game.frames(5);
    EXPECT_EQ(gFace->get_lift(), 2);
    EXPECT_EQ(gFace->get_pos_y(), gFace->get_default_pos_y() + 1 + 1 + 1 + 2);
}

TEST(PlayScenario, BestScoreFromTheFileIsRaisedDuringPlayAndWrittenAtShutdown) {
    testenv::GameOptions options;
    options.seed = 17;
    options.prepare = [](testenv::ScratchDir& dir) {
        testenv::write_file(dir.file("data/gb.dat"), std::string("\x0c\x00\x00\x00", 4));
    };
    Game game(options);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(gHighScore, 12);

    Autopilot pilot;
    ASSERT_EQ(pilot.play(game, 12, 5000), 12);
    EXPECT_EQ(gHighScore, 12) << "matching the best score does not raise it";
    ASSERT_EQ(pilot.play(game, 13, 1000), 13);
    EXPECT_EQ(gHighScore, 13) << "the best score grows the moment it is beaten";

    game.shut_down();
    EXPECT_EQ(testenv::read_file(game.dir().file("data/gb.dat")),
              std::string("\x0d\x00\x00\x00", 4));
}

}  // namespace
