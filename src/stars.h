// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The night sky's star field: single pixels, mostly white, fixed for the object's life.
#pragma once

#include <SDL.h>

#include <vector>

struct StarStruct {
    int x;
    int y;
    SDL_Color color;
};

class Stars {
public:
    Stars();  // builds the whole field
    ~Stars();

    void add_star(int x, int y);
    void render();

    const std::vector<StarStruct>& get_stars() const { return stars; }

private:
    std::vector<StarStruct> stars;
    std::vector<SDL_Point> points;  // the stars' places, in the list's order, for drawing
};
