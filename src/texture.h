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

// ---- Picture sheets: one image holding several pictures (cells) stacked in one column ----

// Makes `sheet` a new Texture loaded from `path` (no colliders). On failure prints `failure` and
// returns false; the Texture stays in `sheet` for its owner to free.
bool load_sheet(Texture*& sheet, const char* path, const char* failure);
// The sheet of the current time of day out of a day and a night sheet; null for any other time.
Texture* sheet_for_time(Texture* const sheets[2]);
// `count` cells of w x h stacked from the top of a sheet.
void stack_cells(SDL_Rect* cells, int count, int w, int h);
// Lays a row of w x h pictures edge to edge on the ground line, from the window's left edge to
// one picture past its right edge: add(x, y) for each, left to right.
template <typename Add>
void lay_row_on_ground(int w, int h, Add add) {
    const int count = gWidth / w + 1;
    for (int i = 0; i < count; i++) {
        add(w * i, bHeight - h);
    }
}
// Draws each record's cell of `sheet` at the record's rectangle, in list order.
template <typename Record>
void render_cells(Texture* sheet, std::vector<Record>& records) {
    for (Record& r : records) {
        sheet->render(r.x, r.y, r.w, r.h, &r.clip);
    }
}

// Decodes the image file at `path` into a new surface that the caller frees, refusing pictures
// the game cannot take: load_image, its limits and the pictures it keeps are in picture.h,
// included above for the owners that read a picture's pixels again.
