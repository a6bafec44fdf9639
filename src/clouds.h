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
    int cell;  // which picture of the sheet it shows, kept to draw it again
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
    // Draws every cloud's picture again, for a renderer that lost the contents of its targets.
    void redraw_targets();
    void update();
    void render();

    const std::vector<CloudStruct>& get_clouds() const { return clouds; }
    std::vector<CloudStruct>& edit_clouds() { return clouds; }

private:
    bool compose(const CloudStruct& cloud);

    std::vector<CloudStruct> clouds;
    Texture* sheet = nullptr;
    SDL_Rect clips[3] = {};
};
