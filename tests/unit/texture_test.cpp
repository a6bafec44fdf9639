// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png_fixtures.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

// A pixel of a fixture image: alpha 0 is see-through whatever its colour.
struct Px {
    // Channels run from 0 to 255 in RGBA order. make_rgba_surface maps them with SDL_MapRGBA, so a
    // Px never depends on the surface's byte order.
    Uint8 r, g, b, a;
};

// Rows of pixels, top row first; every row must have the same length.
using Picture = std::vector<std::vector<Px>>;

// The background of most fixtures. Its colour is non-zero, so any case that treated a coloured but
// clear pixel as solid would show up in the collider lists.
const Px CLEAR = {200, 100, 50, 0};  // coloured but fully transparent
const Px SOLID = {255, 255, 255, 255};

// Builds a 32-bit RGBA surface from the rows of pic. The width comes from the first row, so pic
// must not be empty. The caller owns the result; png and save_png free it once it is written.
SDL_Surface* make_rgba_surface(const Picture& pic) {
    int h = static_cast<int>(pic.size());
    int w = static_cast<int>(pic[0].size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; y++) {
        // Rows are found by pitch rather than by width times four, because SDL may pad each row of
        // a surface.
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; x++) {
            const Px& p = pic[y][x];
            row[x] = SDL_MapRGBA(s->format, p.r, p.g, p.b, p.a);
        }
    }
    return s;
}

// A solid picture of the given size without an alpha channel (PNG colour type RGB).
SDL_Surface* make_rgb_surface(int w, int h) {
    // Uses 24 bits a pixel with no alpha channel at all, so every decoded pixel counts as opaque.
    // The green fill only makes the picture non-black.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
    return s;
}

// Takes over s: after the save the surface is freed, so the caller must not touch it again.
void save_png(SDL_Surface* s, const std::string& path) {
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

std::vector<Px> row_of(int n, Px p) {
    return std::vector<Px>(n, p);
}

// The 4 x 4 fixture: an empty row, one solid pixel, two separated ones, a full row.
Picture four_by_four() {
    // All four rows start as CLEAR, then solid pixels are set. Row 3 is replaced whole, so it ends
    // up fully solid.
    Picture pic(4, row_of(4, CLEAR));
    pic[1][2] = SOLID;
    pic[2][0] = SOLID;
    pic[2][3] = SOLID;
    pic[3] = row_of(4, SOLID);
    return pic;
}

// One collider as the texture reports it: x and y of a row's first solid pixel, w, and h.
struct Expected {
    int x, y, w, h;
};

// The size check comes first and is fatal, so the loop never indexes past the end of got. Each
// message names the index of the collider that differs.
void expect_colliders(const std::vector<Collider>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].x, want[i].x) << "row " << i;
        EXPECT_EQ(got[i].y, want[i].y) << "row " << i;
        EXPECT_EQ(got[i].w, want[i].w) << "row " << i;
        EXPECT_EQ(got[i].h, want[i].h) << "row " << i;
    }
}

// A real (dummy-driver, software) window and renderer, as the game makes them.
class TextureTest : public ::testing::Test {
protected:
    // Globals are reset before the window opens, so gWidth and gHeight are the defaults. The count
    // of live textures taken here lets TearDown catch any texture a test forgot to release.
    void SetUp() override {
        testenv::reset_globals();
        ASSERT_TRUE(testenv::open_video(gWidth, gHeight)) << SDL_GetError();
        liveAtStart = live_sdl_textures();
    }
    // The leak check runs before close_video, while the textures of this test could still be
    // counted.
    void TearDown() override {
        EXPECT_EQ(live_sdl_textures(), liveAtStart) << "a texture was left alive";
        testenv::close_video();
        testenv::reset_globals();
    }

    // Writes the surface into the scratch directory under name and returns the full path. The
    // surface is freed by save_png.
    std::string png(const std::string& name, SDL_Surface* s) {
        std::string path = dir.file(name);
        save_png(s, path);
        return path;
    }

    // Red channel of one window pixel after drawing on black.
    Uint8 red_at(int x, int y) {
        // Reads one pixel as ARGB8888 into a packed 32-bit value, so red sits in bits 16 to 23.
        SDL_Rect r = {x, y, 1, 1};
        Uint32 px = 0;
        SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return static_cast<Uint8>(px >> 16);
    }
    void clear_black() {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }

    testenv::ScratchDir dir{false};
    int liveAtStart = 0;
};

TEST_F(TextureTest, FourByFourFixtureGivesOneColliderPerRow) {
    std::string path = png("fixture.png", make_rgba_surface(four_by_four()));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), true));
    // Each row gives {first solid x, y, last solid x minus first, 1}. Row 0 has no solid pixel,
    // giving x -1 and w 0. Row 1 has only column 2, so {2,1,0,1}. Row 2 has columns 0 and 3, so
    // {0,2,3,1}: the gap between them is covered. Row 3 is full, giving {0,3,3,1}.
    expect_colliders(t.get_pixel_colliders(),
                     {{-1, 0, 0, 1}, {2, 1, 0, 1}, {0, 2, 3, 1}, {0, 3, 3, 1}});
    EXPECT_EQ(t.get_texture_width(), 4);
    EXPECT_EQ(t.get_texture_height(), 4);
    EXPECT_EQ(t.get_width(), 4);
    EXPECT_EQ(t.get_height(), 4);
}

TEST_F(TextureTest, AnyAlphaAboveZeroIsSolid) {
    Picture pic(3, row_of(3, CLEAR));
    pic[0][1] = Px{0, 0, 0, 1};
    pic[1][0] = Px{255, 255, 255, 0};  // white but transparent
    pic[1][2] = Px{0, 0, 0, 1};
    pic[2][0] = Px{9, 9, 9, 128};
    pic[2][2] = Px{9, 9, 9, 254};
    std::string path = png("faint.png", make_rgba_surface(pic));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), true));
    // Row 0 has alpha 1 at column 1, giving {1,0,0,1}. Row 1 keeps only column 2, because its
    // white pixel has alpha 0. Row 2 has alpha 128 at column 0 and alpha 254 at column 2, giving
    // {0,2,2,1}.
    expect_colliders(t.get_pixel_colliders(), {{1, 0, 0, 1}, {2, 1, 0, 1}, {0, 2, 2, 1}});
}

// Solid pictures may be drawn unblended, so "solid" must mean that nothing shows through: a
// see-through pixel may come from the alpha channel, a colour key or a palette entry.
TEST_F(TextureTest, SolidOnlyWhereNothingShowsThrough) {
    // Makes a 2 x 1 paletted surface. Pixel 0 uses entry 0, whose alpha is firstAlpha, and pixel 1
    // uses an opaque white entry.
    auto indexed = [](Uint8 firstAlpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
        const SDL_Color entries[2] = {{0, 255, 0, firstAlpha}, {255, 255, 255, 255}};
        SDL_SetPaletteColors(s->format->palette, entries, 0, 2);
        static_cast<Uint8*>(s->pixels)[0] = 0;
        static_cast<Uint8*>(s->pixels)[1] = 1;
        return s;
    };
    // Made in memory and saved, or else the file's own bytes.
    struct Case {
        // When surface is set it is saved through png. Otherwise bytes are written to the file
        // exactly as they are.
        const char* why;
        SDL_Surface* surface;
        std::string bytes;
    };
    Picture faint(1, row_of(2, SOLID));
    faint[0][0].a = 254;
    const Case cases[] = {
        {"every alpha 255", make_rgba_surface(Picture(1, row_of(2, SOLID))), ""},
        {"one alpha 254", make_rgba_surface(faint), ""},
        {"no alpha channel", nullptr, testenv::black_rgb_png(2, 1, false)},
        {"a colour key in use", nullptr, testenv::black_rgb_png(2, 1, true)},
        {"a palette, every entry opaque", indexed(255), ""},
        {"a palette with a clear entry", indexed(0), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string name = "picture" + std::to_string(n++) + ".png";
        std::string path = dir.file(name);
        // png frees the surface, so each surface in cases is freed exactly once, here.
        if (c.surface) {
            path = png(name, c.surface);
        } else {
            testenv::write_file(path, c.bytes);
        }
        Texture t;
        // Loaded without colliders, because only is_solid and drawing are checked.
        ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
        t.set_position(0, 0);
        // Drawn over red and over blue: where anything shows through, the two differ.
        Uint32 over[2] = {};
        // Pure red and pure blue share no channel. If the first pixel lets anything through, the
        // two reads differ.
        const SDL_Color backgrounds[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
        for (int i = 0; i < 2; i++) {
            const SDL_Color& b = backgrounds[i];
            SDL_SetRenderDrawColor(gRenderer, b.r, b.g, b.b, 255);
            SDL_RenderClear(gRenderer);
            t.render_self();
            // Only pixel (0,0) is read. In each case with a see-through pixel, that pixel is the
            // one at (0,0).
            const SDL_Rect first = {0, 0, 1, 1};
            ASSERT_EQ(SDL_RenderReadPixels(gRenderer, &first, SDL_PIXELFORMAT_RGBA32, &over[i], 4),
                      0);
        }
        // A texture counts as solid exactly when its first pixel looked the same over both
        // backgrounds.
        EXPECT_EQ(t.is_solid(), over[0] == over[1]);
    }
}

TEST_F(TextureTest, CollidersOnlyWhenAskedAndLaterLoadsAppend) {
    std::string first = png("first.png", make_rgba_surface(four_by_four()));
    Picture second(2, row_of(2, SOLID));
    second[0][0] = CLEAR;
    std::string secondPath = png("second.png", make_rgba_surface(second));

    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(first.c_str(), false));
    // Loading with false builds no colliders.
    EXPECT_TRUE(t.get_pixel_colliders().empty());
    ASSERT_TRUE(t.create_texture_from_file(first.c_str(), true));
    ASSERT_TRUE(t.create_texture_from_file(secondPath.c_str(), true));
    // free_texture drops the image, but the colliders gathered so far stay.
    t.free_texture();  // the list outlives the image
    // The first load with true gives the four rows of four_by_four. The second picture appends its
    // own rows after them. Its row 0 is clear only at column 0, giving {1,0,0,1}, and row 1 is
    // full, giving {0,1,1,1}.
    expect_colliders(
        t.get_pixel_colliders(),
        {{-1, 0, 0, 1}, {2, 1, 0, 1}, {0, 2, 3, 1}, {0, 3, 3, 1}, {1, 0, 0, 1}, {0, 1, 1, 1}});
    // Once the image is freed, the drawing width is back to 0.
    EXPECT_EQ(t.get_width(), 0);
}

TEST_F(TextureTest, ImagesWithoutAlphaOrNotSquareAreScannedWithinTheImage) {
    struct ScanCase {
        const char* name;
        SDL_Surface* surface;
        std::vector<Expected> want;
    };
    // Seven columns but only two rows. The scan covers as many rows as the width says, but it is
    // cut off by the image's two real rows.
    Picture wide(2, row_of(7, CLEAR));
    wide[0][6] = SOLID;  // last column of a row wider than the image is tall
    wide[1][3] = SOLID;
    // Two columns and five rows. Only rows 0 and 1 are scanned.
    Picture tall(5, row_of(2, SOLID));
    tall[0][0] = CLEAR;
    ScanCase cases[] = {
        // RGB decodes without alpha: every pixel is opaque.
        {"rgb.png", make_rgb_surface(3, 3), {{0, 0, 2, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}}},
        {"wide.png", make_rgba_surface(wide), {{6, 0, 0, 1}, {3, 1, 0, 1}}},
        // The side length is the width, so only that many rows are scanned.
        {"tall.png", make_rgba_surface(tall), {{1, 0, 0, 1}, {0, 1, 1, 1}}},
    };
    for (ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = png(c.name, c.surface);
        Texture t;
        ASSERT_TRUE(t.create_texture_from_file(path.c_str(), true));
        expect_colliders(t.get_pixel_colliders(), c.want);
    }
}

TEST_F(TextureTest, ScanWalksRowsByPitchAndStaysInsideThePixels) {
    // Three pixels a row, padded to five: the padding is opaque, so a scan that ignored the
    // pitch (or ran past the width) would see solid pixels that are not in the image.
    const int w = 3, h = 3, pitchPixels = 5;
    // Every word starts as all ones, so the two padding pixels at the end of each row read as
    // opaque.
    std::vector<Uint32> pixels(pitchPixels * h, 0xFFFFFFFFu);
    // The surface borrows the memory of pixels and does not copy it. The vector must outlive s,
    // which is freed at the end of this test.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, pitchPixels * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // The image pixels are set after the surface exists, so SDL_MapRGBA can use its
            // format. Their alpha is 0, so they are clear.
            pixels[y * pitchPixels + x] = SDL_MapRGBA(s->format, 1, 2, 3, 0);
        }
    }
    // Only the centre pixel is solid.
    pixels[1 * pitchPixels + 1] = SDL_MapRGBA(s->format, 1, 2, 3, 255);

    Texture t;
    t.generate_colliders(s, 100);  // a side far beyond the image is bounded by it
    // Rows 0 and 2 of the image have no solid pixel, giving x -1 and w 0. Row 1 gives {1,1,0,1}.
    // The padding never appears.
    expect_colliders(t.get_pixel_colliders(), {{-1, 0, 0, 1}, {1, 1, 0, 1}, {-1, 2, 0, 1}});

    // An image without 32-bit pixels (RGB24 rows of 9 bytes, pitch 12) is converted first.
    SDL_Surface* rgb = make_rgb_surface(3, 2);
    Texture t2;
    t2.generate_colliders(rgb, 3);
    expect_colliders(t2.get_pixel_colliders(), {{0, 0, 2, 1}, {0, 1, 2, 1}});
    // A side of 0 scans no rows. The list is not cleared either, so the two earlier colliders
    // remain.
    t2.generate_colliders(rgb, 0);
    EXPECT_EQ(t2.get_pixel_colliders().size(), 2u);
    // The test frees both surfaces itself, and s goes before the vector whose memory it uses.
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
}

TEST_F(TextureTest, PixelFormatIsSetByTheFirstImageOnly) {
    std::string rgb = png("rgb.png", make_rgb_surface(2, 2));
    std::string rgba = png("rgba.png", make_rgba_surface(four_by_four()));

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    // Text textures need SDL_ttf, a TrueType font and TTF_Init first. The font and library are
    // closed again at the end of the test.
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/eurofurence/eurof75.ttf", 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    Texture text;
    ASSERT_TRUE(text.create_texture_from_string(font, "Score 12", SDL_Color{255, 255, 255, 255}));
    EXPECT_GT(text.get_width(), 0);
    EXPECT_EQ(text.get_width(), text.get_texture_width());
    EXPECT_GT(text.get_height(), 0);
    EXPECT_TRUE(text.get_pixel_colliders().empty());
    // gPixelFormat reads 0 after reset_globals, and a text texture must leave it that way.
    EXPECT_EQ(gPixelFormat, 0u) << "text must not set the pixel format";

    // Every picture comes out with alpha, so that render targets of its format keep it.
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(rgb.c_str(), false));
    // The picture has no alpha channel, yet the format it sets is RGBA32.
    EXPECT_EQ(gPixelFormat, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    // Stands for a format that was set before this load. The load that follows must not replace
    // it.
    gPixelFormat = SDL_PIXELFORMAT_ARGB8888;  // as if another picture had come first
    ASSERT_TRUE(t.create_texture_from_file(rgba.c_str(), false));
    EXPECT_EQ(gPixelFormat, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));

    text.free_texture();
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(TextureTest, MissingFileEmptiesTheTextureAndSaysWhy) {
    std::string good = png("good.png", make_rgba_surface(four_by_four()));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(good.c_str(), false));
    // Each successful load counts as one live SDL texture.
    EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);

    StdoutCapture out;
    EXPECT_FALSE(t.create_texture_from_file("data/gfx/missing.png", true));
    std::string printed = out.finish();
    // IMG_GetError is SDL_GetError, so the error text can be read back after the failed call.
    EXPECT_EQ(printed, std::string("ERROR:  Could not create surface from 'data/gfx/missing.png':  "
                                   "IMG Error:  ") +
                           SDL_GetError() + "\n");
    EXPECT_NE(std::string(SDL_GetError()), "");
    EXPECT_EQ(t.get_width(), 0);
    EXPECT_EQ(t.get_texture_height(), 0);
    EXPECT_EQ(t.get_sdl_texture(), nullptr);
    // The failed load released the texture from the good load, so the count is back to its
    // starting value.
    EXPECT_EQ(live_sdl_textures(), liveAtStart);
    // This is the value set by the earlier good load: SDL_PIXELFORMAT_RGBA32 is ABGR8888 on
    // little-endian machines. The failed load leaves it unchanged.
    EXPECT_EQ(gPixelFormat, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888));
}

TEST_F(TextureTest, LiveTextureCountFollowsEveryMakeAndDestroy) {
    std::string path = png("img.png", make_rgba_surface(four_by_four()));
    {
        Texture t;
        ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
        EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);
        // Loading again into the same Texture releases the old SDL texture before making the new
        // one.
        ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));  // replaces, not adds
        EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);
        t.free_texture();
        // A second free_texture on an empty Texture changes nothing.
        t.free_texture();
        EXPECT_EQ(live_sdl_textures(), liveAtStart);
        ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
        EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);
    }
    EXPECT_EQ(live_sdl_textures(), liveAtStart) << "the destructor releases the texture";

    gPixelFormat = SDL_PIXELFORMAT_ABGR8888;
    // create_target_texture takes its format from gPixelFormat. It must be set first, because the
    // query below compares against it.
    SDL_Texture* target = create_target_texture(32, 16);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    SDL_QueryTexture(target, &format, &access, &w, &h);
    EXPECT_EQ(format, gPixelFormat);
    EXPECT_EQ(access, SDL_TEXTUREACCESS_TARGET);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(target, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);

    EXPECT_EQ(create_target_texture(0, 0), nullptr);  // refused: not counted
    EXPECT_EQ(live_sdl_textures(), liveAtStart + 1);

    // destroy_sdl_texture takes the pointer by reference and sets it to null. A second call is
    // therefore a no-op.
    destroy_sdl_texture(target);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(live_sdl_textures(), liveAtStart);
    destroy_sdl_texture(target);  // null: nothing happens
    EXPECT_EQ(live_sdl_textures(), liveAtStart);
}

TEST_F(TextureTest, SetPositionKeepsTheRectangleOnScreen) {
    struct ClampCase {
        int x, y, wantX, wantY;
        const char* why;
    };
    const ClampCase cases[] = {
        {-5, 0, 0, 0, "off the left"},
        {1217, 0, 1216, 0, "one past the right edge"},
        {1216, 0, 1216, 0, "ending exactly at the right edge"},
        {100, -1, 100, 0, "off the top"},
        {100, 689, 100, 688, "one past the bottom"},
        {100, 688, 100, 688, "ending exactly at the bottom"},
        {5000, 5000, 1216, 688, "far off both"},
    };
    // The position is kept within 0 to window size minus drawing size. With the default 1280 x 720
    // window and a 64 x 32 texture, that is 0 to 1216 across and 0 to 688 down.
    Texture t;
    t.set_width(64);
    t.set_height(32);
    for (const ClampCase& c : cases) {
        t.set_position(c.x, c.y);
        EXPECT_EQ(t.get_pos_x(), c.wantX) << c.why;
        EXPECT_EQ(t.get_pos_y(), c.wantY) << c.why;
    }
    // Only the width changes. 800 - 64 = 736 is the new limit across.
    gWidth = 800;
    t.set_position(1216, 0);
    EXPECT_EQ(t.get_pos_x(), 736) << "the current window size counts";
}

TEST_F(TextureTest, DrawSizeIsSeparateFromLoadedSize) {
    std::string path = png("img.png", make_rgba_surface(four_by_four()));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), true));
    // These set only the drawing size. The loaded size and the colliders stay those of the 4 x 4
    // image.
    t.set_width(40);
    t.set_height(20);
    EXPECT_EQ(t.get_width(), 40);
    EXPECT_EQ(t.get_height(), 20);
    EXPECT_EQ(t.get_texture_width(), 4);
    EXPECT_EQ(t.get_texture_height(), 4);
    EXPECT_EQ(t.get_pixel_colliders().size(), 4u);

    // render_self draws at the drawing size and place.
    t.set_position(10, 10);
    // At 40 x 20 from (10,10), the picture covers columns 10 to 49 and rows 10 to 29. Each image
    // row is five window rows tall, so window row 13 belongs to image row 0 and row 29 to image
    // row 3.
    clear_black();
    t.render_self();
    EXPECT_EQ(red_at(10, 13), 0) << "row 0 of the image is transparent";
    EXPECT_EQ(red_at(49, 29), 255) << "row 3 is solid";
    EXPECT_EQ(red_at(50, 29), 0) << "nothing beyond the drawing width";
}

TEST_F(TextureTest, FadeTakesThirtyTwoCallsFromFullAlpha) {
    std::string path = png("white.png", make_rgba_surface(Picture(4, row_of(4, SOLID))));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
    t.set_position(0, 0);

    clear_black();
    // When fading is off, render_fade draws nothing and leaves the alpha alone.
    t.render_fade();  // off: nothing drawn, alpha untouched
    EXPECT_EQ(red_at(1, 1), 0);
    EXPECT_EQ(t.get_alpha(), 255);

    t.set_fading(true);
    // Each call lowers the alpha by 8 and draws at that alpha. After call 31 it is 255 - 248 = 7.
    for (int call = 1; call <= 31; call++) {
        clear_black();
        t.render_fade();
        int alpha = 255 - 8 * call;
        // The tolerance of 1 allows for rounding when the white pixel is blended onto black.
        EXPECT_NEAR(red_at(1, 1), alpha, 1) << "call " << call;
        EXPECT_EQ(t.get_alpha(), alpha) << "call " << call;
    }
    EXPECT_EQ(t.get_alpha(), 7);
    EXPECT_TRUE(t.is_fading());

    clear_black();
    // Call 32 would take the alpha below zero. Instead nothing shows, fading stops and the alpha
    // goes back to 255, ready for the next fade.
    t.render_fade();
    EXPECT_EQ(red_at(1, 1), 0) << "the last frame is drawn fully faded";
    EXPECT_FALSE(t.is_fading());
    EXPECT_EQ(t.get_alpha(), 255);
}

TEST_F(TextureTest, BlinkCycleIsSixtyOneCalls) {
    std::string path = png("white.png", make_rgba_surface(Picture(4, row_of(4, SOLID))));
    Texture t;
    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
    t.set_position(0, 0);
    EXPECT_EQ(t.get_max_flash_ticks(), 60);
    EXPECT_EQ(t.get_max_flash_ticks_default(), 60);
    EXPECT_EQ(t.get_flash_ticks(), 0);

    // The texture is white on black, so red 255 means the pixel was drawn this call.
    auto drawn = [&]() {
        clear_black();
        t.render_flashing();
        return red_at(1, 1) == 255;
    };

    EXPECT_FALSE(drawn()) << "the first call only loads the counter";
    EXPECT_EQ(t.get_flash_ticks(), 60);
    // From a counter of 60, the picture is drawn while the counter is above half of 60, for 30
    // calls. It is then hidden for 31 calls, which includes the reload. That makes 61 calls a
    // cycle, after which the counter reads 60 again.
    for (int cycle = 0; cycle < 2; cycle++) {
        for (int i = 0; i < 30; i++) {
            EXPECT_TRUE(drawn()) << "cycle " << cycle << " call " << i;
        }
        for (int i = 0; i < 31; i++) {
            EXPECT_FALSE(drawn()) << "cycle " << cycle << " hidden call " << i;
        }
        EXPECT_EQ(t.get_flash_ticks(), 60);
    }

    // An odd cycle: half is 30, so the counter draws from 61 down to 31.
    t.set_max_flash_ticks(61);
    t.set_flash_ticks(61);
    for (int i = 0; i < 31; i++) {
        EXPECT_TRUE(drawn()) << "odd cycle call " << i;
    }
    EXPECT_EQ(t.get_flash_ticks(), 30);
    EXPECT_FALSE(drawn());
    // set_max_flash_ticks leaves the default at 60.
    EXPECT_EQ(t.get_max_flash_ticks_default(), 60);
}

TEST_F(TextureTest, AlphaAndColourModulation) {
    std::string path = png("img.png", make_rgba_surface(four_by_four()));
    Texture t;
    // This is called before any image is loaded, with no SDL texture to modulate.
    t.mod_alpha(10);  // empty: nothing to modulate, and nothing breaks

    ASSERT_TRUE(t.create_texture_from_file(path.c_str(), false));
    t.set_alpha(100);
    EXPECT_EQ(t.get_alpha(), 100);
    // mod_alpha sets the alpha to 40 rather than scaling it: 100 becomes 40, not 100 * 40 / 255.
    t.mod_alpha(40);
    EXPECT_EQ(t.get_alpha(), 40);

    unsigned char r = 0, g = 0, b = 0;
    // A newly loaded texture starts with a white colour modulation, 255 on each channel.
    t.get_color_mod(&r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    t.set_color_mod(59, 89, 152);
    // save_color_mod keeps (59, 89, 152). restore_color_mod brings it back after the mod is
    // changed to (1, 2, 3).
    t.save_color_mod();
    t.set_color_mod(1, 2, 3);
    t.get_color_mod(&r, &g, &b);
    EXPECT_EQ(r, 1);
    t.restore_color_mod();
    t.get_color_mod(&r, &g, &b);
    EXPECT_EQ(r, 59);
    EXPECT_EQ(g, 89);
    EXPECT_EQ(b, 152);
}

}  // namespace
