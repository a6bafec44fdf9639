// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Drawing of one frame (not presented).
#pragma once

void render();
void render_main();
void render_intro();
