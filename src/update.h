// One simulation step of the current screen.
#pragma once

#include <SDL.h>

class Timer;

void update();
void update_main();
void update_intro();

// One pass of the frame loop: time it, drain the events, update, draw, present and, with
// frame limiting on, sleep out the rest of the frame budget.
void run_frame(Timer& timer, SDL_Event& e);
