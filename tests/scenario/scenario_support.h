// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Helpers shared by the scenario tests: the player's moves and a simple autopilot.
#pragma once

#include <SDL.h>

#include <vector>

#include "face.h"
#include "hud.h"
#include "pipes.h"
#include "test_env.h"
#include "util.h"

namespace scenario {

// One flap: press and release of the space bar, both handled in the next frame.
inline void flap(testenv::Game& game) {
    game.tap_key(SDLK_SPACE);
}

// Leaves the intro the way a player does: one release of the space bar, handled in one frame.
inline void start_play(testenv::Game& game) {
    game.push_key(SDLK_SPACE, false);
    game.frame();
}

// The pipes' cap size (TW, TH) and shaft width, read back from the collision rectangles of a
// probe pair so that the tests follow whatever the baked images measure.
struct PipeSizes {
    int capW;
    int capH;
    int shaftW;
};

inline PipeSizes pipe_sizes() {
    std::vector<PipeStruct> saved = gPipes->get_pairs();
    gPipes->edit_pairs().clear();
    gPipes->add_pipes();
    const std::vector<SDL_Rect> rects = gPipes->get_colliders();
    gPipes->edit_pairs() = saved;
    return PipeSizes{rects[1].w, rects[1].h, rects[0].w};
}

// A pair with its left edge at x, its gap from gapTop down to gapBottom.
inline PipeStruct make_pair(int x, int w, int gapTop, int gapBottom) {
    PipeStruct p;
    p.top = SDL_Rect{x, 0, w, gapTop};
    p.bottom = SDL_Rect{x, gapBottom, w, bHeight - gapBottom};
    p.scored = false;
    return p;
}

// Plays by what a player sees: the face's height and place and the pipes' places. It aims the
// face's bottom at a line a little above the lower edge of the next gap (the middle of the
// window while no pair is in sight) and flaps whenever the face sinks below that line and is
// not rising already.
class Autopilot {
public:
    static const int MARGIN = 12;

    bool wants_flap() const {
        const int x = gFace->get_pos_x();
        const int bottom = gFace->get_pos_y() + gFace->get_height();
        int target = gFace->get_default_pos_y() + gFace->get_height();
        for (const PipeStruct& p : gPipes->get_pairs()) {
            if (p.top.x + p.top.w >= x) {
                target = p.bottom.y - MARGIN;
                break;
            }
        }
        return bottom > target && gFace->get_lift() >= 0;
    }

    // One frame of play; returns whether it flapped.
    bool step(testenv::Game& game) {
        const bool flapping = gFace && gFace->is_alive() && wants_flap();
        if (flapping) {
            flap(game);
        }
        game.frame();
        return flapping;
    }

    // Plays from the intro until the face dies, the score reaches `goal` or `maxFrames` pass;
    // returns the score reached.
    int play(testenv::Game& game, int goal, int maxFrames) {
        if (currentScreen == SCREEN_INTRO) {
            start_play(game);
        }
        for (int i = 0; i < maxFrames && gFace && gFace->is_alive(); i++) {
            if (gHud->get_score() >= goal) {
                break;
            }
            step(game);
        }
        return gHud ? gHud->get_score() : -1;
    }
};

}  // namespace scenario
