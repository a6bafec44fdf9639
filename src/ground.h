// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The ground strip: copies of one image edge to edge along the ground line, scrolled at the
// world speed, with a flat fill below. Tinted for the night.
#pragma once

#include <SDL.h>

#include <vector>

class Texture;

class Ground {
public:
    Ground();
    ~Ground();
    Ground(const Ground&) = delete;
    Ground& operator=(const Ground&) = delete;

    bool init();
    void free_texture();
    void update();
    void render();

    const std::vector<SDL_Rect>& get_tiles() const { return tiles; }
    std::vector<SDL_Rect>& edit_tiles() { return tiles; }
    SDL_Color get_fill_color() const { return fillColor; }
    Texture* get_texture() const { return texture; }

private:
    std::vector<SDL_Rect> tiles;
    Texture* texture = nullptr;
    SDL_Color fillColor = {};
};
