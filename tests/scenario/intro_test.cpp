// The intro screen as the player meets it: the bobbing face, and the start on release of any
// flap control.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "face.h"
#include "pipes.h"
#include "scenario_support.h"
#include "test_env.h"
#include "util.h"

namespace {

using testenv::Game;

TEST(IntroScenario, FaceFlapsOnUpdate15ThenEvery30AndStaysUnderItsHomeHeight) {
    Game game(3);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(testenv::hold_sounds());
    const int homeX = gFace->get_default_pos_x();
    const int homeY = gFace->get_default_pos_y();
    EXPECT_EQ(homeX, (gWidth - gFace->get_width()) / 2);
    EXPECT_EQ(homeY, (gHeight - gFace->get_height()) / 2);

    std::vector<int> flapUpdates;
    int maxDip = 0;
    int heldAtHome = 0;
    int sounds = 0;
    for (int update = 1; update <= 200; update++) {
        game.frame();
        const int nowSounds = testenv::count_playing(gFlap);
        if (nowSounds > sounds) {
            flapUpdates.push_back(update);
            // The automatic flap is the usual one: speed -5, and its sound.
            EXPECT_EQ(gFace->get_lift(), -5) << "update " << update;
        }
        sounds = nowSounds;
        const int y = gFace->get_pos_y();
        ASSERT_GE(y, homeY) << "the face rose above its home height on update " << update;
        ASSERT_EQ(gFace->get_pos_x(), homeX);
        if (update > 15 && y == homeY && gFace->get_lift() < 0) {
            heldAtHome++;
        }
        maxDip = std::max(maxDip, y - homeY);
    }
    EXPECT_EQ(flapUpdates, (std::vector<int>{15, 45, 75, 105, 135, 165, 195}));
    EXPECT_EQ(maxDip, 35);
    EXPECT_GT(heldAtHome, 0) << "a rising face is never held at its home height";
    EXPECT_EQ(currentScreen, SCREEN_INTRO);
    EXPECT_TRUE(gPipes->get_pairs().empty()) << "pipes arrived during the intro";
    EXPECT_TRUE(gFace->is_alive());
}

struct StartControl {
    const char* name;
    std::function<void(Game&, bool)> push;  // press (true) or release (false)
};

void PrintTo(const StartControl& c, std::ostream* os) {
    *os << c.name;
}

class IntroStart : public ::testing::TestWithParam<StartControl> {};

TEST_P(IntroStart, PressDoesNothingReleaseStartsPlayWithOneFlap) {
    Game game(4);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(testenv::hold_sounds());
    const int homeY = gFace->get_default_pos_y();

    // Holding the control, or releasing a key that is not a flap control, leaves the intro be.
    GetParam().push(game, true);
    game.push_key(SDLK_RETURN, false);
    game.frame();
    EXPECT_EQ(currentScreen, SCREEN_INTRO);
    EXPECT_EQ(testenv::count_playing(gFlap), 0);
    EXPECT_EQ(gFace->get_lift(), 0);
    EXPECT_FALSE(gFace->get_flapped());

    // The release flaps inside the event handling, before the frame's update.
    GetParam().push(game, false);
    game.poll_events();
    EXPECT_EQ(currentScreen, SCREEN_MAIN);
    EXPECT_EQ(gFace->get_lift(), -5);
    EXPECT_FALSE(gFace->get_flapped()) << "the start must not block the first flap of play";
    EXPECT_EQ(testenv::count_playing(gFlap), 1);
    const int y = gFace->get_pos_y();
    EXPECT_EQ(y, homeY);
    game.finish_frame();
    EXPECT_EQ(gFace->get_pos_y(), y - 5) << "the playing screen's update moves the face";

    // The next press flaps at once; rising, it adds to the speed (-10), and this third update
    // brings gravity (-9).
    GetParam().push(game, true);
    game.frame();
    EXPECT_EQ(testenv::count_playing(gFlap), 2);
    EXPECT_EQ(gFace->get_lift(), -9);
    EXPECT_EQ(currentScreen, SCREEN_MAIN);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, IntroStart,
    ::testing::Values(
        StartControl{"SpaceBar", [](Game& g, bool down) { g.push_key(SDLK_SPACE, down); }},
        StartControl{"LeftMouseButton",
                     [](Game& g, bool down) { g.push_mouse(down, SDL_BUTTON_LEFT); }},
        StartControl{"RightMouseButton",
                     [](Game& g, bool down) { g.push_mouse(down, SDL_BUTTON_RIGHT); }},
        StartControl{"JoystickButton0", [](Game& g, bool down) { g.push_joy_button(down, 0); }},
        StartControl{"JoystickButton5", [](Game& g, bool down) { g.push_joy_button(down, 5); }}),
    [](const ::testing::TestParamInfo<StartControl>& info) {
        return std::string(info.param.name);
    });

TEST(IntroScenario, RKeyRemakesTheObjectsAndKeepsTheIntro) {
    Game game(5);
    ASSERT_TRUE(game.ok());
    game.frames(20);
    ASSERT_GT(gFace->get_pos_y(), gFace->get_default_pos_y());
    // A marker that only the old pipes object holds (the intro never updates the pipes).
    gPipes->add_pipes();
    ASSERT_EQ(gPipes->get_pairs().size(), 1u);

    game.tap_key(SDLK_r);
    game.frame();
    EXPECT_EQ(currentScreen, SCREEN_INTRO);
    EXPECT_TRUE(gPipes->get_pairs().empty());
    EXPECT_EQ(gFace->get_pos_y(), gFace->get_default_pos_y());
    EXPECT_EQ(gFace->get_lift(), 0);
    EXPECT_TRUE(gFace->is_alive());
    EXPECT_FALSE(gFace->get_flapped());

    // The new face bobs again from the start: first flap on its 15th update.
    game.frames(13);
    EXPECT_EQ(gFace->get_lift(), 4);
    game.frame();
    EXPECT_EQ(gFace->get_lift(), -5);
    EXPECT_EQ(currentScreen, SCREEN_INTRO);
}

}  // namespace
