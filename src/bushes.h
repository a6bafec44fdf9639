// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A hedge of bushes on the ground line, scrolled at half the world speed; every bush that
// leaves on the left is replaced at the right edge.
#pragma once

#include <SDL.h>

#include <vector>

class Texture;

struct BushStruct {
    int x;
    int y;
    int w;
    int h;
    SDL_Rect clip;  // the sheet cell this bush shows
};

class Bushes {
public:
    Bushes();
    ~Bushes();
    Bushes(const Bushes&) = delete;
    Bushes& operator=(const Bushes&) = delete;

    bool init();
    void free_textures();
    void layout();
    void add_bush(int x, int y);
    void update();
    void render();

    const std::vector<BushStruct>& get_bushes() const { return bushes; }
    std::vector<BushStruct>& edit_bushes() { return bushes; }

private:
    std::vector<BushStruct> bushes;
    Texture* textures[2] = {nullptr, nullptr};  // day sheet, night sheet
    int scale = 1;
    SDL_Rect clips[3] = {};
};
