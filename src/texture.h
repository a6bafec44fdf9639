// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// One GPU texture made from an image file or a line of text, with its loaded size, the size and
// place it is drawn at, and, for the face, one collider per image row.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "collision.h"
#include "picture.h"
#include "util.h"

// Every SDL texture of the game is made and destroyed through these three, so that the number
// alive can be checked (a reset must leave as many as it found).
SDL_Texture* create_sdl_texture_from_surface(SDL_Surface* surface);
// A render target of gPixelFormat with alpha blending; null on failure.
SDL_Texture* create_target_texture(int w, int h);
// Null-guarded; resets the pointer.
void destroy_sdl_texture(SDL_Texture*& texture);
int live_sdl_textures();

class Texture {
public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void free_texture();

    bool create_texture_from_file(const char* path, bool colliders);
    bool create_texture_from_string(TTF_Font* font, const char* text, SDL_Color color);

    int get_texture_width() const { return loadedWidth; }
    int get_texture_height() const { return loadedHeight; }
    int get_width() const { return drawWidth; }
    int get_height() const { return drawHeight; }
    void set_width(int w) { drawWidth = w; }
    void set_height(int h) { drawHeight = h; }
    void set_position(int x, int y);  // clamped so that the drawing rectangle stays on screen
    int get_pos_x() const { return posX; }
    int get_pos_y() const { return posY; }

    void render_self();
    void render(int x, int y, int w, int h, SDL_Rect* clip);
    void render_ext(SDL_Rect* dest, SDL_Rect* clip);
    void render_ex(int x, int y, int w, int h, double angle, SDL_RendererFlip flip);
    void render_fade();
    void render_flashing();

    void mod_alpha(unsigned char alpha);
    void set_alpha(unsigned char alpha);
    unsigned char get_alpha();
    void set_color_mod(unsigned char r, unsigned char g, unsigned char b);
    void get_color_mod(unsigned char* r, unsigned char* g, unsigned char* b);
    void save_color_mod();
    void restore_color_mod();

    void set_fading(bool on) { fadeActive = on; }
    bool is_fading() const { return fadeActive; }
    void set_flashing(bool on) { flashOn = on; }
    bool is_flashing() const { return flashOn; }
    void set_flash_ticks(int ticks) { flashCount = ticks; }
    int get_flash_ticks() const { return flashCount; }
    void set_max_flash_ticks(int ticks) { flashCycle = ticks; }
    int get_max_flash_ticks() const { return flashCycle; }
    int get_max_flash_ticks_default() const { return flashCycleDefault; }
    void set_focus(bool on) { focused = on; }
    bool has_focus() const { return focused; }

    // Appends one collider per pixel row of the surface (at most `side` rows and columns).
    void generate_colliders(SDL_Surface* surface, int side);
    std::vector<Collider> get_pixel_colliders() const { return pixelColliders; }

    SDL_Texture* get_sdl_texture() const { return sdlTexture; }
    // Loaded from a picture whose every pixel is fully opaque.
    bool is_solid() const { return solid; }

private:
    bool make_texture(SDL_Surface* surface);

    SDL_Texture* sdlTexture = nullptr;
    int posX = 0;
    int posY = 0;
    int loadedWidth = 0;
    int loadedHeight = 0;
    int drawWidth = 0;
    int drawHeight = 0;
    bool fadeActive = false;
    bool flashOn = false;
    int flashCount = 0;
    int flashCycle = 60;
    int flashCycleDefault = 60;
    bool focused = false;
    bool solid = false;
    SDL_Color savedColor = {255, 255, 255, 255};
    std::vector<Collider> pixelColliders;
};

// Decodes the image file at `path` into a new surface that the caller frees, refusing pictures
// the game cannot take: load_image, its limits and the pictures it keeps are in picture.h,
// included above for the owners that read a picture's pixels again.
