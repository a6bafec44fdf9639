// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Millisecond stopwatch on the SDL clock; the main loop times each frame with one. And the frame
// limiter, which holds the loop to its frame budget when vertical sync does not.
#pragma once

#include <SDL.h>

class Timer {
public:
    using Clock = Uint32 (*)();

    // The clock is SDL's millisecond clock unless a test hands in its own.
    explicit Timer(Clock clock = SDL_GetTicks);
    ~Timer();

    void start();
    void stop();
    void toggle();  // pause a running timer or resume a paused one; ignored while stopped
    Uint32 get_ticks() const;
    bool is_started() const;
    bool is_paused() const;

private:
    Uint32 startTicks = 0;
    Uint32 pausedTicks = 0;
    bool startedFlag = false;
    bool pausedFlag = false;
    Clock clock;
};

// The pace of the frame loop. Everything moves a fixed distance per frame, so the game's speed is
// its frame rate, and the game is made for about 60 frames a second. With "-l" (gLimitFPS) or
// gCapFrames set, hold() sleeps out what is left of the gTPF budget after each pass. Otherwise
// vertical sync holds the pace, and the limiter checks that it may: presented() is told the time
// of every present and the display's refresh rate. A display faster than MAX_VSYNC_HZ would make
// the game too fast, so there the budget holds the pace from the first present on (vertical sync
// stays on). And when two batches of presents in a row come back, at their median, faster than
// real vertical sync could, it is not in effect: the budget holds the pace for the rest of the run.
class FrameLimiter {
public:
    using Delay = void (*)(Uint32 ms);
    static constexpr int BATCH = 30;  // present-to-present intervals looked at together

    // The delay is SDL_Delay unless a test hands in its own.
    explicit FrameLimiter(Delay delay = SDL_Delay);

    // A frame was presented at nowUs (microseconds on any steady clock) on a display that
    // refreshes refreshHz times a second (0 when the display does not say).
    void presented(Uint64 nowUs, int refreshHz);
    // Forgets the presents seen so far: while the window is hidden, some drivers return from a
    // present at once although vertical sync works, so those presents prove nothing.
    void restart_watch();
    // Sleeps what is left of the budget after a pass of passMs milliseconds, when the budget
    // holds the pace. A pass of the whole budget or more is not followed by a sleep.
    void hold(Uint32 passMs);

private:
    Delay delay;
    Uint64 lastPresentUs = 0;
    bool seenPresent = false;
    Uint64 intervals[BATCH] = {};
    int count = 0;
    bool lastBatchFast = false;
};

// True when the median of the n intervals (microseconds between presents; the upper middle one
// for an even n) is under 85 % of the refresh period of a display that refreshes refreshHz times
// a second: real vertical sync never comes back sooner than the period, and a hitch only makes
// an interval longer. A common 75 Hz monitor that says 60 (or nothing) comes back at 80 %, well
// inside the mark. A display that does not say (0) is taken to refresh DEFAULT_FPS
// times a second, the rate the game is made for.
bool presents_outrun_display(const Uint64* intervalsUs, int n, int refreshHz);
