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
    bool enlarge(int time);

    std::vector<BuildingStruct> buildings;
    Texture* textures[2] = {nullptr, nullptr};  // day sheet, night sheet
    SDL_Rect clips[3] = {};
    int scale = 2;
    // The cells of each sheet at the size the buildings show them, made at init; null where
    // that failed, and the buildings are then drawn from the sheet itself.
    SDL_Texture* enlarged[2] = {nullptr, nullptr};
};
