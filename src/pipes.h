// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The pipe pairs: they arrive at a fixed rhythm, scroll with the world, award a point when the
// face's middle passes theirs, and give the main loop the rectangles to test the face against.
#pragma once

#include <SDL.h>

#include <vector>

class Texture;

struct PipeStruct {
    SDL_Rect top;     // upper pipe: y is 0, h is the y of the gap's upper edge
    SDL_Rect bottom;  // lower pipe: from the gap's lower edge down to the ground line
    bool scored;
};

class Pipes {
public:
    Pipes();
    ~Pipes();
    Pipes(const Pipes&) = delete;
    Pipes& operator=(const Pipes&) = delete;

    bool init();
    void free_textures();
    void free_texture(Texture*& texture);
    void update();
    void add_pipes();
    void score();
    void render();
    std::vector<SDL_Rect> get_colliders() const;
    void draw_colliders();

    // For tests and tools.
    const std::vector<PipeStruct>& get_pairs() const { return pairs; }
    std::vector<PipeStruct>& edit_pairs() { return pairs; }

private:
    Texture* topTexture = nullptr;
    Texture* bodyTexture = nullptr;
    std::vector<PipeStruct> pairs;
    int spawnTimer = 0;
    int startTimer = 0;
};
