// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The intro screen as the player meets it: the bobbing face, and the start on release of any
// flap control.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "face.h"
#include "pipes.h"
#include "render.h"
#include "scenario_support.h"
#include "test_env.h"
#include "texture.h"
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

// ---- The gamepad prompt ----
// The prompt's wording is chosen once, at loading, from the gamepads attached then; whether the
// button picture is drawn into it is asked every frame.

const char* const PAD_PROMPT = "Press      to start";
const char* const KEY_PROMPT = "Press SPACE to start";

// What a texture shows, drawn alone at its own size over mid grey (on the window, which the next
// frame draws over again).
std::vector<Uint8> look_of(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetRenderDrawColor(gRenderer, 128, 128, 128, 255);
    SDL_RenderClear(gRenderer);
    SDL_Rect r = {0, 0, w, h};
    SDL_RenderCopy(gRenderer, texture, nullptr, &r);
    std::vector<Uint8> bytes(static_cast<size_t>(w) * h * 4, 0);
    SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_ABGR8888, bytes.data(), w * 4);
    return bytes;
}

// The start prompt reads `text` (the white one and its black shadow alike).
void expect_prompt(const char* text) {
    Texture white, black;
    ASSERT_TRUE(white.create_texture_from_string(gFont, text, colors[COLOR_WHITE]));
    ASSERT_TRUE(black.create_texture_from_string(gFont, text, colors[COLOR_BLACK]));
    EXPECT_EQ(look_of(gIntroText->get_sdl_texture()), look_of(white.get_sdl_texture())) << text;
    EXPECT_EQ(look_of(gIntroTextShadow->get_sdl_texture()), look_of(black.get_sdl_texture()))
        << text;
}

// Where the button picture goes: two fifths into the prompt, a quarter of its height down.
SDL_Rect button_place() {
    return SDL_Rect{gIntroText->get_pos_x() + static_cast<int>(gIntroText->get_width() / 2.5),
                    gIntroText->get_pos_y() + gIntroText->get_height() / 4, gAButton->get_width(),
                    gAButton->get_height()};
}

// Draws the current state again (no update) and reads it back.
testenv::Frame redraw() {
    render();
    testenv::Frame frame;
    EXPECT_TRUE(frame.read());
    return frame;
}

// Pixels where two drawings of the same state differ, and whether all of them lie in `place`.
struct Difference {
    int pixels = 0;
    int outside = 0;
};
Difference difference(const testenv::Frame& a, const testenv::Frame& b, const SDL_Rect& place) {
    Difference d;
    for (int y = 0; y < a.h; y++) {
        for (int x = 0; x < a.w; x++) {
            if (!testenv::same_rgb(a.at(x, y), b.at(x, y))) {
                d.pixels++;
                const SDL_Point p = {x, y};
                d.outside += !SDL_PointInRect(&p, &place);
            }
        }
    }
    return d;
}

TEST(GamepadPrompt, AttachedAtStartUpTheButtonSitsInTheBlanksUntilUnplugged) {
    testenv::GameOptions options;
    options.seed = 6;
    options.joystick = true;
    Game game(options);
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    EXPECT_NE(gPad1, nullptr) << "joystick 0 is opened at start-up";
    expect_prompt(PAD_PROMPT);

    game.frames(3);
    const SDL_Rect place = button_place();
    const testenv::Frame withPad = redraw();
    ASSERT_TRUE(testenv::detach_joystick(0)) << SDL_GetError();
    ASSERT_EQ(SDL_NumJoysticks(), 0);
    const testenv::Frame unplugged = redraw();
    const Difference d = difference(withPad, unplugged, place);
    EXPECT_GT(d.pixels, place.w * place.h / 4) << "the button picture was drawn";
    EXPECT_EQ(d.outside, 0) << "and only in its place in the prompt";

    // Unplugged, the game goes on with the blanks empty and the wording kept; plugged in
    // again, the next frame draws the button again.
    game.frames(3);
    expect_prompt(PAD_PROMPT);
    const testenv::Frame empty = redraw();
    ASSERT_GE(testenv::attach_joystick(), 0) << SDL_GetError();
    game.poll_events();  // the device-added event, like any other
    const Difference back = difference(empty, redraw(), button_place());
    EXPECT_GT(back.pixels, place.w * place.h / 4);
    EXPECT_EQ(back.outside, 0);
    ASSERT_TRUE(testenv::detach_joystick(0));
}

TEST(GamepadPrompt, PluggedInAfterStartUpTheButtonIsDrawnIntoTheKeyPrompt) {
    Game game(7);
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(SDL_NumJoysticks(), 0);
    EXPECT_EQ(gPad1, nullptr);
    expect_prompt(KEY_PROMPT);
    game.frames(3);

    ASSERT_GE(testenv::attach_joystick(), 0) << SDL_GetError();
    game.frame();
    EXPECT_EQ(currentScreen, SCREEN_INTRO) << "plugging in is not a start";
    EXPECT_EQ(gPad1, nullptr) << "only a gamepad there at start-up is opened";
    expect_prompt(KEY_PROMPT);
    const SDL_Rect place = button_place();
    const testenv::Frame with = redraw();
    ASSERT_TRUE(testenv::detach_joystick(0));
    const Difference d = difference(with, redraw(), place);
    // Under the letters of the word, which cover part of it.
    EXPECT_GT(d.pixels, 0) << "the button is drawn into the prompt";
    EXPECT_EQ(d.outside, 0);

    // A reset with a gamepad attached makes the objects again, not the prompt.
    ASSERT_GE(testenv::attach_joystick(), 0);
    game.tap_key(SDLK_r);
    game.frame();
    expect_prompt(KEY_PROMPT);
    ASSERT_TRUE(testenv::detach_joystick(0));
}

}  // namespace
