// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Shared bed for the face, pipes, score display and score board tests: a headless renderer with
// the fonts of the baked assets, a mixer on the dummy driver, and the small helpers that check
// what those objects draw and play.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "init.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace objects {

inline SDL_Event key_event(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

inline SDL_Event mouse_event(Uint32 type, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    return e;
}

inline SDL_Event joy_event(Uint32 type, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.button = button;
    return e;
}

// How many mixer channels are playing the given chunk right now.
inline int channels_playing(Mix_Chunk* chunk) {
    int n = 0;
    const int total = Mix_AllocateChannels(-1);
    for (int i = 0; i < total; i++) {
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) {
            n++;
        }
    }
    return n;
}

// The mixer on the dummy driver with three long silent chunks in place of the game's sounds,
// so that every play stays counted for the length of a test.
class MixerBed {
public:
    MixerBed() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
            return;
        }
        samples.assign(22050 * 30, 0);  // 30 seconds of silence
        const Uint32 bytes = static_cast<Uint32>(samples.size() * sizeof(Sint16));
        Uint8* data = reinterpret_cast<Uint8*>(samples.data());
        gFlap = Mix_QuickLoad_RAW(data, bytes);
        gFaceKilled = Mix_QuickLoad_RAW(data, bytes);
        gScore = Mix_QuickLoad_RAW(data, bytes);
        opened = gFlap && gFaceKilled && gScore;
    }
    ~MixerBed() {
        Mix_HaltChannel(-1);
        for (Mix_Chunk** c : {&gFlap, &gFaceKilled, &gScore}) {
            if (*c) {
                Mix_FreeChunk(*c);
                *c = nullptr;
            }
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerBed(const MixerBed&) = delete;
    MixerBed& operator=(const MixerBed&) = delete;
    bool ok() const { return opened; }

private:
    std::vector<Sint16> samples;
    bool opened = false;
};

// A real software renderer and the game's fonts, from a scratch copy of the baked assets.
// Every SDL texture made during a test must be gone by its end.
class RenderBed : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::reset_globals();
        ASSERT_TRUE(testenv::open_video(gWidth, gHeight)) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        init_colors();
        // Render targets take the format of the first loaded picture; the baked ones load so.
        gPixelFormat = SDL_PIXELFORMAT_ABGR8888;
        const char* font = "data/fonts/Minercraftory.ttf";
        gFont = TTF_OpenFont(font, 64);
        gFontSmall = TTF_OpenFont(font, 32);
        ASSERT_NE(gFont, nullptr) << TTF_GetError();
        ASSERT_NE(gFontSmall, nullptr) << TTF_GetError();
        texturesAtStart = live_sdl_textures();
    }

    void TearDown() override {
        EXPECT_EQ(live_sdl_textures(), texturesAtStart) << "SDL textures left behind";
        for (TTF_Font** f : {&gFont, &gFontSmall}) {
            if (*f) {
                TTF_CloseFont(*f);
                *f = nullptr;
            }
        }
        TTF_Quit();
        testenv::close_video();
        testenv::reset_globals();
    }

    void clear_to(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderTarget(gRenderer, nullptr);
        SDL_SetRenderDrawColor(gRenderer, r, g, b, 255);
        SDL_RenderClear(gRenderer);
    }

    // RGBA bytes of one window pixel.
    std::vector<Uint8> pixel(int x, int y) {
        std::vector<Uint8> px(4, 0);
        SDL_Rect r = {x, y, 1, 1};
        SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_ABGR8888, px.data(), 4);
        return px;
    }

    // What a texture shows, drawn alone at its own size over mid grey: two textures made from
    // the same text, font and colour give the same bytes.
    std::vector<Uint8> snapshot(Texture* t) {
        std::vector<Uint8> bytes;
        if (!t || !t->get_sdl_texture()) {
            return bytes;
        }
        const int w = t->get_texture_width();
        const int h = t->get_texture_height();
        clear_to(128, 128, 128);
        t->render(0, 0, w, h, nullptr);
        bytes.assign(static_cast<size_t>(w) * h * 4, 0);
        SDL_Rect r = {0, 0, w, h};
        SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_ABGR8888, bytes.data(), w * 4);
        return bytes;
    }

    std::vector<Uint8> snapshot_of_text(TTF_Font* font, const char* text, int color = COLOR_WHITE) {
        Texture t;
        if (!t.create_texture_from_string(font, text, colors[color])) {
            return {};
        }
        return snapshot(&t);
    }

    // Size of a line of text as the game renders it.
    SDL_Point text_size(TTF_Font* font, const char* text) {
        Texture t;
        t.create_texture_from_string(font, text, colors[COLOR_WHITE]);
        return SDL_Point{t.get_width(), t.get_height()};
    }

    testenv::ScratchDir scratch;
    int texturesAtStart = 0;
};

}  // namespace objects
