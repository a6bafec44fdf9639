// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A new game, and the chance of day turning to night (or back) that comes with it.
#pragma once

void change_time();
void reset();
// The game's pictures drawn into render targets (the score board, the clouds) drawn again.
void redraw_targets();
// Every texture made again after the renderer lost them all: a new game, as after a change of
// window size, and the intro's texts and picture.
void reset_device();
