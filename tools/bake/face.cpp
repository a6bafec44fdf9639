// The hero: a round, sunny face in three-quarter view looking right, with big eyes, raised
// brows, an open grin and a little curl of hair.
#include <cmath>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

// 160 x 160 draws at 40 x 40 in a window (a quarter) and 53 x 53 in fullscreen (a third).
const int SIZE = 160;

}  // namespace

bool bake_face(const std::string& gfxDir) {
    Image img(SIZE, SIZE);
    const float cx = 80, cy = 85, r = 69;
    const float ink = 5;  // outline width in image pixels: a little over one pixel when drawn

    // The curl of hair sits behind the head so the head's outline cuts across its root.
    Shape curl = unite(circle(86, 16, 11), capsule(80, 28, 86, 16, 8));
    img.fill(outset(curl, ink), ink::outline());
    img.fill(curl, Paint([](float x, float y) {
                 return mix(ink::face_light(), ink::face_dark(), (y - 5) / 40 + (x - 80) / 80);
             }));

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
    img.fill(ellipse(70, 110, 13, 8), ink::blush());

    // Eyes: the far eye (right) is a little smaller; both pupils look right.
    struct Eye {
        float x, y, rx, ry;
    };
    const Eye eyes[] = {{94, 68, 16, 21}, {131, 66, 13, 19}};
    for (const Eye& e : eyes) {
        Shape white = ellipse(e.x, e.y, e.rx, e.ry);
        img.fill(outset(white, 4), ink::outline());
        img.fill(white, ink::white());
        Shape pupil = circle(e.x + e.rx * 0.42f, e.y + 3, e.rx * 0.55f);
        img.fill(pupil, ink::outline(), white);
        img.fill(circle(e.x + e.rx * 0.55f, e.y - 2, e.rx * 0.2f), ink::white(), white);
    }
    // Brows raised high: cheerful and a bit cheeky.
    img.fill(capsule(80, 38, 102, 34, 4), ink::outline());
    img.fill(capsule(122, 36, 140, 38, 3.5f), ink::outline());

    // Open grin: a D-shaped mouth with teeth along the top and a tongue at the bottom.
    Shape mouth = intersect(ellipse(112, 102, 31, 27), box(70, 102, 150, 140));
    mouth = unite(mouth, capsule(82, 102, 142, 100, 2));
    img.fill(outset(mouth, 4), ink::outline());
    img.fill(mouth, ink::mouth());
    img.fill(ellipse(114, 128, 17, 10), ink::tongue(), mouth);
    img.fill(box(86, 98, 138, 109, 2), ink::white(), mouth);
    // A dimple at the corner of the grin.
    img.fill(capsule(78, 97, 74, 105, 2), ink::outline());

    // Opaque-or-empty outer edge: the game counts every pixel with any alpha as solid.
    img.harden_alpha();
    return img.save_png(gfxDir + "/face1.png");
}

}  // namespace bake
