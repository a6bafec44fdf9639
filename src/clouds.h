// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Translucent clouds that drift in now and then from the right, one pixel per update.
#pragma once

#include <SDL.h>

#include <vector>

class Texture;

struct CloudStruct {
    SDL_Texture* texture;  // owned by the record: whoever drops the record destroys it
    int x;
    int y;
    int w;
    int h;
};

class Clouds {
public:
    Clouds();
    ~Clouds();
    Clouds(const Clouds&) = delete;
    Clouds& operator=(const Clouds&) = delete;

    bool init();
    void free_textures();
    void add_cloud();
    void update();
    void render();

    const std::vector<CloudStruct>& get_clouds() const { return clouds; }
    std::vector<CloudStruct>& edit_clouds() { return clouds; }

private:
    std::vector<CloudStruct> clouds;
    Texture* sheet = nullptr;
    SDL_Rect clips[3] = {};
};
