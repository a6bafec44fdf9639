// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// bake_assets <data-dir>: makes every picture, sound and the music of the game from the source
// in this folder. Nothing is downloaded and nothing random is used, so the same source always
// gives the same bytes.
// bake_assets --icons <face.png> <icon-dir>: makes the desktop icons from the baked face.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bake.h"

#ifndef BAKE_FONT_SOURCE
#define BAKE_FONT_SOURCE "/usr/share/fonts/truetype/eurofurence/eurof75.ttf"
#endif

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icons") {
        std::error_code error;
        std::filesystem::create_directories(argv[3], error);
        if (error) {
            printf("ERROR:  Could not make '%s':  %s\n", argv[3], error.message().c_str());
            return 1;
        }
        return bake::bake_icons(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 2) {
        printf("Usage: %s <data-dir>\n       %s --icons <face.png> <icon-dir>\n", argv[0], argv[0]);
        return 2;
    }
    const std::string data = argv[1];
    for (const char* sub : {"gfx", "sfx", "music", "fonts"}) {
        std::error_code error;
        std::filesystem::create_directories(data + "/" + sub, error);
        if (error) {
            printf("ERROR:  Could not make '%s/%s':  %s\n", data.c_str(), sub,
                   error.message().c_str());
            return 1;
        }
    }
    const std::string gfx = data + "/gfx";
    bool ok = bake::bake_face(gfx) && bake::bake_pipes(gfx) && bake::bake_ground(gfx) &&
              bake::bake_clouds(gfx) && bake::bake_buildings(gfx) && bake::bake_bushes(gfx) &&
              bake::bake_abutton(gfx, BAKE_FONT_SOURCE) && bake::bake_sounds(data + "/sfx") &&
              bake::bake_music(data + "/music");
    if (!ok) {
        printf("ERROR:  Baking the assets failed\n");
        return 1;
    }
    return 0;
}
