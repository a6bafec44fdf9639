// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "timer.h"

#include <algorithm>
#include <vector>

#include "util.h"

Timer::Timer(Clock clock) : clock(clock) {}

Timer::~Timer() {
    startTicks = 0;
    pausedTicks = 0;
    startedFlag = false;
    pausedFlag = false;
}

void Timer::start() {
    startedFlag = true;
    pausedFlag = false;
    startTicks = clock();
    pausedTicks = 0;
}

void Timer::stop() {
    startedFlag = false;
    pausedFlag = false;
    startTicks = 0;
    pausedTicks = 0;
}

void Timer::toggle() {
    if (!startedFlag) {
        return;
    }
    // Unsigned differences stay right across a wrap of the clock.
    if (!pausedFlag) {
        pausedFlag = true;
        pausedTicks = clock() - startTicks;
        startTicks = 0;
    } else {
        pausedFlag = false;
        // Moving the start forward by the paused interval leaves the pause out of the count.
        startTicks = clock() - pausedTicks;
        pausedTicks = 0;
    }
}

Uint32 Timer::get_ticks() const {
    if (!startedFlag) {
        return 0;
    }
    if (pausedFlag) {
        return pausedTicks;
    }
    return clock() - startTicks;
}

bool Timer::is_started() const {
    return startedFlag;
}

bool Timer::is_paused() const {
    return startedFlag && pausedFlag;
}

bool presents_outrun_display(const Uint64* intervalsUs, int n, int refreshHz) {
    if (n <= 0) {
        return false;
    }
    std::vector<Uint64> sorted(intervalsUs, intervalsUs + n);
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const Uint64 hz = static_cast<Uint64>(refreshHz > 0 ? refreshHz : DEFAULT_FPS);
    // median < 17/20 of (1 s / hz), in whole microseconds without a division.
    return sorted[n / 2] * 20 * hz < 17000000;
}

FrameLimiter::FrameLimiter(Delay delay) : delay(delay) {}

void FrameLimiter::presented(Uint64 nowUs, int refreshHz) {
    if (gLimitFPS || gCapFrames) {
        return;  // the budget holds the pace already; the sleeps would be all there is to see
    }
    if (refreshHz > MAX_VSYNC_HZ) {
        gCapFrames = true;  // vertical sync alone would run the game too fast here
        return;
    }
    if (seenPresent) {
        intervals[count++] = nowUs - lastPresentUs;
    }
    lastPresentUs = nowUs;
    seenPresent = true;
    if (count < BATCH) {
        return;
    }
    count = 0;
    // One fast batch may be a moment without a working display (a window not yet on screen);
    // two in a row are the display not waiting for us. The decision is for good: under the
    // budget the presents only show the loop's own sleeps.
    const bool fast = presents_outrun_display(intervals, BATCH, refreshHz);
    if (fast && lastBatchFast) {
        gCapFrames = true;
    }
    lastBatchFast = fast;
}

void FrameLimiter::restart_watch() {
    seenPresent = false;
    count = 0;
    lastBatchFast = false;
}

void FrameLimiter::hold(Uint32 passMs) {
    if (!gLimitFPS && !gCapFrames) {
        return;
    }
    // Unsigned: a pass of the budget or more, or a clock that went backwards, must not sleep.
    if (passMs < gTPF) {
        delay(gTPF - passMs);
    }
}
