// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Desktop fullscreen on and off.
#pragma once

void toggle_fullscreen();
