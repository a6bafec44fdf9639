// One simulation step of the current screen.
#pragma once

#include <SDL.h>

class FrameLimiter;
class Timer;

void update();
void update_main();
void update_intro();

// One pass of the frame loop: time it, drain the events, update, draw, present, show the present
// to the limiter and let it sleep out the rest of the frame budget when the budget holds the pace.
void run_frame(Timer& timer, FrameLimiter& limiter, SDL_Event& e);
