// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The desktop icons: the hero's face, taken from the baked face picture, flying past a pipe on a
// rounded tile of day sky over a strip of grass. Each size is drawn afresh at its own resolution;
// only the face is resampled (always down, by averaging the area each icon pixel covers).
// Below 64 pixels the resampled face turns to mud, so the small sizes draw a face of their own
// from a few bold shapes: a round head, two big eyes and a grin, with whole-pixel outlines.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

// The face picture as straight-alpha pixels; false (after one line) when it cannot be read.
bool load_picture(const std::string& path, Image*& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        printf("ERROR:  Could not load '%s':  %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        printf("ERROR:  Could not convert '%s':  %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    out = new Image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; x++) {
            const Uint8* p = row + 4 * x;
            out->at(x, y) = rgb(p[0], p[1], p[2], p[3]);
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

// How much of the source span [a, b) falls on the source pixel i.
float overlap(float a, float b, int i) {
    return std::max(0.f, std::min(b, float(i + 1)) - std::max(a, float(i)));
}

// `src` shrunk to size x size: every target pixel is the alpha-weighted mean of the source area
// it covers, so the hard silhouette of the face turns into a smooth edge.
Image shrink(const Image& src, int size) {
    Image out(size, size);
    float sx = float(src.width()) / size, sy = float(src.height()) / size;
    for (int y = 0; y < size; y++) {
        float y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < size; x++) {
            float x0 = x * sx, x1 = (x + 1) * sx;
            float r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int j = int(y0); j < int(std::ceil(y1)) && j < src.height(); j++) {
                float wy = overlap(y0, y1, j);
                for (int i = int(x0); i < int(std::ceil(x1)) && i < src.width(); i++) {
                    float w = wy * overlap(x0, x1, i);
                    const Rgba& p = src.at(i, j);
                    r += p.r * p.a * w;
                    g += p.g * p.a * w;
                    b += p.b * p.a * w;
                    a += p.a * w;
                    area += w;
                }
            }
            if (a > 0) {
                out.at(x, y) = Rgba{r / a, g / a, b / a, a / area};
            }
        }
    }
    return out;
}

bool bake_icon(const Image& face, int size, const std::string& path) {
    Image img(size, size);
    // Everything is laid out on a 256-unit grid and scaled to the icon's size.
    const float u = size / 256.f;
    const float ink = std::max(1.5f, 6 * u);

    Shape tile = box(14 * u, 14 * u, 242 * u, 242 * u, 44 * u);
    img.fill(outset(tile, ink), ink::outline());
    img.fill(tile, Paint([=](float, float y) {
                 // Paler near the horizon, the game's day sky (153, 204, 255) above.
                 float t = std::clamp((y / u - 60) / 150, 0.f, 1.f);
                 return mix(rgb(153, 204, 255), rgb(214, 236, 255), t * t);
             }));
    // A small cloud in the upper left.
    Shape cloud =
        unite(unite(circle(58 * u, 66 * u, 16 * u), circle(80 * u, 58 * u, 21 * u)),
              unite(circle(102 * u, 68 * u, 14 * u), box(58 * u, 66 * u, 102 * u, 82 * u, 8 * u)));
    img.fill(cloud, rgb(255, 255, 255, 235), tile);

    // A pipe pair on the right: the upper one hangs from the top, the lower one stands on the
    // grass; the face flies through the gap between them.
    auto pipe = [&](float capY, bool upper) {
        float top = upper ? 0 : capY, bottom = upper ? capY : 256;
        Shape shaft = box(184 * u, top * u, 228 * u, bottom * u);
        float capTop = upper ? capY - 22 : capY, capBottom = upper ? capY : capY + 22;
        Shape cap = box(178 * u, capTop * u, 234 * u, capBottom * u, 3 * u);
        Shape both = unite(shaft, cap);
        img.fill(outset(both, ink * 0.7f), ink::pipe_ink(), tile);
        img.fill(both, Paint([=](float x, float) {
                     float t = (x / u - 178) / 56;
                     float light = std::exp(-std::pow((t - 0.3f) / 0.14f, 2));
                     Rgba c = mix(ink::pipe(), ink::pipe_dark(), std::max(0.f, t - 0.5f) * 1.6f);
                     return mix(c, ink::pipe_light(), light);
                 }),
                 tile);
        img.fill(outset(cap, -0.5f * ink), rgb(255, 255, 255, 40), tile);
    };
    pipe(84, true);
    pipe(176, false);

    // The grass and the earth along the bottom of the tile.
    Shape earth = box(0, 208 * u, 256 * u, 256 * u);
    img.fill(outset(earth, ink * 0.6f), ink::outline(), tile);
    img.fill(earth, ink::dirt(), tile);
    Shape grass = box(0, 208 * u, 256 * u, 222 * u);
    img.fill(grass, Paint([=](float x, float y) {
                 bool stripe = std::fmod((x + y) / u + 1024, 16) < 8;
                 return stripe ? ink::leaf_light() : ink::leaf();
             }),
             tile);

    // The face, a little more than half the tile, in the gap between the sky and the grass.
    const int faceSize = int(std::lround(150 * u));
    Image small = shrink(face, faceSize);
    img.draw(small, int(std::lround(26 * u)), int(std::lround(50 * u)));

    return img.save_png(path);
}

// The small icons, laid out on a 16-unit grid whose lines fall on whole pixels at 16, 32 and 48
// (and on half pixels at 24), so the outlines stay crisp.
bool bake_small_icon(int size, const std::string& path) {
    Image img(size, size);
    const float u = size / 16.f;
    // One pixel of ink at 16 and 24, two at 32 and 48: thick enough to survive the size.
    const float ink = std::max(1.f, std::floor(size / 16.f));

    Shape tile = box(ink, ink, size - ink, size - ink, 3 * u);
    img.fill(outset(tile, ink), ink::outline());
    img.fill(tile, rgb(153, 204, 255));
    Shape grass = box(0, 13 * u, size, size);
    img.fill(grass, ink::leaf(), tile);
    img.fill(box(0, 13 * u, size, 13 * u + ink), ink::outline(), tile);

    // From 32 pixels up there is room for the pipe pair the face flies through.
    if (size >= 32) {
        for (Shape pipe : {box(12 * u, -u, 17 * u, 4 * u), box(12 * u, 10 * u, 17 * u, 14 * u)}) {
            img.fill(outset(pipe, ink), ink::pipe_ink(), tile);
            img.fill(pipe, ink::pipe(), tile);
            img.fill(intersect(pipe, box(13 * u, 0, 13 * u + ink, size)), ink::pipe_light(), tile);
        }
    }

    Shape head = circle(7 * u, 8 * u, 6 * u);
    img.fill(outset(head, ink), ink::outline(), tile);
    img.fill(head, Paint([=](float x, float y) {
                 // Lit from the upper left, as the game's face is.
                 float t = std::min(1.f, std::hypot(x / u - 5, y / u - 6) / 9);
                 return mix(ink::face_light(), ink::face_dark(), t * t);
             }));
    // The eyes: big whites (outlined where there are pixels to spare), the pupils looking right,
    // where the face flies.
    const float thin = std::floor(ink / 2);
    for (float ex : {7.f, 10.f}) {
        Shape white = ellipse(ex * u, 6.5f * u, 1.25f * u, 1.75f * u);
        if (thin > 0) {
            img.fill(outset(white, thin), ink::outline());
        }
        img.fill(white, ink::white());
        img.fill(box(ex * u, 5.5f * u, (ex + 1.5f) * u, 8.5f * u), ink::outline(), white);
    }
    // The grin: the lower half of an ellipse, dark, with a tongue where there is room for one.
    Shape mouth = intersect(ellipse(8.5f * u, 10 * u, 2.5f * u, 2 * u), box(0, 10 * u, size, size));
    if (thin > 0) {
        img.fill(outset(mouth, thin), ink::outline());
    }
    img.fill(mouth, ink::mouth());
    if (size >= 32) {
        img.fill(ellipse(9 * u, 11.75f * u, 1.25f * u, 0.6f * u), ink::tongue(), mouth);
    }
    return img.save_png(path);
}

}  // namespace

bool bake_icons(const std::string& facePath, const std::string& iconDir) {
    Image* face = nullptr;
    if (!load_picture(facePath, face)) {
        return false;
    }
    bool ok = true;
    for (int size : {16, 24, 32, 48}) {
        ok = ok && bake_small_icon(size, iconDir + "/gubbleton-" + std::to_string(size) + ".png");
    }
    for (int size : {64, 128, 256}) {
        ok = ok && bake_icon(*face, size, iconDir + "/gubbleton-" + std::to_string(size) + ".png");
    }
    delete face;
    face = nullptr;
    return ok;
}

}  // namespace bake
