// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The gamepad's A button, sized to sit in the six blanks of the gamepad start prompt. The game
// draws it at 40 % of the prompt's width and a quarter of its height down, at its own size.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bake.h"
#include "palette.h"

namespace bake {

namespace {

const char* PROMPT = "Press      to start";
const char* BEFORE_BLANKS = "Press";
const char* THROUGH_BLANKS = "Press      ";
const int PROMPT_POINTS = 64;

struct PromptMetrics {
    int promptW = 0, promptH = 0;
    int blanksX0 = 0, blanksX1 = 0;  // where the six blanks start and end in the prompt
};

bool measure(const std::string& fontPath, PromptMetrics& m) {
    if (TTF_Init() != 0) {
        printf("ERROR:  Could not start SDL_ttf:  %s\n", TTF_GetError());
        return false;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), PROMPT_POINTS);
    if (!font) {
        printf("ERROR:  Could not open the font '%s':  %s\n", fontPath.c_str(), TTF_GetError());
        TTF_Quit();
        return false;
    }
    int h = 0;
    TTF_SizeText(font, PROMPT, &m.promptW, &m.promptH);
    TTF_SizeText(font, BEFORE_BLANKS, &m.blanksX0, &h);
    TTF_SizeText(font, THROUGH_BLANKS, &m.blanksX1, &h);
    TTF_CloseFont(font);
    TTF_Quit();
    return true;
}

}  // namespace

bool bake_abutton(const std::string& gfxDir, const std::string& fontPath) {
    PromptMetrics m;
    if (!measure(fontPath, m)) {
        return false;
    }
    // The game puts the button's left edge at prompt width / 2.5, which lies inside the blanks;
    // the button fills what is left of them up to the next word, less a small margin, and is
    // about half as tall as the prompt.
    int left = int(m.promptW / 2.5);
    int room = m.blanksX1 - left - 4;
    int size = std::max(16, std::min(room, m.promptH / 2 + 2));
    const float s = float(size);

    Image img(size, size);
    const float c = s / 2, r = s / 2 - 0.5f;
    img.fill(circle(c, c, r), ink::outline());
    img.fill(circle(c, c + s * 0.04f, r - s * 0.07f), rgb(34, 128, 46));
    img.fill(circle(c, c - s * 0.02f, r - s * 0.1f), Paint([&](float x, float y) {
                 float t = std::clamp((y - x * 0.3f) / s, 0.f, 1.f);
                 return mix(rgb(120, 226, 96), rgb(50, 168, 62), t);
             }));
    img.fill(ellipse(c - s * 0.14f, c - s * 0.22f, s * 0.2f, s * 0.1f), rgb(255, 255, 255, 110));

    // The letter A: two slanted strokes and a crossbar.
    const float stroke = s * 0.075f;
    const float top = c - s * 0.24f, foot = c + s * 0.24f, half = s * 0.19f;
    Shape letter =
        unite(capsule(c, top, c - half, foot, stroke), capsule(c, top, c + half, foot, stroke));
    letter = unite(letter, capsule(c - half * 0.5f, c + s * 0.07f, c + half * 0.5f, c + s * 0.07f,
                                   stroke * 0.8f));
    img.fill(outset(letter, s * 0.03f), rgb(24, 90, 36, 200));
    img.fill(letter, ink::white());
    printf("A button %dx%d; six blanks span x %d..%d of a %dx%d prompt, button at x %d\n", size,
           size, m.blanksX0, m.blanksX1, m.promptW, m.promptH, left);
    return img.save_png(gfxDir + "/abutton.png");
}

}  // namespace bake
