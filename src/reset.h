// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A new game, and the chance of day turning to night (or back) that comes with it.
#pragma once

void change_time();
void reset();
