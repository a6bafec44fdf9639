// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The pipe: a cap a few pixels wider than the shaft on each side. The shaft is stretched
// lengthwise by the game, so it is one strip of pixels shaded only across its width.
#include <cmath>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const int CAP_W = 68, CAP_H = 30;
const int SHAFT_W = 58, SHAFT_H = 2;
const int INK = 2;

// A glossy cylinder seen from the front: a bright stripe left of centre, darker to the right.
Rgba cylinder(float t) {
    float light = std::exp(-std::pow((t - 0.3f) / 0.11f, 2));
    Rgba c = mix(ink::pipe(), ink::pipe_dark(), std::pow(std::max(0.f, t - 0.45f) / 0.55f, 1.3f));
    c = mix(c, rgb(110, 210, 96), std::max(0.f, 0.12f - t) / 0.12f * 0.5f);
    return mix(c, ink::pipe_light(), light);
}

Image shaded_strip(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            bool edge = x < INK || x >= w - INK;
            img.at(x, y) = edge ? ink::pipe_ink() : cylinder((x - INK + 0.5f) / (w - 2 * INK));
        }
    }
    return img;
}

}  // namespace

bool bake_pipes(const std::string& gfxDir) {
    Image cap = shaded_strip(CAP_W, CAP_H);
    for (int x = 0; x < CAP_W; x++) {
        for (int y = 0; y < INK; y++) {
            cap.at(x, y) = ink::pipe_ink();
            cap.at(x, CAP_H - 1 - y) = ink::pipe_ink();
        }
        // A lip of light along the rim and a band of shadow under it, where the shaft begins.
        if (x >= INK && x < CAP_W - INK) {
            cap.at(x, INK) = mix(cap.at(x, INK), ink::white(), 0.35f);
            cap.at(x, INK + 1) = mix(cap.at(x, INK + 1), ink::white(), 0.2f);
            cap.at(x, CAP_H - INK - 1) = mix(cap.at(x, CAP_H - INK - 1), ink::pipe_dark(), 0.45f);
            cap.at(x, CAP_H - INK - 2) = mix(cap.at(x, CAP_H - INK - 2), ink::pipe_dark(), 0.2f);
        }
    }
    Image shaft = shaded_strip(SHAFT_W, SHAFT_H);
    return cap.save_png(gfxDir + "/pipe-top.png") && shaft.save_png(gfxDir + "/pipe-body.png");
}

}  // namespace bake
