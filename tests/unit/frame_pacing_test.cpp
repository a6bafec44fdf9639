// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The pace of the frame loop: the renderer the game asks for, the frame budget that "-l" or the
// cap holds (the exact sleep after each pass), the rule that finds vertical sync not in effect,
// the real loop on displays of every common refresh rate (a clock, a display and vertical sync of
// the test's own), and the real loop under the dummy driver, which has no vertical sync.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "init.h"
#include "test_env.h"
#include "timer.h"
#include "update.h"
#include "util.h"

// ---- What the game asks of SDL, and what SDL tells it ----
// These stand in front of SDL's own for every call made from this test program, and pass every
// call straight on unless a test asks for something else.
namespace {
template <typename F>
F real_sdl(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

Uint32 requestedRendererFlags = 0;
// Under the dummy driver the software renderer says it waits for vertical sync but cannot. These
// make it say otherwise: that it does not wait, or that it is an accelerated one that does.
bool rendererHidesVsync = false;
bool rendererPosesAsGpu = false;

// A display and a clock of the test's own: time passes only in the present, which takes
// drawUs and then returns at the next refresh boundary (the vertical sync of a real display),
// and in SDL_Delay, which sleeps exactly what it is asked for. The display mode says it
// refreshes claimedHz times a second; presentsHz is how often it really does.
struct FakeDisplay {
    bool on = false;
    int claimedHz = 60;
    int presentsHz = 60;
    Uint64 drawUs = 2000;
    int hitchEvery = 0;  // every so many presents the drawing takes hitchUs instead
    Uint64 hitchUs = 40000;
    Uint64 nowUs = 0;
    int presents = 0;
    int delays = 0;
};
FakeDisplay fake;

Uint64 next_refresh(Uint64 us, int hz) {
    const Uint64 k = us * hz / 1000000 + 1;
    return (k * 1000000 + hz - 1) / hz;
}
}  // namespace

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    static const auto real =
        real_sdl<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
    requestedRendererFlags = flags;
    return real(window, index, flags);
}

extern "C" int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    static const auto real =
        real_sdl<int (*)(SDL_Renderer*, SDL_RendererInfo*)>("SDL_GetRendererInfo");
    const int result = real(renderer, info);
    if (result == 0 && rendererHidesVsync) {
        info->flags &= ~SDL_RENDERER_PRESENTVSYNC;
    }
    if (result == 0 && rendererPosesAsGpu) {
        info->flags = (info->flags & ~SDL_RENDERER_SOFTWARE) | SDL_RENDERER_ACCELERATED;
    }
    return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = real_sdl<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    if (!fake.on) {
        return;
    }
    fake.presents++;
    const bool hitch = fake.hitchEvery > 0 && fake.presents % fake.hitchEvery == 0;
    fake.nowUs = next_refresh(fake.nowUs + (hitch ? fake.hitchUs : fake.drawUs), fake.presentsHz);
}

extern "C" void SDL_Delay(Uint32 ms) {
    static const auto real = real_sdl<void (*)(Uint32)>("SDL_Delay");
    if (!fake.on) {
        real(ms);
        return;
    }
    fake.delays++;
    fake.nowUs += ms * Uint64{1000};
}

extern "C" Uint32 SDL_GetTicks(void) {
    static const auto real = real_sdl<Uint32 (*)(void)>("SDL_GetTicks");
    return fake.on ? static_cast<Uint32>(fake.nowUs / 1000) : real();
}

extern "C" Uint64 SDL_GetPerformanceCounter(void) {
    static const auto real = real_sdl<Uint64 (*)(void)>("SDL_GetPerformanceCounter");
    return fake.on ? fake.nowUs : real();
}

extern "C" Uint64 SDL_GetPerformanceFrequency(void) {
    static const auto real = real_sdl<Uint64 (*)(void)>("SDL_GetPerformanceFrequency");
    return fake.on ? 1000000 : real();
}

// Every way SDL tells a display's refresh rate.
extern "C" int SDL_GetCurrentDisplayMode(int display, SDL_DisplayMode* mode) {
    static const auto real = real_sdl<int (*)(int, SDL_DisplayMode*)>("SDL_GetCurrentDisplayMode");
    const int result = real(display, mode);
    if (result == 0 && fake.on) {
        mode->refresh_rate = fake.claimedHz;
    }
    return result;
}

extern "C" int SDL_GetDesktopDisplayMode(int display, SDL_DisplayMode* mode) {
    static const auto real = real_sdl<int (*)(int, SDL_DisplayMode*)>("SDL_GetDesktopDisplayMode");
    const int result = real(display, mode);
    if (result == 0 && fake.on) {
        mode->refresh_rate = fake.claimedHz;
    }
    return result;
}

extern "C" int SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
    static const auto real =
        real_sdl<int (*)(SDL_Window*, SDL_DisplayMode*)>("SDL_GetWindowDisplayMode");
    const int result = real(window, mode);
    if (result == 0 && fake.on) {
        mode->refresh_rate = fake.claimedHz;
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
        rendererPosesAsGpu = false;
        fake = FakeDisplay();
    }
    void TearDown() override {
        rendererHidesVsync = false;
        rendererPosesAsGpu = false;
        fake = FakeDisplay();
        testenv::close_video();
        testenv::reset_globals();
    }
};

TEST_F(Pacing, RendererAsksForVsyncUnlessStartedWithL) {
    struct Case {
        bool limit;
        bool gpu;  // the renderer says it is an accelerated one
        bool hidesVsync;
        Uint32 flags;
        bool capped;  // gCapFrames after start-up
        bool sleepsFromTheStart;
        const char* why;
    };
    const Case cases[] = {
        {false, true, false, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, false, false,
         "vsync asked for and said to be there: trusted, for now"},
        {true, true, false, SDL_RENDERER_ACCELERATED, false, true, "-l: no vsync, the budget"},
        {false, true, true, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true, true,
         "vsync asked for, the renderer has none: the budget"},
        {true, true, true, SDL_RENDERER_ACCELERATED, false, true,
         "-l and no vsync: the budget of -l"},
        {false, false, false, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true, true,
         "SDL's software renderer says it has vsync, but has nothing to wait with: the budget"},
        {true, false, false, SDL_RENDERER_ACCELERATED, false, true,
         "-l on the software renderer: the budget of -l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rendererHidesVsync = c.hidesVsync;
        rendererPosesAsGpu = c.gpu;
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

TEST_F(Pacing, MedianUnder85PercentOfTheRefreshPeriodIsTooFast) {
    struct Case {
        std::vector<Uint64> intervalsUs;
        int refreshHz;
        bool tooFast;
        const char* why;
    };
    const std::vector<Uint64> none;
    const Case cases[] = {
        {{16667, 16667, 16667}, 60, false, "60 Hz, real vsync"},
        {{16000, 17300, 16600}, 60, false, "60 Hz, real vsync on a busy machine"},
        {{6944, 6944, 6945}, 144, false, "144 Hz, real vsync"},
        {{4167, 4166, 4167}, 240, false, "240 Hz, real vsync"},
        {{10000, 10000, 10000}, 60, true, "says 60 Hz, presents at 100"},
        {{13333, 13334, 13333}, 60, true, "says 60 Hz, presents at 75"},
        {{13334, 13334, 13333}, 60, true, "says 60 Hz, presents at 75, rounded the other way"},
        {{14167, 14167, 14167}, 60, false, "just over 85 % of 60 Hz (14166.7 us)"},
        {{14166, 14166, 14166}, 60, true, "just under 85 % of 60 Hz"},
        {{5903, 5903, 5903}, 144, false, "just over 85 % of 144 Hz (5902.8 us)"},
        {{5902, 5901, 5902}, 144, true, "just under 85 % of 144 Hz"},
        {{300, 280, 310}, 60, true, "dummy driver"},
        {{16667, 16667, 16667}, 0, false, "display does not say: 60 Hz assumed, vsync real"},
        {{6944, 6944, 6944}, 0, true, "display does not say, presents at 144"},
        {{300, 280, 310}, -5, true, "nonsense rate: as unknown"},
        {{100, 16667, 16667, 100, 16667}, 60, false, "two odd quick presents among real ones"},
        {{16667, 50000, 1000, 1000, 16667, 16667, 50000},
         60,
         false,
         "hitches, each followed by a present that catches up: real vsync"},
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

// Above 65 Hz the budget holds the pace from the first present on; at 60 Hz or less, working
// vertical sync is left alone for good, hitches and all.
TEST_F(Pacing, WorkingVsyncIsCappedOnlyAboveSixtyFiveHz) {
    struct Case {
        int refreshHz;
        Uint64 intervalUs;
        int cappedAt;  // the present on which the cap came on; 0: never
    };
    const Case cases[] = {{60, 16667, 0}, {0, 16667, 0},  {60, 33333, 0}, {50, 20000, 0},
                          {65, 15385, 0}, {66, 15152, 1}, {75, 13333, 1}, {120, 8333, 1},
                          {144, 6944, 1}, {240, 4167, 1}, {360, 2778, 1}};
    for (const Case& c : cases) {
        gCapFrames = false;
        requests.clear();
        FrameLimiter limiter(note_request);
        Uint64 now = 5000000;
        EXPECT_EQ(presents_until_capped(limiter, c.intervalUs, c.refreshHz, 3000, &now), c.cappedAt)
            << c.refreshHz << " Hz, a present every " << c.intervalUs << " us";
        limiter.hold(0);
        EXPECT_EQ(requests.size(), c.cappedAt ? 1u : 0u) << c.refreshHz << " Hz";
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

// ---- The real loop on every kind of display ----

// The game's own window and renderer, made as start-up makes them, on a display and a clock of
// the test's own; the loop's timer and limiter made as main() makes them. Plays `warmUp` frames,
// then returns the frames per second of the next 180.
double pace_on(const FakeDisplay& display, int warmUp) {
    fake = display;
    fake.on = true;
    fake.nowUs = 7000000 + 1234;  // anywhere between two refreshes
    rendererPosesAsGpu = true;    // a GPU renderer, whose presents wait for vertical sync
    gWidth = 64;
    gHeight = 64;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !init_window_stuff()) {
        ADD_FAILURE() << SDL_GetError();
        return 0;
    }
    currentScreen = SCREEN_MAIN;  // no game objects: the sky alone
    Timer timer;
    FrameLimiter limiter;
    SDL_Event e;
    for (int i = 0; i < warmUp; i++) {
        run_frame(timer, limiter, e);
    }
    const Uint64 start = fake.nowUs;
    for (int i = 0; i < 180; i++) {
        run_frame(timer, limiter, e);
    }
    return 180 * 1e6 / static_cast<double>(fake.nowUs - start);
}

// About 60 frames a second wherever the game runs: a 60 Hz display with working vertical sync
// shows one frame per refresh and the game never sleeps; on faster displays, and where the
// driver's vertical sync is not real, the 16 ms budget holds the pace (62.5 frames a second, less
// the millisecond clock's rounding). The first two seconds are left out of the count: that is
// where the presents are watched.
TEST_F(Pacing, AboutSixtyFramesASecondOnEveryDisplay) {
    struct Case {
        int claimedHz;
        int presentsHz;
        const char* why;
    };
    const Case cases[] = {
        {75, 75, "75 Hz"},
        {120, 120, "120 Hz"},
        {144, 144, "144 Hz"},
        {240, 240, "240 Hz"},
        {60, 100, "a driver that says 60 Hz and presents at 100"},
        {60, 75, "a 75 Hz monitor whose mode says 60 Hz"},
        {0, 75, "a 75 Hz monitor whose mode does not say"},
        {0, 144, "a display that does not say, at 144 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisplay display;
        display.claimedHz = c.claimedHz;
        display.presentsHz = c.presentsHz;
        const double fps = pace_on(display, 120);
        std::printf("pace: %s: %.2f frames a second\n", c.why, fps);
        EXPECT_GE(fps, 55.0);
        EXPECT_LE(fps, 66.0);
        EXPECT_TRUE(gCapFrames);
        EXPECT_GT(fake.delays, 0) << "the budget holds the pace";
        testenv::close_video();
        testenv::reset_globals();
    }
}

TEST_F(Pacing, SixtyHertzWithVsyncShowsEveryRefreshAndNeverSleeps) {
    struct Case {
        int claimedHz;
        int hitchEvery;
        double fps;
        const char* why;
    };
    const Case cases[] = {
        {60, 0, 60.0, "60 Hz: one frame per refresh"},
        {0, 0, 60.0, "a display that does not say, at 60 Hz"},
        // 9 frames of one refresh and one of three (40 ms of drawing) in every 10.
        {60, 10, 60.0 * 10 / 12, "60 Hz, a hitch every tenth frame"},
        {60, 2, 60.0 / 2, "60 Hz, every other frame a hitch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisplay display;
        display.claimedHz = c.claimedHz;
        display.presentsHz = 60;
        display.hitchEvery = c.hitchEvery;
        const double fps = pace_on(display, 120);
        std::printf("pace: %s: %.2f frames a second\n", c.why, fps);
        EXPECT_NEAR(fps, c.fps, 0.01);
        EXPECT_FALSE(gCapFrames);
        EXPECT_EQ(fake.delays, 0);
        testenv::close_video();
        testenv::reset_globals();
    }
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
