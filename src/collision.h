// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Collision shapes and the overlap tests between them. Pure integer code, no SDL state.
#pragma once

#include <SDL.h>

#include <vector>

// A rectangle laid out like SDL_Rect, plus one reserved field; lists of them describe a shape
// row by row.
struct Collider {
    Sint32 x = 0;
    Sint32 y = 0;
    Sint32 w = 0;
    Sint32 h = 0;
    Sint32 reserved = 0;
};

struct Circle {
    int x = 0;
    int y = 0;
    int r = 0;
};

double distance_squared(int x1, int y1, int x2, int y2);
bool check_collision_circ(const Circle& a, const Circle& b);
bool check_collision_box(const SDL_Rect& a, const SDL_Rect& b);
bool check_collision_rect_circ(const SDL_Rect& rect, const Circle& c);
// Colliders of width 0 or less are left out on both sides.
bool check_collision_colliders(const std::vector<Collider>& a, const std::vector<Collider>& b);
// Every collider counts, width 0 included.
bool check_collision_colliders_box(const std::vector<Collider>& a, const SDL_Rect& box);
