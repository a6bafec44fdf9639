// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The hero: a round, sunny face in three-quarter view looking right, with big eyes, raised
// brows, an open grin and a little curl of hair.
#include <cmath>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

// A pointed leaf between two points: where two circles of the same radius overlap.
Shape lens(float ax, float ay, float bx, float by, float halfWidth) {
    float mx = (ax + bx) / 2, my = (ay + by) / 2;
    float dx = bx - ax, dy = by - ay;
    float half = std::hypot(dx, dy) / 2;
    // Circles of radius r whose centres sit `off` to either side of the midpoint meet at a and b.
    float r = (half * half + halfWidth * halfWidth) / (2 * halfWidth);
    float off = r - halfWidth;
    float nx = -dy / (2 * half), ny = dx / (2 * half);
    return intersect(circle(mx + nx * off, my + ny * off, r),
                     circle(mx - nx * off, my - ny * off, r));
}

// 160 x 160 draws at 40 x 40 in a window (a quarter) and 53 x 53 in fullscreen (a third).
const int SIZE = 160;

}  // namespace

bool bake_face(const std::string& gfxDir) {
    Image img(SIZE, SIZE);
    const float cx = 80, cy = 88, r = 66;
    const float ink = 5;  // outline width in image pixels: a little over one pixel when drawn

    // A sprout on top, blown back by the flight: a leaf on a short stem, behind the head so the
    // head's outline cuts across its root.
    Shape stem = capsule(83, 30, 80, 14, 3);
    Shape leaf = lens(80, 15, 52, 13, 7);
    img.fill(outset(unite(stem, leaf), ink), ink::outline());
    img.fill(stem, ink::leaf_dark());
    img.fill(leaf, Paint([](float x, float) {
                 return mix(ink::leaf_light(), ink::leaf(), (80 - x) / 28);
             }));
    img.fill(capsule(77, 15, 58, 13, 0.9f), ink::leaf_dark());

    Shape head = circle(cx, cy, r);
    img.fill(outset(head, ink), ink::outline());
    img.fill(head, Paint([=](float x, float y) {
                 // Lit from the upper left: a warm gradient across the head.
                 float t = std::hypot(x - (cx - 30), y - (cy - 34)) / (2.1f * r);
                 return mix(ink::face_light(), ink::face_dark(), t * t * 1.6f);
             }));
    // A soft rim of shade along the lower right gives the head some volume.
    img.fill(head, rgb(224, 120, 36, 120), subtract(head, circle(cx - 8, cy - 9, r)));
    // Shine.
    img.fill(ellipse(cx - 36, cy - 38, 15, 9), rgb(255, 255, 230, 170));
    img.fill(circle(cx - 52, cy - 22, 4), rgb(255, 255, 230, 150));

    // Cheek under the near eye.
    img.fill(ellipse(68, 113, 13, 8), ink::blush());

    // Eyes: the far eye (right) is a little smaller; both pupils look right.
    struct Eye {
        float x, y, rx, ry;
    };
    const Eye eyes[] = {{93, 71, 16, 21}, {129, 70, 13, 19}};
    for (const Eye& e : eyes) {
        Shape white = ellipse(e.x, e.y, e.rx, e.ry);
        img.fill(outset(white, 4), ink::outline());
        img.fill(white, ink::white());
        Shape pupil = circle(e.x + e.rx * 0.42f, e.y + 3, e.rx * 0.55f);
        img.fill(pupil, ink::outline(), white);
        img.fill(circle(e.x + e.rx * 0.55f, e.y - 2, e.rx * 0.2f), ink::white(), white);
    }
    // Brows raised high: cheerful and a bit cheeky.
    img.fill(capsule(79, 41, 101, 37, 4), ink::outline());
    img.fill(capsule(120, 40, 137, 42, 3.5f), ink::outline());

    // Open grin: a D-shaped mouth with teeth along the top and a tongue at the bottom.
    Shape mouth = intersect(ellipse(111, 105, 30, 26), box(70, 105, 150, 140));
    mouth = unite(mouth, capsule(82, 105, 140, 103, 2));
    img.fill(outset(mouth, 4), ink::outline());
    img.fill(mouth, ink::mouth());
    img.fill(ellipse(113, 130, 16, 9), ink::tongue(), mouth);
    // Upper teeth: a band whose lower edge sags a little in the middle.
    Shape teeth = intersect(ellipse(111, 91, 42, 21), box(70, 93, 150, 120));
    img.fill(teeth, ink::white(), mouth);
    img.fill(capsule(111, 104, 111, 109, 0.8f), rgb(214, 206, 222), mouth);
    // A dimple at the corner of the grin.
    img.fill(capsule(78, 100, 74, 108, 2), ink::outline());

    // Opaque-or-empty outer edge: the game counts every pixel with any alpha as solid.
    img.harden_alpha();
    return img.save_png(gfxDir + "/face1.png");
}

}  // namespace bake
