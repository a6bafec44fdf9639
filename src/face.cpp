// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "face.h"

#include <SDL_mixer.h>

#include <cstdio>

#include "menu.h"
#include "reset.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const FACE_PATH = "data/gfx/face1.png";
const int FLAP_STEP = 5;
const double TILT_STEP = 2.0;

// First free channel, once, no time limit. A game without loaded sounds (or a test without a
// mixer) simply stays silent.
void play_once(Mix_Chunk* chunk) {
    if (chunk) {
        Mix_PlayChannelTimed(-1, chunk, 0, -1);
    }
}

bool is_press(const SDL_Event& e) {
    return (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_SPACE) ||
           e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_JOYBUTTONDOWN;
}

bool is_release(const SDL_Event& e) {
    return (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_SPACE) || e.type == SDL_MOUSEBUTTONUP ||
           e.type == SDL_JOYBUTTONUP;
}
}  // namespace

Face::Face() {}

Face::~Face() {
    free_textures();
    rowColliders.clear();
    rowColliders.shrink_to_fit();
}

bool Face::init() {
    free_textures();
    sprite = new Texture();
    if (!sprite->create_texture_from_file(FACE_PATH, true)) {
        printf("ERROR:  Could not load face texture\n");
        return false;
    }
    // Drawn at a quarter or a third of its size and turned every frame: sample it smoothly.
    SDL_SetTextureScaleMode(sprite->get_sdl_texture(), SDL_ScaleModeLinear);
    baseWidth = sprite->get_width();
    baseHeight = sprite->get_height();
    return true;
}

void Face::free_textures() {
    delete_owned(sprite);
}

void Face::free_texture_object(Texture* texture) {
    delete_owned(texture);
}

bool Face::set_texture_object(Texture* texture) {
    if (!texture) {
        printf("ERROR:  Texture object is null\n");
        return false;
    }
    // The face owns its sprite, so one that is replaced goes with it.
    if (texture != sprite) {
        free_textures();
        sprite = texture;
    }
    return true;
}

void Face::set_default_position(int x, int y) {
    homeX = x;
    homeY = y;
}

void Face::set_position(int x, int y) {
    posX = x;
    posY = y;
    // The sprite keeps its own, clamped copy; the face draws from its own unclamped place.
    if (sprite) {
        sprite->set_position(x, y);
    }
}

void Face::set_dimensions(int w, int h) {
    set_width(w);
    set_height(h);
}

void Face::set_width(int w) {
    drawWidth = w;
    if (sprite) {
        sprite->set_width(w);
    }
}

void Face::set_height(int h) {
    drawHeight = h;
    if (sprite) {
        sprite->set_height(h);
    }
}

int Face::get_texture_width() const {
    return sprite ? sprite->get_width() : 0;
}

int Face::get_texture_height() const {
    return sprite ? sprite->get_height() : 0;
}

void Face::set_scale(int s) {
    if (s > 0) {
        scaleFactor = s;
    }
    set_dimensions(baseWidth / scaleFactor, baseHeight / scaleFactor);
}

void Face::scale_colliders(int n) {
    // The game passes 3 or 4; anything below 1 would divide by zero, so it keeps full size.
    if (n < 1) {
        n = 1;
    }
    const std::vector<Collider> pixels =
        sprite ? sprite->get_pixel_colliders() : std::vector<Collider>();
    rowColliders.clear();
    // One collider for every n-th image row; the truncating divisions turn an empty row
    // (x -1, w 0) into a zero-width collider at the left edge.
    for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(n)) {
        Collider c;
        c.x = pixels[i].x / n;
        c.y = static_cast<int>(i) / n;
        c.w = pixels[i].w / n;
        c.h = 1;
        rowColliders.push_back(c);
    }
}

std::vector<Collider> Face::get_colliders() const {
    std::vector<Collider> out = rowColliders;
    for (Collider& c : out) {
        c.x += posX;
        c.y += posY;
    }
    return out;
}

void Face::events(SDL_Event& e) {
    if (is_press(e)) {
        if (flapHeld) {
            return;  // keyboard auto-repeat, or a second control pressed on top of the first
        }
        if (aliveFlag) {
            flap();
        } else if (posY == bHeight - drawHeight) {
            // Destroys this very face: nothing of it may be touched afterwards.
            reset();
        }
        return;
    }
    if (is_release(e)) {
        flapHeld = false;
    }
}

void Face::flap() {
    // Flaps made while rising add up; the next update limits the speed.
    if (liftSpeed < 0) {
        liftSpeed -= FLAP_STEP;
    } else {
        liftSpeed = -FLAP_STEP;
    }
    flapHeld = true;
    play_once(gFlap);
}

void Face::update() {
    // Gravity acts on every third update only.
    if (gravityTicks > 1) {
        if (liftSpeed < maxLift) {
            liftSpeed += GRAVITY;
        }
        gravityTicks = 0;
    } else {
        gravityTicks++;
    }

    if (liftSpeed < -maxLift) {
        liftSpeed = -maxLift;
    } else if (liftSpeed > maxLift) {
        liftSpeed = maxLift;
    }

    posY += liftSpeed;

    if (posY + drawHeight > bHeight) {
        posY = bHeight - drawHeight;
        if (aliveFlag) {
            kill();
        }
    }

    // The top of the window stops the rise and does no harm.
    if (posY < 0) {
        posY = 0;
        liftSpeed = 0;
    }

    // The angle chases the speed by whole steps, so an odd speed makes it swing around it.
    if (liftSpeed > tiltAngle) {
        tiltAngle += TILT_STEP;
    } else if (liftSpeed < tiltAngle) {
        tiltAngle -= TILT_STEP;
    }
}

void Face::kill() {
    aliveFlag = false;
    play_once(gFaceKilled);
    gMoveSpeed = 0;
    liftSpeed = GRAVITY;
    if (gMenu) {
        gMenu->start(1);
    }
}

void Face::render() {
    if (sprite) {
        sprite->render_ex(posX, posY, drawWidth, drawHeight, tiltAngle, SDL_FLIP_NONE);
    }
}

void Face::draw_colliders() {
    SDL_SetRenderDrawColor(gRenderer, 255, 0, 255, 127);
    for (const Collider& c : get_colliders()) {
        SDL_Rect r = {c.x, c.y, c.w, c.h};
        SDL_RenderFillRect(gRenderer, &r);
    }
}
