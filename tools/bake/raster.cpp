// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {

namespace {

// 4 x 4 samples per pixel: smooth enough edges at these sizes and still quick.
const int SUBSAMPLES = 4;

// Limits a value to 0..1. It is used to clamp segment parameters, blend alpha and the
// float-to-byte conversion.
float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Returns the share of the pixel covered by the shape, from 0 to 1. The value at the pixel centre
// settles pixels far from the edge. The farthest of the 16 sample points lies about 0.53 px from
// the centre, so beyond 1.5 px they would all agree, as long as the shape's value never overstates
// the true distance.
float coverage(const Shape& s, int x, int y) {
    // Far from the edge the centre decides; only pixels near the outline are supersampled.
    float d = s(x + 0.5f, y + 0.5f);
    if (d > 1.5f) {
        return 0;
    }
    if (d < -1.5f) {
        return 1;
    }
    // Counts sample points on a regular 4 x 4 grid where the shape is negative. For example, 6 of
    // 16 inside gives a coverage of 0.375.
    int inside = 0;
    for (int j = 0; j < SUBSAMPLES; j++) {
        for (int i = 0; i < SUBSAMPLES; i++) {
            float sx = x + (i + 0.5f) / SUBSAMPLES;
            float sy = y + (j + 0.5f) / SUBSAMPLES;
            if (s(sx, sy) < 0) {
                inside++;
            }
        }
    }
    return inside / float(SUBSAMPLES * SUBSAMPLES);
}

}  // namespace

// Divides each 0..255 component by 255 without clamping, so 128 becomes about 0.502.
Rgba rgb(int r, int g, int b, int a) {
    return Rgba{r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// Per-channel linear interpolation that includes alpha: t = 0 gives x, t = 1 gives y, and t
// outside 0..1 extrapolates.
Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
}

// For f <= 1 this scales RGB and keeps alpha. Above 1 it moves each channel towards white by f -
// 1, clamped, so a channel of 0.4 with f = 1.25 becomes 0.4 + 0.6 * 0.25 = 0.55, and any f >= 2
// gives white.
Rgba shade(const Rgba& c, float f) {
    if (f <= 1) {
        return Rgba{c.r * f, c.g * f, c.b * f, c.a};
    }
    float t = clamp01(f - 1);
    return Rgba{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Exact distance to the circle's rim.
Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle distance: exact on the axes, an underestimate elsewhere, which is all the
    // coverage test needs.
    float m = std::min(rx, ry);
    return [=](float x, float y) {
        float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        // Example: rx = 10, ry = 5, so m = 5. At a point 12 px out along x, k = 1.2 and the value
        // is 1, while the true distance is 2.
        return (k - 1) * m;
    };
}

// Rounded rectangle: the half extents shrink by the radius, the distance to that inner box is
// taken, and the radius is subtracted so the corners round off. A radius of 0 gives a sharp box.
Shape box(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        // Inside, min(max(qx, qy), 0) is the negative depth to the nearest side; outside, only the
        // hypot term counts.
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

// Distance to the segment a-b minus r. The projection t is clamped to the segment's ends, and when
// a equals b the capsule becomes a circle.
Shape capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

// xy holds x0, y0, x1, y1 and so on. The sign comes from an even-odd crossing count and the size
// from the nearest edge. With no vertices the loop never runs and every point reads 1e9, outside.
Shape polygon(std::vector<float> xy) {
    return [xy](float x, float y) {
        size_t n = xy.size() / 2;
        float best = 1e9f;
        bool inside = false;
        // j = i++ pairs each vertex with the one before it, so the last edge closes back to the
        // first vertex.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            float dx = xj - xi, dy = yj - yi, px = x - xi, py = y - yi;
            float len2 = dx * dx + dy * dy;
            float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0;
            best = std::min(best, std::hypot(px - dx * t, py - dy * t));
            // Counts edges crossed by a ray towards +x. A horizontal edge fails the first test, so
            // the division by dy only happens when dy is nonzero.
            if ((yi > y) != (yj > y) && x < xi + (y - yi) * dx / dy) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

// Union, intersection and difference via min, max and max(a, -b). The sign is right, but the value
// away from the edge may differ from the true distance.
Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// Shifts the zero level by d, so d > 0 grows the shape.
Shape outset(Shape a, float d) {
    return [=](float x, float y) { return a(x, y) - d; };
}

// Pixels start as transparent black, and the pixel count is computed in size_t.
Image::Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {}

// Straight-alpha source-over. Writes outside the image are dropped, which lets fill and draw
// overhang the edges. Red at 0.5 over opaque blue gives alpha 1 with r = b = 0.5; over a
// transparent pixel the result is exactly c at alpha sa.
void Image::blend(int x, int y, const Rgba& c, float cov) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    Rgba& d = at(x, y);
    float sa = clamp01(c.a * cov);
    float oa = sa + d.a * (1 - sa);
    // Both alphas are zero, so the pixel is reset rather than divided by zero.
    if (oa <= 0) {
        d = Rgba{};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Image::fill(const Shape& s, const Rgba& c, const Shape& clip) {
    fill(s, Paint([c](float, float) { return c; }), clip);
}

// Visits every pixel and samples the paint at the pixel centre. Clip coverage multiplies the
// shape's and is only computed where the shape covers something.
void Image::fill(const Shape& s, const Paint& p, const Shape& clip) {
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            float cov = coverage(s, x, y);
            if (cov > 0 && clip) {
                cov *= coverage(clip, x, y);
            }
            if (cov > 0) {
                blend(x, y, p(x + 0.5f, y + 0.5f), cov);
            }
        }
    }
}

// Source pixels go in at full coverage, so their own alpha alone decides the blend.
void Image::draw(const Image& src, int x0, int y0) {
    for (int y = 0; y < src.h; y++) {
        for (int x = 0; x < src.w; x++) {
            blend(x0 + x, y0 + y, src.at(x, y), 1);
        }
    }
}

// An alpha of exactly 0.5 becomes opaque. Pixels that become transparent also lose their colour,
// while opaque ones keep it.
void Image::harden_alpha() {
    for (Rgba& p : px) {
        p.a = p.a >= 0.5f ? 1.f : 0.f;
        if (p.a == 0) {
            p = Rgba{};
        }
    }
}

// RGBA32 lays out the bytes R, G, B, A in memory. The surface is freed on both the success and
// failure paths.
bool Image::save_png(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        printf("ERROR:  Could not make a surface for '%s':  %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    auto byte = [](float v) { return Uint8(std::lround(clamp01(v) * 255)); };
    for (int y = 0; y < h; y++) {
        // Rows start at multiples of pitch, which may be larger than 4 * w.
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; x++) {
            const Rgba& p = at(x, y);
            Uint8 a = byte(p.a);
            // Fully transparent pixels carry no colour, so identical art gives identical files.
            row[4 * x + 0] = a ? byte(p.r) : 0;
            row[4 * x + 1] = a ? byte(p.g) : 0;
            row[4 * x + 2] = a ? byte(p.b) : 0;
            row[4 * x + 3] = a;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) {
        printf("ERROR:  Could not save '%s':  %s\n", path.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

// The unsigned state wraps modulo 2^32, and the top 24 bits are returned.
unsigned Lcg::next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

float Lcg::uniform() {
    // A 24-bit value over 2^24 lies in [0, 1) and never reaches 1.
    return next() / float(1u << 24);
}

namespace {

float lattice(int x, int y, unsigned seed) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

// Smoothstep has zero slope at 0 and 1, so the interpolation shows no creases at cell borders.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float wrap_noise(float x, float y, int period, unsigned seed) {
    // Lattice every 8 pixels; the lattice column index wraps so the noise tiles along x.
    const float cell = 8;
    // The cell count is truncated and at least 1, so the noise repeats every 8 * cells pixels. For
    // example, period 100 gives 12 cells, a repeat every 96.
    int cells = std::max(1, int(period / cell));
    float gx = x / cell, gy = y / cell;
    int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    float fx = smooth(gx - ix), fy = smooth(gy - iy);
    // The double modulo wraps negative columns too: cx = -1 with 12 cells gives 11. Rows are not
    // wrapped.
    auto at = [&](int cx, int cy) { return lattice(((cx % cells) + cells) % cells, cy, seed); };
    // Bilinear interpolation with smoothed weights, first along x on both rows and then down y.
    float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace bake
