// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The player: a face that falls under gravity, flaps upwards, tilts with its speed, dies on the
// ground or on a pipe, and collides by one thin rectangle per drawn pixel row.
#pragma once

#include <SDL.h>

#include <vector>

#include "collision.h"

class Texture;

class Face {
public:
    Face();
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool init();
    void free_textures();
    void free_texture_object(Texture* texture);
    bool set_texture_object(Texture* texture);

    void set_default_position(int x, int y);
    int get_default_pos_x() const { return homeX; }
    int get_default_pos_y() const { return homeY; }
    void set_position(int x, int y);
    int get_pos_x() const { return posX; }
    int get_pos_y() const { return posY; }
    void set_dimensions(int w, int h);
    void set_width(int w);
    void set_height(int h);
    int get_width() const { return drawWidth; }
    int get_height() const { return drawHeight; }
    int get_texture_width() const;
    int get_texture_height() const;
    void set_scale(int s);
    int get_scale() const { return scaleFactor; }
    void scale_colliders(int n);
    std::vector<Collider> get_colliders() const;  // in window coordinates

    void events(SDL_Event& e);
    void flap();
    void update();
    void kill();
    void live() { aliveFlag = true; }
    bool is_alive() const { return aliveFlag; }
    void set_lift(int lift) { liftSpeed = lift; }
    int get_lift() const { return liftSpeed; }
    void set_flapped(bool held) { flapHeld = held; }
    bool get_flapped() const { return flapHeld; }

    // For tests and tools.
    double get_tilt() const { return tiltAngle; }
    void set_tilt(double angle) { tiltAngle = angle; }
    Texture* get_sprite() const { return sprite; }

    void render();
    void draw_colliders();

private:
    Texture* sprite = nullptr;
    int posX = 0;
    int posY = 0;
    int homeX = 0;
    int homeY = 0;
    int drawWidth = 0;
    int drawHeight = 0;
    int baseWidth = 0;
    int baseHeight = 0;
    int scaleFactor = 1;
    int liftSpeed = 0;
    int gravityTicks = 0;
    int maxLift = 16;
    bool flapHeld = false;
    bool aliveFlag = true;
    double tiltAngle = 0.0;
    std::vector<Collider> rowColliders;  // relative to the face's top-left corner
};
