// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "pipes.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "face.h"
#include "hud.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const PIPE_TOP_PATH = "data/gfx/pipe-top.png";
const char* const PIPE_BODY_PATH = "data/gfx/pipe-body.png";
// Updates before the first pair, and between pairs: the clock counts to 120 and spawns on the
// update after, so pairs come on update 241 and then every 121.
const int CLOCK_LIMIT = 120;

int width_of(const Texture* t) {
    return t ? t->get_width() : 0;
}
int height_of(const Texture* t) {
    return t ? t->get_height() : 0;
}
}  // namespace

Pipes::Pipes() {}

Pipes::~Pipes() {
    free_textures();
    pairs.clear();
}

bool Pipes::init() {
    free_textures();
    topTexture = new Texture();
    if (!topTexture->create_texture_from_file(PIPE_TOP_PATH, false)) {
        puts("ERROR:  Could not load pipe top texture");
        return false;
    }
    bodyTexture = new Texture();
    if (!bodyTexture->create_texture_from_file(PIPE_BODY_PATH, false)) {
        puts("ERROR:  Could not load pipe body texture");
        return false;
    }
    // Solid pipes cover what is behind them whether blended or not; unblended is cheaper.
    for (Texture* t : {topTexture, bodyTexture}) {
        if (t->is_solid()) {
            SDL_SetTextureBlendMode(t->get_sdl_texture(), SDL_BLENDMODE_NONE);
        }
    }
    return true;
}

void Pipes::free_textures() {
    free_texture(topTexture);
    free_texture(bodyTexture);
}

void Pipes::free_texture(Texture*& texture) {
    delete_owned(texture);
}

void Pipes::update() {
    // Removal looks at positions before this step's move; an erased pair's successor takes its
    // place and is looked at next.
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->top.x + it->top.w < 0) {
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }

    for (PipeStruct& p : pairs) {
        p.top.x -= gMoveSpeed;
        p.bottom.x -= gMoveSpeed;
        // Without a face (a reset that failed half-way) nothing can be passed.
        if (!p.scored && gFace) {
            const int pairMiddle = p.top.x + p.top.w / 2;
            const int faceMiddle = gFace->get_pos_x() + gFace->get_width() / 2;
            if (faceMiddle > pairMiddle) {
                p.scored = true;
                score();
            }
        }
    }

    // The clock runs whatever the speed: a dead game keeps appending pairs at the right edge.
    if (startTimer < CLOCK_LIMIT) {
        startTimer++;
    } else if (spawnTimer == CLOCK_LIMIT) {
        add_pipes();
        spawnTimer = 0;
    } else {
        spawnTimer++;
    }
}

void Pipes::add_pipes() {
    const int gapBase = gScale == 3 ? 150 : 120;
    // The gap is drawn before the length: the order of the two rand() calls is fixed.
    const int gap = gapBase + rand() % 20;
    const int length = 200 + rand() % 200;
    const int tw = width_of(topTexture);

    PipeStruct p;
    p.top = SDL_Rect{gWidth, 0, tw, length};
    p.bottom = SDL_Rect{gWidth, length + gap, tw, bHeight - (length + gap)};
    p.scored = false;
    pairs.push_back(p);
}

void Pipes::score() {
    Mix_PlayChannelTimed(-1, gScore, 0, -1);
    if (gHud) {
        gHud->score();
    }
}

void Pipes::render() {
    if (!topTexture || !bodyTexture) {
        return;
    }
    const int tw = topTexture->get_width();
    const int th = topTexture->get_height();
    const int bw = bodyTexture->get_width();
    // Shafts are centred under their caps and drawn one pixel left of their collision boxes.
    const int shaftOffset = (tw - bw) / 2 - 1;
    for (const PipeStruct& p : pairs) {
        topTexture->render_ex(p.top.x, p.top.h - th, tw, th, 0.0, SDL_FLIP_VERTICAL);
        bodyTexture->render_ex(p.top.x + shaftOffset, 0, bw, p.top.h - th, 0.0, SDL_FLIP_NONE);
        topTexture->render_ex(p.bottom.x, p.bottom.y, tw, th, 0.0, SDL_FLIP_NONE);
        bodyTexture->render_ex(p.bottom.x + shaftOffset, p.bottom.y + th, bw, p.bottom.h - th, 0.0,
                               SDL_FLIP_NONE);
    }
}

std::vector<SDL_Rect> Pipes::get_colliders() const {
    const int tw = width_of(topTexture);
    const int th = height_of(topTexture);
    const int bw = width_of(bodyTexture);
    const int shaftOffset = (tw - bw) / 2;
    std::vector<SDL_Rect> out;
    out.reserve(pairs.size() * 4);
    for (const PipeStruct& p : pairs) {
        out.push_back(SDL_Rect{p.top.x + shaftOffset, p.top.y, bw, p.top.h - th});
        out.push_back(SDL_Rect{p.top.x, p.top.y + p.top.h - th, tw, th});
        out.push_back(SDL_Rect{p.bottom.x, p.bottom.y, tw, th});
        out.push_back(SDL_Rect{p.bottom.x + shaftOffset, p.bottom.y + th, bw, p.bottom.h - th});
    }
    return out;
}

void Pipes::draw_colliders() {
    SDL_SetRenderDrawColor(gRenderer, 255, 0, 255, 127);
    for (const SDL_Rect& r : get_colliders()) {
        SDL_RenderFillRect(gRenderer, &r);
    }
}
