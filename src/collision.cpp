// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "collision.h"

// Formed in 64 bits: identical to 32-bit arithmetic for screen coordinates, and exact (rather than
// overflowing) for far-apart points.
double distance_squared(int x1, int y1, int x2, int y2) {
    long long dx = static_cast<long long>(x2) - x1;
    long long dy = static_cast<long long>(y2) - y1;
    return static_cast<double>(dx * dx + dy * dy);
}

bool check_collision_circ(const Circle& a, const Circle& b) {
    long long reach = static_cast<long long>(a.r) + b.r;
    // Strict: circles that only touch do not collide.
    return distance_squared(a.x, a.y, b.x, b.y) < static_cast<double>(reach * reach);
}

bool check_collision_box(const SDL_Rect& a, const SDL_Rect& b) {
    // Strict on every side, so rectangles sharing an edge stay apart; a zero-width rectangle
    // still counts when it lies strictly inside the other's horizontal range.
    if (a.x + a.w <= b.x) {
        return false;
    }
    if (a.x >= b.x + b.w) {
        return false;
    }
    if (a.y + a.h <= b.y) {
        return false;
    }
    if (a.y >= b.y + b.h) {
        return false;
    }
    return true;
}

bool check_collision_rect_circ(const SDL_Rect& rect, const Circle& c) {
    int cx = c.x;
    if (c.x < rect.x) {
        cx = rect.x;
    } else if (c.x > rect.x + rect.w) {
        cx = rect.x + rect.w;
    }
    int cy = c.y;
    if (c.y < rect.y) {
        cy = rect.y;
    } else if (c.y > rect.y + rect.h) {
        cy = rect.y + rect.h;
    }
    long long r = c.r;
    return distance_squared(c.x, c.y, cx, cy) < static_cast<double>(r * r);
}

namespace {
SDL_Rect as_rect(const Collider& c) {
    return SDL_Rect{c.x, c.y, c.w, c.h};
}
}  // namespace

bool check_collision_colliders(const std::vector<Collider>& a, const std::vector<Collider>& b) {
    for (const Collider& ca : a) {
        if (ca.w <= 0) {
            continue;
        }
        SDL_Rect ra = as_rect(ca);
        for (const Collider& cb : b) {
            if (cb.w <= 0) {
                continue;
            }
            if (check_collision_box(ra, as_rect(cb))) {
                return true;
            }
        }
    }
    return false;
}

bool check_collision_colliders_box(const std::vector<Collider>& a, const SDL_Rect& box) {
    // Empty rows (width 0) are not skipped here: the face's single-pixel rows have width 0 and
    // must still be able to hit a pipe.
    for (const Collider& c : a) {
        if (check_collision_box(as_rect(c), box)) {
            return true;
        }
    }
    return false;
}
