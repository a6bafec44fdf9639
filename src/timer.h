// Millisecond stopwatch on the SDL clock; the main loop times each frame with one.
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
