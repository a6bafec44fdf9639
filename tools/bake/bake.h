// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The baker's steps: each writes its files into the given folder and returns false (after
// printing one line) when it cannot.
#pragma once

#include <string>

namespace bake {

bool bake_face(const std::string& gfxDir);
bool bake_pipes(const std::string& gfxDir);
bool bake_ground(const std::string& gfxDir);
bool bake_clouds(const std::string& gfxDir);
bool bake_buildings(const std::string& gfxDir);
bool bake_bushes(const std::string& gfxDir);
// The A button is sized from the prompt's six blanks as the font sets them at 64 points.
bool bake_abutton(const std::string& gfxDir, const std::string& fontPath);

bool bake_sounds(const std::string& sfxDir);
bool bake_music(const std::string& musicDir);

// The desktop icons (gubbleton-<size>.png): at 64, 128 and 256 pixels drawn around the baked
// face picture, at 16, 24, 32 and 48 simpler, to be read at that size.
bool bake_icons(const std::string& facePath, const std::string& iconDir);

}  // namespace bake
