// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The pace of the frame loop: the renderer the game asks for, the frame budget that "-l" or the
// cap holds (the exact sleep after each pass), the rule that finds vertical sync not in effect,
// and the real loop under the dummy driver, which has no vertical sync.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "init.h"
#include "test_env.h"
#include "timer.h"
#include "update.h"
#include "util.h"

// ---- What the game asks of SDL ----
// These two stand in front of SDL's own for every call made from this test program: the first
// notes the flags the game asks its renderer for, the second can make the renderer say it does not
// wait for vertical sync (under the dummy driver the software renderer always says it does).
namespace {
Uint32 requestedRendererFlags = 0;
bool rendererHidesVsync = false;
}  // namespace

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    using Real = SDL_Renderer* (*)(SDL_Window*, int, Uint32);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_CreateRenderer"));
    requestedRendererFlags = flags;
    return real(window, index, flags);
}

extern "C" int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    using Real = int (*)(SDL_Renderer*, SDL_RendererInfo*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_GetRendererInfo"));
    const int result = real(renderer, info);
    if (result == 0 && rendererHidesVsync) {
        info->flags &= ~SDL_RENDERER_PRESENTVSYNC;
    }
    return result;
}

namespace {

std::vector<Uint32> requests;
void note_request(Uint32 ms) {
    requests.push_back(ms);
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::reset_globals();
        requests.clear();
        rendererHidesVsync = false;
    }
    void TearDown() override {
        rendererHidesVsync = false;
        testenv::close_video();
        testenv::reset_globals();
    }
};

TEST_F(Pacing, RendererAsksForVsyncUnlessStartedWithL) {
    struct Case {
        bool limit;
        bool hidesVsync;
        Uint32 flags;
        bool capped;  // gCapFrames after start-up
        bool sleepsFromTheStart;
        const char* why;
    };
    const Case cases[] = {
        {false, false, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, false, false,
         "vsync asked for and said to be there: trusted, for now"},
        {true, false, SDL_RENDERER_ACCELERATED, false, true, "-l: no vsync, the budget"},
        {false, true, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true, true,
         "vsync asked for, the renderer has none: the budget"},
        {true, true, SDL_RENDERER_ACCELERATED, false, true, "-l and no vsync: the budget of -l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rendererHidesVsync = c.hidesVsync;
        testenv::GameOptions options;
        options.limitFps = c.limit;
        requestedRendererFlags = 0;
        testenv::Game game(options);
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(requestedRendererFlags, c.flags);
        EXPECT_EQ(gCapFrames, c.capped);
        // The first pass already keeps the budget, or not.
        requests.clear();
        FrameLimiter limiter(note_request);
        limiter.hold(0);
        EXPECT_EQ(requests.size(), c.sleepsFromTheStart ? 1u : 0u);
    }
}

// ---- The exact sleep ----

TEST_F(Pacing, SleepsExactlyWhatIsLeftOfTheBudget) {
    struct Row {
        Uint32 pass;
        int sleep;  // -1: none
    };
    const Row rows[] = {
        {0, 16},
        {1, 15},
        {5, 11},
        {15, 1},
        {16, -1},
        {17, -1},
        {40, -1},
        {1000, -1},
        {0x7FFFFFFFu, -1},
        {0xFFFFFFF0u, -1},  // a clock that went
                            // back
        {0xFFFFFFFFu, -1},
    };
    struct Cause {
        bool limit;
        bool cap;
        bool sleeps;
        const char* why;
    };
    const Cause causes[] = {
        {true, false, true, "-l"},
        {false, true, true, "the cap"},
        {false, false, false, "vsync holds the pace: never a sleep"},
    };
    for (const Cause& cause : causes) {
        for (const Row& row : rows) {
            gLimitFPS = cause.limit;
            gCapFrames = cause.cap;
            requests.clear();
            FrameLimiter limiter(note_request);
            limiter.hold(row.pass);
            const std::vector<Uint32> expected =
                cause.sleeps && row.sleep >= 0 ? std::vector<Uint32>{static_cast<Uint32>(row.sleep)}
                                               : std::vector<Uint32>{};
            EXPECT_EQ(requests, expected) << cause.why << ", pass of " << row.pass << " ms";
        }
    }
    // The budget is gTPF, whatever it holds.
    gCapFrames = true;
    gTPF = 33;
    requests.clear();
    FrameLimiter limiter(note_request);
    limiter.hold(5);
    limiter.hold(33);
    EXPECT_EQ(requests, std::vector<Uint32>{28});
}

// The pass is timed from before the events to after the present, and that is what is slept out.
TEST_F(Pacing, FrameLoopSleepsOutItsOwnPass) {
    ASSERT_TRUE(testenv::open_video(64, 64)) << SDL_GetError();
    currentScreen = SCREEN_MAIN;  // no game objects: the sky alone
    static int reads = 0;
    static Uint32 passLength = 0;
    const Timer::Clock clock = [] { return reads++ == 0 ? Uint32{1000} : 1000 + passLength; };
    SDL_Event e;
    for (bool limit : {true, false}) {
        gLimitFPS = limit;
        for (Uint32 length : {0u, 5u, 16u}) {
            passLength = length;
            reads = 0;
            requests.clear();
            Timer timer(clock);
            FrameLimiter limiter(note_request);
            run_frame(timer, limiter, e);
            const std::vector<Uint32> expected =
                limit && length < 16 ? std::vector<Uint32>{16 - length} : std::vector<Uint32>{};
            EXPECT_EQ(requests, expected) << "pass of " << length << (limit ? " with -l" : "");
            EXPECT_EQ(reads, 2) << "started, then read once after the present";
        }
    }
}

// ---- Finding vertical sync that is not real ----

TEST_F(Pacing, MedianUnderHalfTheRefreshPeriodIsTooFast) {
    struct Case {
        std::vector<Uint64> intervalsUs;
        int refreshHz;
        bool tooFast;
        const char* why;
    };
    const std::vector<Uint64> none;
    const Case cases[] = {
        {{16667, 16667, 16667}, 60, false, "60 Hz, real vsync"},
        {{6944, 6944, 6945}, 144, false, "144 Hz, real vsync"},
        {{4167, 4166, 4167}, 240, false, "240 Hz, real vsync"},
        {{3500, 3500, 3500}, 144, false, "a little over half of 144 Hz: not far faster"},
        {{3400, 3400, 3400}, 144, true, "under half of 144 Hz"},
        {{8334, 8334, 8334}, 60, false, "just over half of 60 Hz (8333.3 us)"},
        {{8333, 8333, 8333}, 60, true, "just under half of 60 Hz"},
        {{300, 280, 310}, 60, true, "dummy driver"},
        {{16667, 16667, 16667}, 0, false, "display does not say: 60 Hz assumed, vsync real"},
        {{300, 280, 310}, 0, true, "display does not say, no vsync"},
        {{300, 280, 310}, -5, true, "nonsense rate: as unknown"},
        {{100, 16667, 16667, 100, 16667}, 60, false, "two odd quick presents among real ones"},
        {{300, 90000, 300, 300, 90000}, 60, true, "two slow frames among quick ones"},
        {{16667, 300}, 60, false, "even count: the upper middle"},
        {none, 60, false, "no intervals"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(presents_outrun_display(c.intervalsUs.data(),
                                          static_cast<int>(c.intervalsUs.size()), c.refreshHz),
                  c.tooFast)
            << c.why;
    }
}

// Presents every `intervalUs` on a display of `refreshHz`; returns the present on which the cap
// came on (1 for the first present), or 0.
int presents_until_capped(FrameLimiter& limiter, Uint64 intervalUs, int refreshHz, int count,
                          Uint64* now) {
    for (int i = 1; i <= count; i++) {
        *now += intervalUs;
        limiter.presented(*now, refreshHz);
        if (gCapFrames) {
            return i;
        }
    }
    return 0;
}

TEST_F(Pacing, WorkingVsyncNeverCapsAtAnyRate) {
    struct Case {
        int refreshHz;
        Uint64 intervalUs;
    };
    const Case cases[] = {{60, 16667}, {75, 13333}, {120, 8333}, {144, 6944},
                          {240, 4167}, {360, 2778}, {0, 16667},  {60, 33333}};
    for (const Case& c : cases) {
        gCapFrames = false;
        FrameLimiter limiter(note_request);
        Uint64 now = 5000000;
        EXPECT_EQ(presents_until_capped(limiter, c.intervalUs, c.refreshHz, 3000, &now), 0)
            << c.refreshHz << " Hz, a present every " << c.intervalUs << " us";
        limiter.hold(0);
        EXPECT_TRUE(requests.empty());
    }
}

TEST_F(Pacing, TwoFastBatchesInARowCapForGood) {
    FrameLimiter limiter(note_request);
    Uint64 now = 1000;
    // The first present only starts the watch; 30 intervals make a batch; two batches are needed.
    EXPECT_EQ(presents_until_capped(limiter, 300, 0, 200, &now), 2 * FrameLimiter::BATCH + 1);
    limiter.hold(0);
    EXPECT_EQ(requests, std::vector<Uint32>{16});

    // From now on the presents only show the loop's own sleeps: nothing takes the cap off.
    for (int i = 0; i < 10 * FrameLimiter::BATCH; i++) {
        now += 16667;
        limiter.presented(now, 60);
    }
    EXPECT_TRUE(gCapFrames);
}

TEST_F(Pacing, OneFastBatchOrAWatchRestartedInBetweenIsNotEnough) {
    FrameLimiter limiter(note_request);
    Uint64 now = 1000;
    const int batch = FrameLimiter::BATCH;
    // A fast batch, a real one, a fast one: never two fast in a row.
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(presents_until_capped(limiter, 300, 60, batch + (round == 0), &now), 0);
        ASSERT_EQ(presents_until_capped(limiter, 16667, 60, batch, &now), 0);
    }
    // Fast batches with the window hidden in between.
    for (int round = 0; round < 5; round++) {
        limiter.restart_watch();
        ASSERT_EQ(presents_until_capped(limiter, 300, 60, batch + 1, &now), 0);
        limiter.restart_watch();
        now += 50000000;  // a long spell off screen is not an interval either
        ASSERT_EQ(presents_until_capped(limiter, 300, 60, batch, &now), 0);
    }
    // Left alone, it caps.
    limiter.restart_watch();
    EXPECT_EQ(presents_until_capped(limiter, 300, 60, 2 * batch + 1, &now), 2 * batch + 1);
}

TEST_F(Pacing, LimitOptionNeedsNoWatch) {
    gLimitFPS = true;
    FrameLimiter limiter(note_request);
    Uint64 now = 0;
    EXPECT_EQ(presents_until_capped(limiter, 300, 60, 500, &now), 0);
    EXPECT_FALSE(gCapFrames) << "-l holds the budget already";
}

// The loop watches only while the window is on screen.
TEST_F(Pacing, HiddenWindowIsNotWatched) {
    ASSERT_TRUE(testenv::open_video(64, 64)) << SDL_GetError();  // a hidden window
    currentScreen = SCREEN_MAIN;
    Timer timer;
    FrameLimiter limiter(note_request);
    SDL_Event e;
    for (int i = 0; i < 300; i++) {
        run_frame(timer, limiter, e);
    }
    EXPECT_FALSE(gCapFrames);
    EXPECT_TRUE(requests.empty());

    SDL_ShowWindow(gWindow);
    int frames = 0;
    while (!gCapFrames && frames < 3000) {
        run_frame(timer, limiter, e);
        frames++;
    }
    EXPECT_TRUE(gCapFrames) << "presents of an empty 64 x 64 sky come far faster than 120 a second";
    EXPECT_GE(frames, 2 * FrameLimiter::BATCH + 1);
}

// ---- The real loop ----

TEST_F(Pacing, RealDelaySleeps) {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    gCapFrames = true;
    FrameLimiter limiter;  // as main() makes it
    const Uint64 before = SDL_GetTicks64();
    limiter.hold(0);
    EXPECT_GE(SDL_GetTicks64() - before, 16u);
}

// The default mode under the dummy driver: the software renderer says it waits for vertical sync,
// the dummy display does not. Real time may only be checked from below here: a loaded machine can
// make any frame slower, never faster.
TEST_F(Pacing, DummyDriverPlaysAboutSixtyFramesASecond) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(init_window_stuff());  // the game's own window and renderer
    currentScreen = SCREEN_MAIN;
    Timer timer;
    FrameLimiter limiter;  // as main() makes it: the real delay
    SDL_Event e;
    int frames = 0;
    while (!gCapFrames && frames < 3000) {
        run_frame(timer, limiter, e);
        frames++;
    }
    ASSERT_TRUE(gCapFrames) << "no cap after " << frames << " frames";
    const Uint64 before = SDL_GetTicks64();
    for (int i = 0; i < 30; i++) {
        run_frame(timer, limiter, e);
    }
    EXPECT_GE(SDL_GetTicks64() - before, 450u) << "30 frames at 16 ms each";
}

}  // namespace
