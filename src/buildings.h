// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The skyline: a row of buildings on the ground line drifting one pixel per update; each one
// dropped past the left edge is replaced two times in three.
#pragma once

#include <SDL.h>

#include <vector>

class Texture;

struct BuildingStruct {
    SDL_Rect clip;  // the sheet cell this building shows
    int x;
    int y;
    int w;
    int h;
};

class Buildings {
public:
    Buildings();
    ~Buildings();
    Buildings(const Buildings&) = delete;
    Buildings& operator=(const Buildings&) = delete;

    bool init();
    void free_textures();
    void layout();
    void add_building(int x, int y);
    void update();
    void render();

    const std::vector<BuildingStruct>& get_buildings() const { return buildings; }
    std::vector<BuildingStruct>& edit_buildings() { return buildings; }

private:
    // The sheets drawn at twice their size, made once per time of day on first use, and what
    // drawing from them needs to know (see render).
    struct Enlarged {
        SDL_Texture* plain = nullptr;  // every pixel as in the sheet
        SDL_Texture* onSky = nullptr;  // translucent pixels already laid over the bare sky
        // The translucent pixels of the sheet: for each sheet pixel the index of its colour in
        // softColors, or -1 where it is clear or solid.
        int sheetWidth = 0;
        std::vector<int> softAt;
        std::vector<SDL_Color> softColors;
        bool bySoftware = false;  // drawn by the software renderer, not a GPU
        bool tried = false;
    };

    bool enlarge(int time);
    void draw_on_sky(const Enlarged& big, const BuildingStruct& building);
    bool sky_behind(const BuildingStruct& building, size_t index) const;

    std::vector<BuildingStruct> buildings;
    Texture* textures[2] = {nullptr, nullptr};  // day sheet, night sheet
    SDL_Rect clips[3] = {};
    int scale = 2;
    Enlarged enlarged[2];
    bool drawnSinceUpdate = false;  // a second drawing in one frame finds itself behind
};
