// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "texture.h"

#include <algorithm>
#include <cstdio>

#include "picture.h"
#include "util.h"

namespace {
// SDL textures made through the functions below and not yet destroyed.
int liveTextures = 0;

// Alpha taken off at each step of a fade-out.
const Uint8 FADE_STEP = 8;
}  // namespace

SDL_Texture* create_sdl_texture_from_surface(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, surface);
    if (texture) {
        liveTextures++;
    }
    return texture;
}

SDL_Texture* create_target_texture(int w, int h) {
    SDL_Texture* texture =
        SDL_CreateTexture(gRenderer, gPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        return nullptr;
    }
    liveTextures++;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void destroy_sdl_texture(SDL_Texture*& texture) {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
        liveTextures--;
    }
}

int live_sdl_textures() {
    return liveTextures;
}

Texture::Texture() : flashCycleDefault(flashCycle) {}

Texture::~Texture() {
    free_texture();
    pixelColliders.clear();
    pixelColliders.shrink_to_fit();
}

void Texture::free_texture() {
    solid = false;
    if (sdlTexture) {
        destroy_sdl_texture(sdlTexture);
        drawWidth = 0;
        drawHeight = 0;
        loadedWidth = 0;
        loadedHeight = 0;
    }
}

bool Texture::make_texture(SDL_Surface* surface) {
    sdlTexture = create_sdl_texture_from_surface(surface);
    if (!sdlTexture) {
        printf("ERROR:  Cannot create texture from surface.  SDL Error:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool Texture::create_texture_from_file(const char* path, bool colliders) {
    free_texture();

    SDL_Surface* surface = load_image(path);
    if (!surface) {
        printf("ERROR:  Could not create surface from '%s':  IMG Error:  %s\n", path,
               SDL_GetError());
        return false;
    }
    // The first image decides the format of every render target made later.
    if (gPixelFormat == 0) {
        gPixelFormat = surface->format->format;
    }
    if (!make_texture(surface)) {
        SDL_FreeSurface(surface);
        return false;
    }
    if (colliders) {
        generate_colliders(surface, surface->w);
    }
    loadedWidth = drawWidth = surface->w;
    loadedHeight = drawHeight = surface->h;
    solid = picture_is_solid(surface);
    SDL_FreeSurface(surface);
    return true;
}

bool Texture::create_texture_from_string(TTF_Font* font, const char* text, SDL_Color color) {
    free_texture();

    SDL_Surface* surface = TTF_RenderText_Blended(font, text, color);
    if (!surface) {
        printf("ERROR:  Could not create rendered text.  TTF Error:  %s\n", SDL_GetError());
        return false;
    }
    if (!make_texture(surface)) {
        SDL_FreeSurface(surface);
        return false;
    }
    drawWidth = loadedWidth = surface->w;
    drawHeight = loadedHeight = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

void Texture::set_position(int x, int y) {
    posX = x;
    posY = y;
    // A rectangle ending exactly at the edge stays where it is.
    if (x < 0) {
        posX = 0;
    } else if (x + drawWidth > gWidth) {
        posX = gWidth - drawWidth;
    }
    if (y < 0) {
        posY = 0;
    } else if (y + drawHeight > gHeight) {
        posY = gHeight - drawHeight;
    }
}

void Texture::render_self() {
    SDL_Rect dest = {posX, posY, drawWidth, drawHeight};
    SDL_RenderCopy(gRenderer, sdlTexture, nullptr, &dest);
}

void Texture::render(int x, int y, int w, int h, SDL_Rect* clip) {
    SDL_Rect dest = {x, y, w, h};
    SDL_RenderCopy(gRenderer, sdlTexture, clip, &dest);
}

void Texture::render_ext(SDL_Rect* dest, SDL_Rect* clip) {
    SDL_RenderCopy(gRenderer, sdlTexture, clip, dest);
}

void Texture::render_ex(int x, int y, int w, int h, double angle, SDL_RendererFlip flip) {
    SDL_Rect dest = {x, y, w, h};
    SDL_RenderCopyEx(gRenderer, sdlTexture, nullptr, &dest, angle, nullptr, flip);
}

void Texture::render_fade() {
    if (!fadeActive) {
        return;
    }
    // An empty texture has no alpha to read; its fade ends at once.
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(sdlTexture, &alpha);
    alpha = alpha < FADE_STEP ? 0 : alpha - FADE_STEP;
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
    render_self();
    if (alpha == 0) {
        // The fully faded frame is already drawn; the next user of the texture sees it opaque.
        fadeActive = false;
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
}

void Texture::render_flashing() {
    int half = flashCycle / 2;
    if (flashCount > half) {
        render_self();
        flashCount--;
    } else if (flashCount == 0) {
        flashCount = flashCycle;
    } else {
        flashCount--;
    }
}

void Texture::mod_alpha(unsigned char alpha) {
    if (sdlTexture) {
        SDL_SetTextureAlphaMod(sdlTexture, alpha);
    }
}

void Texture::set_alpha(unsigned char alpha) {
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
}

unsigned char Texture::get_alpha() {
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(sdlTexture, &alpha);
    return alpha;
}

void Texture::set_color_mod(unsigned char r, unsigned char g, unsigned char b) {
    SDL_SetTextureColorMod(sdlTexture, r, g, b);
}

void Texture::get_color_mod(unsigned char* r, unsigned char* g, unsigned char* b) {
    SDL_GetTextureColorMod(sdlTexture, r, g, b);
}

void Texture::save_color_mod() {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(sdlTexture, &r, &g, &b);
    savedColor = SDL_Color{r, g, b, 255};
}

void Texture::restore_color_mod() {
    SDL_SetTextureColorMod(sdlTexture, savedColor.r, savedColor.g, savedColor.b);
}

void Texture::generate_colliders(SDL_Surface* surface, int side) {
    if (!surface || side <= 0) {
        return;
    }
    // Images without 32-bit pixels or without alpha are scanned from a 32-bit RGBA copy, so that
    // every pixel is one aligned 32-bit value and "transparent" means the same for all of them.
    SDL_Surface* scanned = surface;
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        scanned = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!scanned) {
            printf("WARNING:  Could not convert image for colliders.  SDL Error:  %s\n",
                   SDL_GetError());
            return;
        }
    }
    bool locked = false;
    if (SDL_MUSTLOCK(scanned)) {
        locked = SDL_LockSurface(scanned) == 0;
        if (!locked) {
            printf("WARNING:  Could not lock image for colliders.  SDL Error:  %s\n",
                   SDL_GetError());
        }
    }
    if (!SDL_MUSTLOCK(scanned) || locked) {
        // The scan never leaves the image, whatever side length the caller passes.
        int rows = std::min(side, scanned->h);
        int columns = std::min(side, scanned->w);
        const Uint8* base = static_cast<const Uint8*>(scanned->pixels);
        for (int r = 0; r < rows; r++) {
            const Uint32* row = reinterpret_cast<const Uint32*>(base + r * scanned->pitch);
            int first = -1;
            int last = -1;
            for (int c = 0; c < columns; c++) {
                Uint8 red, green, blue, alpha;
                SDL_GetRGBA(row[c], scanned->format, &red, &green, &blue, &alpha);
                // Any alpha at all counts as solid, so soft anti-aliased edges still hit.
                if (alpha != 0) {
                    if (first < 0) {
                        first = c;
                    }
                    last = c;
                }
            }
            Collider collider;
            collider.x = first;
            collider.y = r;
            // The width runs from the first to the last solid pixel, without the last pixel's
            // own width; a row with nothing solid keeps x = -1 and width 0.
            collider.w = first < 0 ? 0 : last - first;
            collider.h = 1;
            collider.reserved = 0;
            pixelColliders.push_back(collider);
        }
    }
    if (locked) {
        SDL_UnlockSurface(scanned);
    }
    if (scanned != surface) {
        SDL_FreeSurface(scanned);
    }
}
