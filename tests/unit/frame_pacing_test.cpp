// The "-l" frame budget: the loop sleeps out what is left of gTPF after a pass, and never
// sleeps after a pass that used the whole budget or more.
#include <gtest/gtest.h>

#include "test_env.h"
#include "timer.h"
#include "update.h"
#include "util.h"

namespace {
// The frame timer's clock: the pass starts at 1000 and is read back `passLength` later.
Uint32 passLength = 0;
int clockCalls = 0;
Uint32 pass_clock() {
    return clockCalls++ == 0 ? 1000 : 1000 + passLength;
}

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::reset_globals();
        ASSERT_TRUE(testenv::open_video(64, 64)) << SDL_GetError();
        // No game objects: the playing screen then draws nothing but the sky.
        currentScreen = SCREEN_MAIN;
        gLimitFPS = true;
    }
    void TearDown() override {
        testenv::close_video();
        testenv::reset_globals();
    }

    // Real milliseconds that one pass took, with the pass itself reported as `length`.
    Uint32 run_pass(Uint32 length) {
        passLength = length;
        clockCalls = 0;
        Timer timer(pass_clock);
        SDL_Event e;
        const Uint32 before = SDL_GetTicks();
        run_frame(timer, e);
        return SDL_GetTicks() - before;
    }
};

TEST_F(FramePacing, SleepsOutTheRestOfTheBudget) {
    EXPECT_GE(run_pass(5), 11u);
    EXPECT_GE(run_pass(0), 16u);
}

// A pass at or over budget must not sleep; an unsigned underflow here would sleep for weeks.
TEST_F(FramePacing, NoSleepOnceTheBudgetIsUsedUp) {
    for (Uint32 length : {16u, 17u, 40u, 0xFFFFFFF0u}) {
        EXPECT_LT(run_pass(length), 1000u) << "pass of " << length << " ms";
    }
}

TEST_F(FramePacing, NoSleepWithoutTheLimiter) {
    gLimitFPS = false;
    EXPECT_LT(run_pass(0), 1000u);
    // Without "-l" the frame timer is started but never read back.
    EXPECT_EQ(clockCalls, 1);
}
}  // namespace
