// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// One simulation step of the current screen.
#pragma once

#include <SDL.h>

class FrameLimiter;
class Timer;

void update();
void update_main();
void update_intro();
// The playing screen's collision test, after the objects' updates: the living face against every
// pipe rectangle, box first, then its row colliders; the first hit kills it.
void test_face_against_pipes();

// One pass of the frame loop: time it, drain the events, update, draw, present, show the present
// to the limiter and let it sleep out the rest of the frame budget when the budget holds the pace.
void run_frame(Timer& timer, FrameLimiter& limiter, SDL_Event& e);
