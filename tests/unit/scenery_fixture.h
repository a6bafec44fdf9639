// A headless renderer, the baked assets in a scratch folder and the palette, for the scenery
// layers; plus the random sequence helpers that make their draws checkable one by one.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "init.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace scenery {

// The first n values that srand(seed) gives; the generator is seeded again afterwards, so the
// code under test sees the same values from the first one on.
inline std::vector<int> rand_values(unsigned seed, size_t n) {
    srand(seed);
    std::vector<int> values(n);
    for (int& v : values) {
        v = rand();
    }
    srand(seed);
    return values;
}

// A picture of the data folder as 32-bit RGBA (red in the first byte), to compare against
// pixels read back from the renderer in the same format.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const char* path) {
        SDL_Surface* loaded = IMG_Load(path);
        if (loaded) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const { return surface->w; }
    int height() const { return surface->h; }
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    }
};

// Reads the whole window back as RGBA bytes.
struct Frame {
    int w = 0;
    int h = 0;
    std::vector<Uint8> bytes;
    bool read() {
        if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0) {
            return false;
        }
        bytes.assign(static_cast<size_t>(w) * h * 4, 0);
        return SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, bytes.data(),
                                    w * 4) == 0;
    }
    const Uint8* at(int x, int y) const { return &bytes[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline bool same_rgb(const Uint8* a, const Uint8* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

class SceneryTest : public ::testing::Test {
protected:
    // Sets the window geometry the way the size-change handling does and brings up SDL with a
    // real (software) renderer. The window itself is capped: the layers lay themselves out from
    // gWidth and bHeight, and a giant framebuffer would only cost memory.
    void open(int width = DEFAULT_SCREEN_WIDTH, int height = DEFAULT_SCREEN_HEIGHT) {
        shut();
        testenv::reset_globals();
        gWidth = width;
        gHeight = height;
        bHeight = gHeight - gHeight / 5;
        ASSERT_TRUE(testenv::open_video(std::clamp(width, 1, 2048), std::clamp(height, 1, 2048)))
            << SDL_GetError();
        init_colors();
        texturesAtStart = live_sdl_textures();
        opened = true;
    }

    // The caller deletes its layers first; every SDL texture they made must be gone by then.
    void shut() {
        if (!opened) {
            return;
        }
        EXPECT_EQ(live_sdl_textures(), texturesAtStart) << "SDL textures left behind";
        testenv::close_video();
        testenv::reset_globals();
        opened = false;
    }

    void TearDown() override { shut(); }

    void clear_to(Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(gRenderer, r, g, b, 255);
        SDL_RenderClear(gRenderer);
    }

    testenv::ScratchDir scratch;
    int texturesAtStart = 0;
    bool opened = false;
};

}  // namespace scenery
