// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// contact_sheet <data-dir> <out.png>: draws every baked picture the way the game does, on the
// day sky and on the night sky with the game's night tints, plus each sheet at its own size,
// into one PNG for reviewing the art (docs/art.png).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int W = 1280, H = 720;   // one scene, the game's default window
// 720 - 144 = 576.
const int GROUND = H - H / 5;  // the ground line
const int SHEETS_H = 420;      // the strip of sheets under the two scenes
const SDL_Color DAY_SKY{153, 204, 255, 255}, NIGHT_SKY{59, 89, 152, 255};
// DAY_FILL has the same RGB as the baker's day dirt colour.
const SDL_Color DAY_FILL{210, 180, 140, 255}, NIGHT_FILL{146, 127, 112, 255};

// texture is owned here and destroyed at the end of main; w and h come from the loaded file.
struct Sheet {
    const char* name;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

// Set in main before any drawing and shared by every helper below.
SDL_Renderer* renderer = nullptr;
std::string dataDir;

// Fails if the file won't load or the texture can't be made. The size is recorded before the
// texture is created.
bool load(Sheet& s) {
    std::string path = dataDir + "/gfx/" + s.name;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        printf("ERROR:  Could not load '%s':  %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    s.w = surface->w;
    s.h = surface->h;
    s.texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    return s.texture != nullptr;
}

void copy(Sheet& s, SDL_Rect src, SDL_Rect dst, SDL_RendererFlip flip = SDL_FLIP_NONE) {
    SDL_RenderCopyEx(renderer, s.texture, &src, &dst, 0.0, nullptr, flip);
}

void fill(SDL_Rect r, SDL_Color c) {
    // Alpha is forced to 255, so fills are opaque under the blend draw mode.
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer, &r);
}

// These indices must follow the order of the sheet list built in main.
enum {
    FACE,
    PIPE_TOP,
    PIPE_BODY,
    GROUND_TILE,
    CLOUDS,
    BUILD_DAY,
    BUILD_NIGHT,
    BUSH_DAY,
    BUSH_NIGHT,
    ABUTTON,
    SHEET_COUNT
};

// upper is the y where the gap starts and gap is its height. Both bodies are stretched to length,
// and the upper cap is flipped. With a 68 x 30 cap and a 58-wide body, x = 700, upper = 260 and
// gap = 130 give a body at x 704 of height 230, a lower cap at y 390 and a lower body from 420 to
// 576.
void pipe_pair(std::vector<Sheet>& s, int x, int upper, int gap) {
    Sheet& top = s[PIPE_TOP];
    Sheet& body = s[PIPE_BODY];
    int tw = top.w, th = top.h, bw = body.w;
    int lowerY = upper + gap;
    SDL_Rect all{0, 0, 0, 0};
    all = {0, 0, bw, body.h};
    copy(body, all, {x + (tw - bw) / 2 - 1, 0, bw, upper - th});
    copy(top, {0, 0, tw, th}, {x, upper - th, tw, th}, SDL_FLIP_VERTICAL);
    copy(top, {0, 0, tw, th}, {x, lowerY, tw, th});
    copy(body, all, {x + (tw - bw) / 2 - 1, lowerY + th, bw, GROUND - lowerY - th});
}

// Coordinates are relative to a viewport starting at row top. Later draws cover earlier ones: sky,
// clouds, buildings, bushes, pipes, face, ground, then the prompt.
void scene(std::vector<Sheet>& s, TTF_Font* font, int top, bool night) {
    SDL_Rect view{0, top, W, H};
    SDL_RenderSetViewport(renderer, &view);
    fill({0, 0, W, H}, night ? NIGHT_SKY : DAY_SKY);

    // Clouds: each cell once, at three opacities, tinted at night as the game does.
    Sheet& clouds = s[CLOUDS];
    int cw = clouds.w;
    // Cloud cells are cw x cw squares stacked down the sheet, with cell i at y = i * cw.
    const Uint8 alphas[] = {254, 160, 96};
    for (int i = 0; i < 3; i++) {
        if (night) {
            // Night tint: the night sky colour with green halved (89 >> 1 = 44), the same tint the
            // sheet strip uses.
            SDL_SetTextureColorMod(clouds.texture, 59, 89 >> 1, 152);
        } else {
            SDL_SetTextureColorMod(clouds.texture, 255, 255, 255);
        }
        SDL_SetTextureAlphaMod(clouds.texture, alphas[i]);
        copy(clouds, {0, i * cw, cw, cw}, {80 + i * 420, 40 + i * 70, cw, cw});
    }
    // Restores full opacity so later copies of the cloud sheet aren't faded.
    SDL_SetTextureAlphaMod(clouds.texture, 255);

    // Buildings at twice their size, bushes at their own, both in a repeating cell order that
    // puts every cell next to every other.
    const int order[] = {0, 1, 2, 0, 2, 1, 1, 0, 0, 2, 2};
    Sheet& build = s[night ? BUILD_NIGHT : BUILD_DAY];
    for (int i = 0; i < 6; i++) {
        copy(build, {0, 64 * order[i], 128, 64}, {256 * i, GROUND - 128, 256, 128});
    }
    Sheet& bush = s[night ? BUSH_NIGHT : BUSH_DAY];
    for (int i = 0; i < 11; i++) {
        copy(bush, {0, 64 * order[i], 128, 64}, {128 * i, GROUND - 64, 128, 64});
    }

    pipe_pair(s, 700, 260, 130);
    pipe_pair(s, 1184, 330, 120);

    // The face at a quarter of its size in front of the gap, tilted a little, and once more
    // at a third (fullscreen).
    Sheet& face = s[FACE];
    // Quarter size, rotated about its centre by -8 degrees by day and 10 at night.
    SDL_Rect f{560, 300, face.w / 4, face.h / 4};
    SDL_RenderCopyEx(renderer, face.texture, nullptr, &f, night ? 10.0 : -8.0, nullptr,
                     SDL_FLIP_NONE);
    SDL_Rect f3{420, 180, face.w / 3, face.h / 3};
    SDL_RenderCopy(renderer, face.texture, nullptr, &f3);

    Sheet& ground = s[GROUND_TILE];
    if (night) {
        // The ground takes the full night sky tint; only the clouds get the halved green.
        SDL_SetTextureColorMod(ground.texture, 59, 89, 152);
    } else {
        SDL_SetTextureColorMod(ground.texture, 255, 255, 255);
    }
    // Starting at -37 keeps the tile seams off x = 0. Tiles are laid until one starts at or past
    // W.
    for (int x = -37; x < W; x += ground.w) {
        copy(ground, {0, 0, ground.w, ground.h}, {x, GROUND, ground.w, ground.h});
    }
    // Plain ground colour from under the tile strip down to the bottom of the scene; the viewport
    // clips the overhang.
    fill({0, GROUND + ground.h, W, GROUND - ground.h}, night ? NIGHT_FILL : DAY_FILL);

    // The gamepad prompt with the A button placed as the intro places it.
    const char* prompt = "Press      to start";
    SDL_Surface* text = TTF_RenderText_Blended(font, prompt, SDL_Color{255, 255, 255, 255});
    SDL_Surface* shadow = TTF_RenderText_Blended(font, prompt, SDL_Color{0, 0, 0, 255});
    if (text && shadow) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, text);
        SDL_Texture* sh = SDL_CreateTextureFromSurface(renderer, shadow);
        // The text is centred horizontally, half its height below the ground line.
        int px = (W - text->w) / 2, py = GROUND + text->h / 2;
        Sheet& a = s[ABUTTON];
        copy(a, {0, 0, a.w, a.h}, {int(px + text->w / 2.5), py + text->h / 4, a.w, a.h});
        // The shadow sits 4 px down and right and is drawn before the white text.
        SDL_Rect sr{px + 4, py + 4, shadow->w, shadow->h};
        SDL_RenderCopy(renderer, sh, nullptr, &sr);
        SDL_Rect tr{px, py, text->w, text->h};
        SDL_RenderCopy(renderer, t, nullptr, &tr);
        SDL_DestroyTexture(t);
        SDL_DestroyTexture(sh);
    }
    // Freed whether or not the textures were made; SDL_FreeSurface accepts NULL.
    SDL_FreeSurface(text);
    SDL_FreeSurface(shadow);
}

// Every sheet at its own size on both skies, the face at full size.
void sheets(std::vector<Sheet>& s, int top) {
    // Left half on the day sky, right half on the night sky.
    SDL_Rect view{0, top, W, SHEETS_H};
    SDL_RenderSetViewport(renderer, &view);
    fill({0, 0, W / 2, SHEETS_H}, DAY_SKY);
    fill({W / 2, 0, W / 2, SHEETS_H}, NIGHT_SKY);
    int x = 10;
    for (int k : {FACE, CLOUDS, BUILD_DAY, BUSH_DAY}) {
        Sheet& sh = s[k];
        // The night scene left tints on these textures, so each is reset to white.
        SDL_SetTextureColorMod(sh.texture, 255, 255, 255);
        copy(sh, {0, 0, sh.w, sh.h}, {x, 10, sh.w, sh.h});
        x += sh.w + 12;
    }
    Sheet& g = s[GROUND_TILE];
    SDL_SetTextureColorMod(g.texture, 255, 255, 255);
    // Two ground tiles bottom-aligned at y 400, with the pipe cap and the button beside them.
    copy(g, {0, 0, g.w, g.h}, {10, 400 - g.h, g.w, g.h});
    copy(g, {0, 0, g.w, g.h}, {10 + g.w, 400 - g.h, g.w, g.h});
    Sheet& cap = s[PIPE_TOP];
    copy(cap, {0, 0, cap.w, cap.h}, {300, 400 - cap.h, cap.w, cap.h});
    Sheet& a = s[ABUTTON];
    copy(a, {0, 0, a.w, a.h}, {390, 400 - a.h, a.w, a.h});
    x = W / 2 + 10;
    for (int k : {FACE, CLOUDS, BUILD_NIGHT, BUSH_NIGHT}) {
        Sheet& sh = s[k];
        if (k == CLOUDS) {
            // The same cloud tint as the night scene, reset right after the copy.
            SDL_SetTextureColorMod(sh.texture, 59, 44, 152);
        }
        copy(sh, {0, 0, sh.w, sh.h}, {x, 10, sh.w, sh.h});
        SDL_SetTextureColorMod(sh.texture, 255, 255, 255);
        x += sh.w + 12;
    }
}

}  // namespace

// Exits with 2 on bad usage, 1 on any setup, load or save failure, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        printf("Usage: %s <data-dir> <out.png>\n", argv[0]);
        return 2;
    }
    dataDir = argv[1];
    if (TTF_Init() != 0) {
        printf("ERROR:  Could not start SDL_ttf:  %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, W, 2 * H + SHEETS_H, 32, SDL_PIXELFORMAT_RGBA32);
    // The software renderer draws straight into the canvas surface, so the canvas can be saved as
    // a PNG with no read-back. Its height is 2 * 720 + 420 = 1860.
    renderer = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    std::string fontPath = dataDir + "/fonts/Minercraftory.ttf";
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 64);
    if (!renderer || !font) {
        printf("ERROR:  Could not set up the contact sheet:  %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<Sheet> s = {{"face1.png"},           {"pipe-top.png"},   {"pipe-body.png"},
                            {"ground1.png"},         {"clouds.png"},     {"buildings-day.png"},
                            {"buildings-night.png"}, {"bushes-day.png"}, {"bushes-night.png"},
                            {"abutton.png"}};
    bool ok = true;
    for (Sheet& sheet : s) {
        // load runs first, so every sheet is tried and every missing file is reported, even after
        // an earlier failure.
        ok = load(sheet) && ok;
    }
    if (ok) {
        scene(s, font, 0, false);
        scene(s, font, H, true);
        sheets(s, 2 * H);
        SDL_RenderPresent(renderer);
        ok = IMG_SavePNG(canvas, argv[2]) == 0;
        if (!ok) {
            printf("ERROR:  Could not save '%s':  %s\n", argv[2], SDL_GetError());
        }
    }
    // Runs on every path past setup; textures go before their renderer.
    for (Sheet& sheet : s) {
        if (sheet.texture) {
            SDL_DestroyTexture(sheet.texture);
            sheet.texture = nullptr;
        }
    }
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
    TTF_Quit();
    return ok ? 0 : 1;
}
