#include "timer.h"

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
