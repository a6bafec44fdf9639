// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// A tiny software painter for the baker: straight-alpha float pixels, shapes given as signed
// distance functions, and coverage found by supersampling, so that the same source always gives
// the same pixels on every run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bake {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0..255 components, alpha defaults to opaque.
Rgba rgb(int r, int g, int b, int a = 255);
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba shade(const Rgba& c, float f);  // f < 1 darkens, f > 1 lightens towards white

// Negative inside, positive outside, in pixels.
using Shape = std::function<float(float, float)>;
using Paint = std::function<Rgba(float, float)>;

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape box(float x0, float y0, float x1, float y1, float radius = 0);
Shape capsule(float ax, float ay, float bx, float by, float r);
Shape polygon(std::vector<float> xy);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape outset(Shape a, float d);  // grows (d > 0) or shrinks the shape by d pixels

class Image {
public:
    Image(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    Rgba& at(int x, int y) { return px[y * w + x]; }
    const Rgba& at(int x, int y) const { return px[y * w + x]; }

    // Source-over with the colour's alpha scaled by coverage.
    void blend(int x, int y, const Rgba& c, float coverage);
    // Fills the shape; `clip` limits the painted pixels to another shape when given.
    void fill(const Shape& s, const Rgba& c, const Shape& clip = nullptr);
    void fill(const Shape& s, const Paint& p, const Shape& clip = nullptr);
    // Copies another image in at (x, y), source-over.
    void draw(const Image& src, int x, int y);
    // Every pixel whose alpha is under half becomes transparent and the rest opaque: a hard
    // silhouette whose anti-aliasing lives only inside the shape.
    void harden_alpha();
    bool save_png(const std::string& path) const;

private:
    int w, h;
    std::vector<Rgba> px;
};

// Deterministic noise, independent of the C library.
class Lcg {
public:
    explicit Lcg(unsigned seed) : state(seed) {}
    unsigned next();
    float uniform();  // 0..1
private:
    unsigned state;
};

// Smooth periodic value noise in 0..1, repeating every `period` pixels along x.
float wrap_noise(float x, float y, int period, unsigned seed);

}  // namespace bake
