// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Shutdown, and the destruction of the game objects that a reset re-makes.
#pragma once

void close();
void kill_objects();
