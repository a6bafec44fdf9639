// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Pictures kept in render targets, and what happens when the renderer loses them: the score
// board and the clouds are composed once into targets of their own, so the frames after a
// platform reports lost target contents (SDL_RENDER_TARGETS_RESET) or a lost renderer
// (SDL_RENDER_DEVICE_RESET) must match the frames of a run that lost nothing. The software
// renderer never loses anything, so the loss is made by hand: the targets (and, for the lost
// renderer, the other textures) are painted over before the event is pushed, and a run painted
// over without the event proves that the comparison sees the paint.
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "clouds.h"
#include "face.h"
#include "menu.h"
#include "render.h"
#include "scenario_support.h"
#include "test_env.h"
#include "texture.h"
#include "update.h"
#include "util.h"

namespace {

using testenv::Frame;
using testenv::Game;

const unsigned SEED = 1234;
const int COMPARED_FRAMES = 5;

// One pass of the frame loop, with the frame read back before it is presented.
Frame drawn_frame(Game& game) {
    game.poll_events();
    update();
    render();
    Frame frame;
    EXPECT_TRUE(frame.read());
    SDL_RenderPresent(gRenderer);
    return frame;
}

std::vector<Frame> drawn_frames(Game& game, int n) {
    std::vector<Frame> frames;
    for (int i = 0; i < n; i++) {
        frames.push_back(drawn_frame(game));
    }
    return frames;
}

bool same_frames(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].w != b[i].w || a[i].h != b[i].h || a[i].bytes != b[i].bytes) {
            return false;
        }
    }
    return true;
}

void push_event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// What a lost target holds: here, opaque magenta.
void paint_target(SDL_Texture* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(SDL_SetRenderTarget(gRenderer, target), 0);
    SDL_SetRenderDrawColor(gRenderer, 255, 0, 255, 255);
    SDL_RenderClear(gRenderer);
    SDL_SetRenderTarget(gRenderer, nullptr);
}

// What a lost texture of a picture or a text holds: opaque white over all of it.
void paint_texture(SDL_Texture* texture) {
    ASSERT_NE(texture, nullptr);
    Uint32 format = 0;
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(texture, &format, nullptr, &w, &h), 0);
    const int pitch = w * SDL_BYTESPERPIXEL(format);
    std::vector<Uint8> white(static_cast<size_t>(pitch) * h, 0xff);
    ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, white.data(), pitch), 0);
}

void paint_clouds() {
    ASSERT_FALSE(gClouds->get_clouds().empty());
    for (const CloudStruct& cloud : gClouds->get_clouds()) {
        paint_target(cloud.texture);
    }
}

// A day game whose face has died on the ground with two clouds in the sky: the board has slid
// in, and it and the clouds have been drawn into their targets.
void play_to_the_board(Game& game) {
    ASSERT_TRUE(game.ok());
    scenario::start_play(game);
    gClouds->add_cloud();
    game.frames(20);
    gClouds->add_cloud();
    for (int i = 0; i < 400 && !(gMenu->is_present() && gMenu->is_static()); i++) {
        game.frame();
    }
    ASSERT_TRUE(gMenu->is_present() && gMenu->is_static());
    game.frame();
}

enum class TargetsLost { NOT_LOST, LOST_AND_TOLD, LOST_UNTOLD };

std::vector<Frame> board_frames(TargetsLost lost) {
    Game game(SEED, TIME_DAY);
    play_to_the_board(game);
    if (lost != TargetsLost::NOT_LOST) {
        paint_target(gMenu->get_panel());
        paint_clouds();
    }
    if (lost == TargetsLost::LOST_AND_TOLD) {
        push_event(SDL_RENDER_TARGETS_RESET);
    }
    return drawn_frames(game, COMPARED_FRAMES);
}

TEST(RenderTargets, LostTargetsAreDrawnAgain) {
    const std::vector<Frame> kept = board_frames(TargetsLost::NOT_LOST);
    EXPECT_TRUE(same_frames(board_frames(TargetsLost::LOST_AND_TOLD), kept));
    EXPECT_FALSE(same_frames(board_frames(TargetsLost::LOST_UNTOLD), kept))
        << "the painted targets do not show: the comparison proves nothing";
}

// The board is composed only when its picture changes: scores rendered anew while it is shown
// must reach the screen.
TEST(RenderTargets, BoardShowsScoresRenderedWhileItIsShown) {
    std::vector<Frame> frames[2];
    for (int late = 0; late < 2; late++) {
        Game game(SEED, TIME_DAY);
        if (!late) {
            gHighScore = 77;
        }
        play_to_the_board(game);
        if (late) {
            gHighScore = 77;
            ASSERT_TRUE(gMenu->update_scores());
        }
        frames[late] = drawn_frames(game, 2);
    }
    EXPECT_TRUE(same_frames(frames[1], frames[0]));
}

enum class DeviceLost { SIZE_CHANGE, LOST_AND_TOLD, LOST_SIZE_CHANGE };

// On the intro with a cloud in the sky. A lost renderer takes every texture with it; a new game
// (the one a change of window size brings) makes the objects again, but not the intro's texts.
std::vector<Frame> intro_frames(DeviceLost lost) {
    Game game(SEED, TIME_DAY);
    EXPECT_TRUE(game.ok());
    game.frames(5);
    gClouds->add_cloud();
    game.frames(5);
    if (lost != DeviceLost::SIZE_CHANGE) {
        paint_clouds();
        for (Texture* t : {gIntroText, gIntroTextShadow, gCreditsText1, gCreditsText2,
                           gCreditsText3, gFace->get_sprite()}) {
            paint_texture(t->get_sdl_texture());
        }
    }
    if (lost == DeviceLost::LOST_AND_TOLD) {
        push_event(SDL_RENDER_DEVICE_RESET);
    } else {
        game.push_resize(gWidth, gHeight);
    }
    return drawn_frames(game, COMPARED_FRAMES);
}

TEST(RenderTargets, LostRendererMakesEveryTextureAgain) {
    const std::vector<Frame> newGame = intro_frames(DeviceLost::SIZE_CHANGE);
    EXPECT_TRUE(same_frames(intro_frames(DeviceLost::LOST_AND_TOLD), newGame));
    EXPECT_FALSE(same_frames(intro_frames(DeviceLost::LOST_SIZE_CHANGE), newGame))
        << "the painted textures do not show: the comparison proves nothing";
}

}  // namespace

// A renderer lost while a picture can no longer be loaded ends the game through the normal
// shutdown, after a last pass that must still draw safely.
TEST(RenderTargets, LostRendererWithoutItsPicturesEndsTheGame) {
    Game game(SEED, TIME_DAY);
    ASSERT_TRUE(game.ok());
    game.frames(3);
    ASSERT_EQ(unlink("data/gfx/abutton.png"), 0);
    push_event(SDL_RENDER_DEVICE_RESET);
    game.frame();
    EXPECT_TRUE(gQuit);
    EXPECT_EQ(gFace, nullptr);
    EXPECT_EQ(gClouds, nullptr);
    for (Texture* t :
         {gAButton, gIntroText, gIntroTextShadow, gCreditsText1, gCreditsText2, gCreditsText3}) {
        EXPECT_NE(t, nullptr);
    }
}
