// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Music and sound effects on and off.
#pragma once

void toggle_music();
void toggle_sounds();
