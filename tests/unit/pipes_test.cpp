// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The pipe pairs: their clock, their random gaps, removal past the left edge, the scoring rule,
// the collision rectangles and how they are drawn.
#include "pipes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "face.h"
#include "hud.h"
#include "objects_fixture.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "util.h"

namespace {

// Builds a pair without pictures: the upper pipe runs from y 0 to 200 and the lower from 330 down
// to 576, so the gap is 130 pixels. The lower end at 576 is the ground line that the drawn tests
// probe.
PipeStruct pair_at(int x, int w) {
    PipeStruct p;
    p.top = SDL_Rect{x, 0, w, 200};
    p.bottom = SDL_Rect{x, 330, w, 246};
    p.scored = false;
    return p;
}

// The rules need no window: pipes without pictures are 0 pixels wide.
class PipesRules : public ::testing::Test {
protected:
    // No window is opened here, so Pipes has no pictures, and the 0-pixel width of its pairs
    // follows from that.
    void SetUp() override { testenv::reset_globals(); }
    // The face and Hud that some tests create are deleted before the globals are reset.
    void TearDown() override {
        delete_owned(gFace);
        delete_owned(gHud);
        testenv::reset_globals();
    }
    // The face is square with side w, placed at height 200. Its middle, which the scoring rule
    // uses, is x + w / 2; for example, make_face(100, 40) gives 120.
    void make_face(int x, int w) {
        gFace = new Face();
        gFace->set_dimensions(w, w);
        gFace->set_position(x, 200);
    }
    Pipes pipes;
};

// 240 updates pass without a pair. Pairs then appear on updates 241, 362 (241 + 121) and 483 (362
// + 121), so 500 updates leave three.
TEST_F(PipesRules, FirstPairOnUpdate241ThenEvery121) {
    for (int step = 1; step <= 500; step++) {
        pipes.update();
        const size_t expected = step < 241 ? 0 : step < 362 ? 1 : step < 483 ? 2 : 3;
        ASSERT_EQ(pipes.get_pairs().size(), expected) << "after update " << step;
    }
    // Each pair starts on the right edge and has moved 4 pixels per update since.
    EXPECT_EQ(pipes.get_pairs()[0].top.x, gWidth - 4 * (500 - 241));
    // Measuring moves from the update that made the pair means a pair does not move on the update
    // that adds it. Here the second pair has moved 138 times, so its x is gWidth - 552.
    EXPECT_EQ(pipes.get_pairs()[1].top.x, gWidth - 4 * (500 - 362));
    EXPECT_EQ(pipes.get_pairs()[2].top.x, gWidth - 4 * (500 - 483));
}

// The seed is replayed twice, once to read the first two rand() values and once for Pipes. The
// first draw sets the gap (base 120 at gScale 4, 150 at gScale 3, plus first % 20) and the second
// sets the length (200 + second % 200). For example, with seed 1 at scale 4, the gap is 120 +
// first % 20.
TEST_F(PipesRules, GapIsDrawnBeforeTheLength) {
    struct Case {
        int scale, gapBase;
        unsigned seed;
    };
    const Case cases[] = {{4, 120, 1}, {4, 120, 99}, {3, 150, 1}, {3, 150, 12345}};
    for (const Case& c : cases) {
        gScale = c.scale;
        srand(c.seed);
        const int first = rand();
        const int second = rand();
        srand(c.seed);
        Pipes p;
        p.add_pipes();
        ASSERT_EQ(p.get_pairs().size(), 1u);
        const PipeStruct& made = p.get_pairs()[0];
        const int length = 200 + second % 200;
        const int gap = c.gapBase + first % 20;
        EXPECT_EQ(made.top.x, gWidth);
        EXPECT_EQ(made.top.y, 0);
        EXPECT_EQ(made.top.h, length) << "seed " << c.seed;
        EXPECT_EQ(made.bottom.x, gWidth);
        EXPECT_EQ(made.bottom.y, length + gap) << "seed " << c.seed;
        // The lower pipe fills the space from the end of the gap down to bHeight.
        EXPECT_EQ(made.bottom.h, bHeight - (length + gap));
        EXPECT_EQ(made.bottom.w, made.top.w);
        EXPECT_FALSE(made.scored);
    }
}

// With a fixed seed, 3000 pairs must reach both ends of the 20-value gap range, and every length
// must stay within 200..399. The gap is bottom.y - top.h because every upper pipe starts at y 0.
TEST_F(PipesRules, GapsAndLengthsStayInTheirRanges) {
    struct Case {
        int scale, low, high;
    };
    const Case cases[] = {{4, 120, 139}, {3, 150, 169}};
    for (const Case& c : cases) {
        gScale = c.scale;
        srand(2024);
        Pipes p;
        int lowest = 1000, highest = 0;
        for (int i = 0; i < 3000; i++) {
            p.add_pipes();
        }
        for (const PipeStruct& made : p.get_pairs()) {
            const int gap = made.bottom.y - made.top.h;
            lowest = std::min(lowest, gap);
            highest = std::max(highest, gap);
            ASSERT_GE(made.top.h, 200);
            ASSERT_LE(made.top.h, 399);
        }
        EXPECT_EQ(lowest, c.low) << "gScale " << c.scale;
        EXPECT_EQ(highest, c.high) << "gScale " << c.scale;
    }
}

// With width 10, the right edges are -4, -2, -1, 0, 60 and -20. After one update only the pairs
// starting at -10 and 50 remain, each 4 pixels further left. A pair ending exactly at 0 is kept,
// which shows that removal needs a right edge below 0 before the move.
TEST_F(PipesRules, RemovalLooksAtTheRightEdgeBeforeTheMove) {
    // Right edges (x + w) before the step: -4, -2, -1 go; 0 and 60 stay; so does a pair past
    // the edge that is not at the front.
    std::vector<PipeStruct>& pairs = pipes.edit_pairs();
    for (int x : {-14, -12, -11, -10, 50, -30}) {
        pairs.push_back(pair_at(x, 10));
    }
    pipes.update();
    ASSERT_EQ(pipes.get_pairs().size(), 2u);
    EXPECT_EQ(pipes.get_pairs()[0].top.x, -14) << "the pair ending at 0 stayed and moved";
    EXPECT_EQ(pipes.get_pairs()[0].bottom.x, -14);
    EXPECT_EQ(pipes.get_pairs()[1].top.x, 46);
    // The front pair now ends at -4, so this update removes it, and the other pair moves from 46
    // to 42.
    pipes.update();
    ASSERT_EQ(pipes.get_pairs().size(), 1u);
    EXPECT_EQ(pipes.get_pairs()[0].top.x, 42);
}

// The mixer is needed so that channels_playing can tell whether the scoring sound started on
// gScore. A point needs the pair's middle to be strictly left of the face's middle, and a pair
// scores once, marked through scored.
TEST_F(PipesRules, ScoresOnceWhenTheFaceMiddleIsStrictlyPast) {
    objects::MixerBed mixer;
    ASSERT_TRUE(mixer.ok()) << Mix_GetError();
    make_face(100, 40);  // middle 120
    gHud = new Hud();
    // After the first move the pair's middle is 90 + 61 / 2 = 120: level, no point.
    pipes.edit_pairs().push_back(pair_at(94, 61));
    pipes.update();
    EXPECT_FALSE(pipes.get_pairs()[0].scored);
    EXPECT_EQ(gHud->get_score(), 0);
    EXPECT_EQ(objects::channels_playing(gScore), 0);

    // The pair is now at x 86, so its middle is 86 + 30 = 116, below 120. That earns one point,
    // raises gHighScore to 1 and plays the sound on one channel.
    pipes.update();  // middle 116
    EXPECT_TRUE(pipes.get_pairs()[0].scored);
    EXPECT_EQ(gHud->get_score(), 1);
    EXPECT_EQ(gHighScore, 1);
    EXPECT_EQ(objects::channels_playing(gScore), 1);

    // The pair is already marked scored, so 20 more updates add no point and start the sound on no
    // further channel.
    for (int i = 0; i < 20; i++) {
        gHud->set_score(gHud->get_score());  // what Hud::update does, without the text
        pipes.update();
    }
    EXPECT_EQ(gHud->get_score(), 1) << "a pair counts once";
    EXPECT_EQ(objects::channels_playing(gScore), 1);
}

// Scoring is skipped while gFace is null. With a face but no Hud, the pair is still marked scored,
// yet gHighScore stays 0.
TEST_F(PipesRules, MissingFaceOrHudIsSkipped) {
    pipes.edit_pairs().push_back(pair_at(0, 60));
    pipes.update();  // no face: nothing can be passed
    EXPECT_FALSE(pipes.get_pairs()[0].scored);

    make_face(600, 40);
    pipes.update();  // no Hud: the pair is passed, the point has nowhere to go
    EXPECT_TRUE(pipes.get_pairs()[0].scored);
    EXPECT_EQ(gHighScore, 0);
}

// After kill, gMoveSpeed is 0. The clock still adds pairs on updates 241, 362 and 483, but none of
// them moves off the right edge and none is scored.
TEST_F(PipesRules, AfterDeathNewPairsWaitAtTheRightEdge) {
    make_face(1100, 40);
    gHud = new Hud();
    gFace->kill();
    ASSERT_EQ(gMoveSpeed, 0);
    for (int step = 0; step < 500; step++) {
        pipes.update();
    }
    ASSERT_EQ(pipes.get_pairs().size(), 3u);
    for (const PipeStruct& p : pipes.get_pairs()) {
        EXPECT_EQ(p.top.x, gWidth);
        EXPECT_EQ(p.bottom.x, gWidth);
        EXPECT_FALSE(p.scored);
    }
    EXPECT_EQ(gHud->get_score(), 0);
}

// Cap 40 x 20, red in its upper half and green in its lower half; shaft 30 x 10, blue.
bool write_pipe_pictures() {
    // The pictures are written under a relative data/gfx path for Pipes::init to load. The cap's
    // two colours let the drawn test tell whether it was flipped.
    SDL_Surface* cap = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* shaft = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_ABGR8888);
    bool ok = cap && shaft;
    if (ok) {
        SDL_Rect upper = {0, 0, 40, 10};
        SDL_Rect lower = {0, 10, 40, 10};
        SDL_FillRect(cap, &upper, SDL_MapRGBA(cap->format, 255, 0, 0, 255));
        SDL_FillRect(cap, &lower, SDL_MapRGBA(cap->format, 0, 255, 0, 255));
        SDL_FillRect(shaft, nullptr, SDL_MapRGBA(shaft->format, 0, 0, 255, 255));
        // Because of the &&, the shaft picture is not saved when saving the cap fails.
        ok = IMG_SavePNG(cap, "data/gfx/pipe-top.png") == 0 &&
             IMG_SavePNG(shaft, "data/gfx/pipe-body.png") == 0;
    }
    // SDL_FreeSurface does nothing on null, so both surfaces can be freed even after a failed
    // creation.
    SDL_FreeSurface(cap);
    SDL_FreeSurface(shaft);
    return ok;
}

// Each test gets a renderer from RenderBed and fresh pictures on disk before it calls init.
class PipesDrawn : public objects::RenderBed {
protected:
    void SetUp() override {
        objects::RenderBed::SetUp();
        ASSERT_TRUE(write_pipe_pictures());
    }
};

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Each pair yields, in order: upper shaft, upper cap, lower cap, lower shaft. For pair_at(100,
// 40), the 30-wide shaft is centred at 100 + (40 - 30) / 2 = 105, the upper shaft ends 20 above
// top.h at 180, and the lower shaft starts 20 below 330. When the lower pipe (16 tall) is shorter
// than the cap, its shaft height comes out as 16 - 20 = -4.
TEST_F(PipesDrawn, FourRectanglesPerPairInListOrder) {
    Pipes pipes;
    ASSERT_TRUE(pipes.init());
    pipes.edit_pairs().push_back(pair_at(100, 40));
    PipeStruct shortPair = pair_at(300, 40);
    shortPair.bottom = SDL_Rect{300, 560, 40, 16};  // shorter than the cap
    pipes.edit_pairs().push_back(shortPair);

    const SDL_Rect expected[] = {
        {105, 0, 30, 180}, {100, 180, 40, 20}, {100, 330, 40, 20}, {105, 350, 30, 226},
        {305, 0, 30, 180}, {300, 180, 40, 20}, {300, 560, 40, 20}, {305, 580, 30, -4},
    };
    const std::vector<SDL_Rect> rects = pipes.get_colliders();
    ASSERT_EQ(rects.size(), 8u);
    for (size_t i = 0; i < rects.size(); i++) {
        EXPECT_TRUE(same_rect(rects[i], expected[i]))
            << "rectangle " << i << ": " << rects[i].x << ", " << rects[i].y << ", " << rects[i].w
            << ", " << rects[i].h;
    }
}

// The pair's width comes from the cap picture, which is 40 pixels wide.
TEST_F(PipesDrawn, NewPairIsAsWideAsTheCap) {
    Pipes pipes;
    ASSERT_TRUE(pipes.init());
    pipes.add_pipes();
    EXPECT_EQ(pipes.get_pairs()[0].top.w, 40);
    EXPECT_EQ(pipes.get_pairs()[0].bottom.w, 40);
}

// The upper cap at y 180..199 is drawn upside down, so its green half is on top. The shafts cover
// x 104..133, one pixel left of their collider at 105..134. The lower shaft stops at 575, just
// above y 576, the end of the lower pipe.
TEST_F(PipesDrawn, UpperCapIsFlippedAndShaftsSitOnePixelLeft) {
    Pipes pipes;
    ASSERT_TRUE(pipes.init());
    pipes.edit_pairs().push_back(pair_at(100, 40));
    clear_to(10, 10, 10);
    pipes.render();

    struct Probe {
        int x, y;
        Uint8 r, g, b;
        const char* what;
    };
    const Probe probes[] = {
        {110, 185, 0, 255, 0, "upper cap, upside down: green on top"},
        {110, 195, 255, 0, 0, "upper cap, red at the gap"},
        {110, 335, 255, 0, 0, "lower cap, red at the gap"},
        {110, 345, 0, 255, 0, "lower cap, green below"},
        {104, 100, 0, 0, 255, "upper shaft, left column"},
        {133, 100, 0, 0, 255, "upper shaft, right column"},
        {103, 100, 10, 10, 10, "left of the upper shaft"},
        {134, 100, 10, 10, 10, "right of the upper shaft"},
        {104, 400, 0, 0, 255, "lower shaft, left column"},
        {134, 400, 10, 10, 10, "right of the lower shaft"},
        {110, 575, 0, 0, 255, "lower shaft reaches the ground line"},
        {110, 576, 10, 10, 10, "and stops there"},
        {110, 250, 10, 10, 10, "the gap"},
    };
    for (const Probe& p : probes) {
        const std::vector<Uint8> px = pixel(p.x, p.y);
        EXPECT_EQ(px[0], p.r) << p.what;
        EXPECT_EQ(px[1], p.g) << p.what;
        EXPECT_EQ(px[2], p.b) << p.what;
    }
}

// The pictures are written again for each case because the previous case removed one. When the cap
// fails to load, init gives up before trying the body, so pipe-body.png never appears in the
// output.
TEST_F(PipesDrawn, MissingPicturesFailWithTheirMessages) {
    struct Case {
        const char* removed;
        const char* lastLine;
        bool shaftTried;
    };
    const Case cases[] = {
        {"data/gfx/pipe-top.png", "ERROR:  Could not load pipe top texture\n", false},
        {"data/gfx/pipe-body.png", "ERROR:  Could not load pipe body texture\n", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_pipe_pictures());
        ASSERT_EQ(std::remove(c.removed), 0);
        Pipes pipes;
        StdoutCapture out;
        EXPECT_FALSE(pipes.init());
        const std::string text = out.finish();
        const std::string last = c.lastLine;
        // This check keeps substr from throwing when the output is shorter than the expected last
        // line.
        ASSERT_GE(text.size(), last.size()) << text;
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
        EXPECT_EQ(text.find("pipe-body.png") != std::string::npos, c.shaftTried) << text;
    }
}

}  // namespace
