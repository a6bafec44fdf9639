// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include <gtest/gtest.h>

#include <vector>

#include "collision.h"

namespace {

// Two rectangles and whether they must count as overlapping, with a label for failure messages.
struct BoxCase {
    SDL_Rect a, b;
    bool hit;
    const char* why;
};

// Touching edges or corners is not a hit: the overlap must be strict on both axes. For example, a
// box ending at x 10 misses one starting at x 10. A zero-width box hits only when its x lies
// strictly inside the other's range. At x 5 it hits [0, 10), but it misses a box whose left edge
// is 5 and one whose right edge is 10.
const BoxCase boxCases[] = {
    {{0, 0, 10, 10}, {10, 0, 10, 10}, false, "shared vertical edge"},
    {{0, 0, 10, 10}, {0, 10, 10, 10}, false, "shared horizontal edge"},
    {{0, 0, 10, 10}, {9, 9, 10, 10}, true, "one pixel overlap at the corner"},
    {{0, 0, 10, 10}, {2, 2, 3, 3}, true, "one inside the other"},
    {{0, 0, 10, 10}, {20, 20, 5, 5}, false, "far apart"},
    {{0, 0, 10, 10}, {-10, -10, 10, 10}, false, "touching corners only"},
    {{5, 0, 0, 1}, {0, 0, 10, 10}, true, "zero width strictly inside"},
    {{5, 0, 0, 1}, {5, 0, 10, 10}, false, "zero width on the left edge"},
    {{10, 0, 0, 1}, {0, 0, 10, 10}, false, "zero width on the right edge"},
    {{0, 0, 10, 10}, {-5, 3, 30, 2}, true, "crossing bar"},
};

TEST(CollisionBox, CasesAndSwappedArguments) {
    for (const BoxCase& c : boxCases) {
        EXPECT_EQ(check_collision_box(c.a, c.b), c.hit) << c.why;
        // Each case is run again with the arguments swapped, because the result must not depend on
        // their order.
        EXPECT_EQ(check_collision_box(c.b, c.a), c.hit) << c.why << " (swapped)";
    }
}

TEST(CollisionCircles, DistanceAndCircleCases) {
    // Gives the squared distance with no root: 3² + 4² = 25.
    EXPECT_EQ(distance_squared(0, 0, 3, 4), 25.0);
    EXPECT_EQ(distance_squared(3, 4, 0, 0), 25.0);
    EXPECT_EQ(distance_squared(-2, -2, -2, -2), 0.0);

    struct CircCase {
        Circle a, b;
        bool hit;
        const char* why;
    };
    // Circles hit only when the centre distance is strictly less than the sum of the radii.
    // Touching at 10 = 5 + 5 misses, and 10 < 11 hits. With the same centre, 0 < 1 hits, but two
    // points give 0 < 0 and miss.
    const CircCase cases[] = {
        {{0, 0, 5}, {10, 0, 5}, false, "touching"},
        {{0, 0, 5}, {10, 0, 6}, true, "overlapping by one"},
        {{0, 0, 1}, {0, 0, 0}, true, "same centre"},
        {{0, 0, 0}, {0, 0, 0}, false, "two points"},
    };
    for (const CircCase& c : cases) {
        EXPECT_EQ(check_collision_circ(c.a, c.b), c.hit) << c.why;
        EXPECT_EQ(check_collision_circ(c.b, c.a), c.hit) << c.why << " (swapped)";
    }
}

TEST(CollisionCircles, RectangleAgainstCircle) {
    struct RectCircCase {
        SDL_Rect rect;
        Circle c;
        bool hit;
        const char* why;
    };
    // The centre is measured against the closest point of the rectangle. A centre at (15, 5) has
    // (10, 5) as its closest point, at distance 5, which is not below radius 5. A centre at (13,
    // 14) is nearest the corner (10, 10): 3² + 4² = 25 = 5², so radius 5 misses and radius 6 hits.
    // A centre inside gives distance 0, which radius 0 does not exceed.
    const RectCircCase cases[] = {
        {{0, 0, 10, 10}, {15, 5, 5}, false, "closest point (10, 5) exactly at the radius"},
        {{0, 0, 10, 10}, {15, 5, 6}, true, "closest point inside the radius"},
        {{0, 0, 10, 10}, {5, 5, 0}, false, "radius 0 with the centre inside"},
        {{0, 0, 10, 10}, {5, 5, 1}, true, "centre inside"},
        {{0, 0, 10, 10}, {13, 14, 5}, false, "corner at distance exactly 5"},
        {{0, 0, 10, 10}, {13, 14, 6}, true, "corner inside the radius"},
        {{0, 0, 10, 10}, {-3, 5, 3}, false, "left side touching"},
        {{0, 0, 10, 10}, {5, -3, 4}, true, "top side crossing"},
    };
    for (const RectCircCase& c : cases) {
        EXPECT_EQ(check_collision_rect_circ(c.rect, c.c), c.hit) << c.why;
    }
}

// Builds a one-pixel-high row collider like the ones a face is made of.
Collider row(int x, int y, int w) {
    Collider c;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = 1;
    return c;
}

TEST(CollisionLists, ZeroWidthRowsAndEmptyLists) {
    const std::vector<Collider> empty;
    const std::vector<Collider> thin = {row(5, 3, 0)};
    const std::vector<Collider> wide = {row(0, 0, 10), row(0, 3, 10), row(0, 9, 10)};
    const SDL_Rect around = {0, 0, 10, 10};

    // The list-against-list test leaves empty rows out, the list-against-box test does not.
    EXPECT_FALSE(check_collision_colliders(thin, wide));
    // The same in the other order, so the skip of the empty row does not depend on which list
    // holds it.
    EXPECT_FALSE(check_collision_colliders(wide, thin));
    // The zero-width row at x 5, y 3 lies strictly inside the 10 by 10 box, so the box test counts
    // it.
    EXPECT_TRUE(check_collision_colliders_box(thin, around));
    // The box's left edge is exactly at x 5, so the zero-width row does not count.
    EXPECT_FALSE(check_collision_colliders_box(thin, SDL_Rect{5, 0, 10, 10}));
    // The row covers y 3 to 4 and the box starts at y 4, so they only touch.
    EXPECT_FALSE(check_collision_colliders_box(thin, SDL_Rect{0, 4, 10, 10}));

    // An empty list on either side never hits anything.
    EXPECT_FALSE(check_collision_colliders(empty, wide));
    EXPECT_FALSE(check_collision_colliders(wide, empty));
    EXPECT_FALSE(check_collision_colliders_box(empty, around));
}

TEST(CollisionLists, FindsAHitAnywhereInTheLists) {
    // A face-like outline: rows 0..9 of a narrowing shape.
    std::vector<Collider> shape;
    for (int y = 0; y < 10; y++) {
        // Row y starts at x y with width 10 - 2y, clamped at 0. That gives widths 10, 8, 6, 4 and
        // 2 for rows 0 to 4, then zero-width rows 5 to 9.
        shape.push_back(row(y, y, 10 - 2 * y > 0 ? 10 - 2 * y : 0));
    }
    // Only the last row reaches x = 30, and it is reached only by the last collider of `other`.
    shape.push_back(row(25, 10, 10));
    // Two of these rows sit at x 100, far from the shape. Only row(30, 10, 3) overlaps the shape's
    // last row, which spans x 25 to 35 at y 10, so the search must go on to the end of both lists.
    const std::vector<Collider> other = {row(100, 0, 5), row(100, 5, 5), row(30, 10, 3)};
    EXPECT_TRUE(check_collision_colliders(shape, other));
    // The box at (30, 10) overlaps the last row too.
    EXPECT_TRUE(check_collision_colliders_box(shape, SDL_Rect{30, 10, 2, 2}));
    // Inside the bounding box of the shape, but clear of every row.
    EXPECT_FALSE(check_collision_colliders_box(shape, SDL_Rect{15, 2, 5, 5}));
    // The same gap as two rows at y 2 and y 6. The shape's rows there end at x 8 and x 4, left of
    // 15, and the zero-width row at y 6 lies at x 6.
    EXPECT_FALSE(check_collision_colliders(shape, {row(15, 2, 5), row(15, 6, 5)}));
}

}  // namespace
