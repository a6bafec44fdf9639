// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include <gtest/gtest.h>

#include "test_env.h"
#include "timer.h"

using testenv::fake_clock;
using testenv::fakeNow;

TEST(Timer, NewAndStoppedTimersReadZero) {
    // A stopped timer reads 0 whatever the clock says, and pausing does nothing until start; stop
    // then drops the count back to 0 and clears both flags, so started at 900 and read at 950
    // gives 50, then 0 after stop.
    fakeNow = 500;
    Timer timer(fake_clock);
    EXPECT_EQ(timer.get_ticks(), 0u);
    EXPECT_FALSE(timer.is_started());
    EXPECT_FALSE(timer.is_paused());

    timer.toggle();  // ignored while stopped
    EXPECT_FALSE(timer.is_paused());
    EXPECT_FALSE(timer.is_started());
    fakeNow = 900;
    EXPECT_EQ(timer.get_ticks(), 0u);

    timer.start();
    fakeNow = 950;
    EXPECT_EQ(timer.get_ticks(), 50u);
    timer.stop();
    EXPECT_EQ(timer.get_ticks(), 0u);
    EXPECT_FALSE(timer.is_started());
    EXPECT_FALSE(timer.is_paused());
}

// Started at 1000 and paused at 1300, the timer holds 300 through the pause (still 300 at 1900);
// resumed at 2000, it adds only the 100 ticks to 2100, giving 400.
TEST(Timer, PausedIntervalIsNotCounted) {
    Timer timer(fake_clock);
    fakeNow = 1000;
    timer.start();
    fakeNow = 1300;
    timer.toggle();
    EXPECT_TRUE(timer.is_paused());
    EXPECT_TRUE(timer.is_started());
    fakeNow = 1900;
    EXPECT_EQ(timer.get_ticks(), 300u);
    fakeNow = 2000;
    timer.toggle();
    EXPECT_FALSE(timer.is_paused());
    fakeNow = 2100;
    EXPECT_EQ(timer.get_ticks(), 400u);
}

// Calling start while paused throws away the 150 counted ticks and the pause, and counts afresh
// from 400, so 430 reads 30.
TEST(Timer, StartOnAPausedTimerRestartsFromNow) {
    Timer timer(fake_clock);
    fakeNow = 100;
    timer.start();
    fakeNow = 250;
    timer.toggle();
    fakeNow = 400;
    timer.start();
    EXPECT_FALSE(timer.is_paused());
    EXPECT_TRUE(timer.is_started());
    EXPECT_EQ(timer.get_ticks(), 0u);
    fakeNow = 430;
    EXPECT_EQ(timer.get_ticks(), 30u);
}

// The test expects unsigned 32-bit subtraction: from 0xFFFFFF00 to 0x40 is 0x100 + 0x40 = 0x140;
// paused there it stays 0x140, and after resuming at 0x100 the 0x10 ticks to 0x110 make 0x150.
TEST(Timer, ElapsedTimeSurvivesAClockWrap) {
    Timer timer(fake_clock);
    fakeNow = 0xFFFFFF00u;
    timer.start();
    fakeNow = 0x40u;  // the 32-bit clock has wrapped
    EXPECT_EQ(timer.get_ticks(), 0x140u);
    timer.toggle();
    EXPECT_EQ(timer.get_ticks(), 0x140u);
    fakeNow = 0x100u;
    timer.toggle();
    fakeNow = 0x110u;
    EXPECT_EQ(timer.get_ticks(), 0x150u);
}

TEST(Timer, DefaultClockIsSdlTicks) {
    // The timer subsystem must be up before the default clock is read; only a lower bound is
    // checked, since SDL_Delay can sleep longer than asked.
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    Timer timer;
    timer.start();
    SDL_Delay(20);
    Uint32 elapsed = timer.get_ticks();
    EXPECT_GE(elapsed, 20u);
    SDL_Quit();
}
