// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Pictures read from files: PNG only and within the size limits, checked before decoding; every
// picture handed out in one 32-bit format with alpha; decoded pictures kept between games only
// while their file stays the same, and within a bound.
#include "picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "byte_order.h"
#include "png_fixtures.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

using testenv::le16;
using testenv::le32;

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::reset_globals();
        ASSERT_TRUE(testenv::open_video(gWidth, gHeight)) << SDL_GetError();
        forget_loaded_images();
    }
    void TearDown() override {
        forget_loaded_images();
        testenv::close_video();
        testenv::reset_globals();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        testenv::write_file(path, bytes);
        return path;
    }
    testenv::ScratchDir dir{false};
};

// Small, well-formed files of other formats, each one SDL_image would decode.
SDL_Surface* solid_rgb(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
    return s;
}
std::string saved_bmp() {
    SDL_Surface* s = solid_rgb(2, 2);
    SDL_SaveBMP(s, "saved.bmp");
    SDL_FreeSurface(s);
    return testenv::read_file("saved.bmp");
}
std::string saved_jpeg() {
    SDL_Surface* s = solid_rgb(8, 8);
    IMG_SaveJPG(s, "saved.jpg", 90);
    SDL_FreeSurface(s);
    return testenv::read_file("saved.jpg");
}
// One 1 x 1 picture: LZW codes of 3 bits giving a clear code, one pixel and the end code.
std::string gif_1x1() {
    return "GIF89a" + le16(1) + le16(1) + std::string(3, '\0') + "," + le16(0) + le16(0) + le16(1) +
           le16(1) + std::string("\0\x02\x02\x44\x01\x00;", 8);
}
// One opaque black pixel: a run of the starting pixel, then the end marker.
std::string qoi_1x1() {
    return std::string("qoif\0\0\0\1\0\0\0\1\4\0\xc0", 15) + std::string(7, '\0') + "\x01";
}
// Uncompressed 24-bit, rows from the top.
std::string tga_1x1() {
    return std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + le16(1) + le16(1) + "\x18\x20" +
           std::string(3, '\0');
}

enum class Outcome { LOADS, REFUSED };

struct LoadCase {
    const char* why;
    const char* name;  // the content, not the name, says what a file is
    std::string bytes;
    Outcome outcome;
    int w, h;                 // of a picture that loads
    const char* reason = "";  // of a refused one
    // Refused although SDL_image would decode it: the refusal is the loader's own.
    bool decodable = false;
};

const char* const NOT_PNG = "not a PNG picture";
const char* const NO_SIZE = "cannot read the image size from its header";

// Every refusal comes through the texture's one load failure, with the file and the reason.
TEST_F(PictureTest, OnlyPngWithinTheLimitsIsDecoded) {
    const std::string png = testenv::blank_png(1, 1);
    const LoadCase cases[] = {
        {"at the side limit", "wide.png", testenv::blank_png(8192, 1), Outcome::LOADS, 8192, 1},
        {"at the side limit", "tall.png", testenv::blank_png(1, 8192), Outcome::LOADS, 1, 8192},
        {"as wide as allowed, 2^24 pixels", "full.png", testenv::blank_png(8192, 2048),
         Outcome::LOADS, 8192, 2048},
        {"a PNG under another name", "p.bmp", testenv::blank_png(2, 3), Outcome::LOADS, 2, 3},
        {"a column too wide", "p.png", testenv::blank_png(8193, 1), Outcome::REFUSED, 0, 0,
         "image is 8193×1, larger than 8192×8192"},
        {"a row too tall", "p.png", testenv::blank_png(1, 8193), Outcome::REFUSED, 0, 0,
         "image is 1×8193, larger than 8192×8192"},
        {"a row of pixels too many", "p.png", testenv::blank_png(8192, 2049), Outcome::REFUSED, 0,
         0, "image is 8192×2049, more than 16777216 pixels"},
        {"a column of pixels too many", "p.png", testenv::blank_png(4097, 4096), Outcome::REFUSED,
         0, 0, "image is 4097×4096, more than 16777216 pixels"},
        {"sides that overflow 32 bits when multiplied", "p.png",
         testenv::png_header_only(4294967295u, 4294967295u), Outcome::REFUSED, 0, 0,
         "image is 4294967295×4294967295, larger than 8192×8192"},
        {"cut inside its header", "p.png", png.substr(0, 23), Outcome::REFUSED, 0, 0, NO_SIZE},
        {"whose first chunk is not IHDR", "p.png", std::string(png).replace(12, 4, "IDAT"),
         Outcome::REFUSED, 0, 0, NO_SIZE},
        {"cut inside its signature", "p.png", png.substr(0, 7), Outcome::REFUSED, 0, 0, NOT_PNG},
        {"an empty file", "p.png", "", Outcome::REFUSED, 0, 0, NOT_PNG},
        {"BMP", "p.png", saved_bmp(), Outcome::REFUSED, 0, 0, NOT_PNG, true},
        {"JPEG", "p.png", saved_jpeg(), Outcome::REFUSED, 0, 0, NOT_PNG, true},
        {"GIF", "p.png", gif_1x1(), Outcome::REFUSED, 0, 0, NOT_PNG, true},
        {"QOI", "p.png", qoi_1x1(), Outcome::REFUSED, 0, 0, NOT_PNG, true},
        {"PGM", "p.png", "P5\n1 1\n255\n" + std::string(1, '\0'), Outcome::REFUSED, 0, 0, NOT_PNG,
         true},
        {"TGA, which has no signature, under its own name", "p.tga", tga_1x1(), Outcome::REFUSED, 0,
         0, NOT_PNG, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = write(c.name, c.bytes);
        if (c.decodable) {
            SDL_Surface* decoded = IMG_Load(path.c_str());
            EXPECT_NE(decoded, nullptr) << "the fixture itself is broken: " << IMG_GetError();
            SDL_FreeSurface(decoded);
        }
        Texture t;
        StdoutCapture out;
        const bool loaded = t.create_texture_from_file(path.c_str(), false);
        const std::string printed = out.finish();
        if (c.outcome == Outcome::LOADS) {
            EXPECT_TRUE(loaded) << printed;
            EXPECT_EQ(t.get_texture_width(), c.w);
            EXPECT_EQ(t.get_texture_height(), c.h);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(t.get_sdl_texture(), nullptr);
        EXPECT_EQ(printed, "ERROR:  Could not create surface from '" + path +
                               "':  IMG Error:  " + c.reason + "\n");
    }
}

// Render targets are made in the format of the first picture, so a palette picture first would
// leave the game without any; see-through palette entries and colour keys must stay so.
TEST_F(PictureTest, EveryPictureComesOutIn32BitsWithAlpha) {
    struct KindCase {
        const char* why;
        std::string bytes;
        Uint8 alpha;  // of every pixel
    };
    const KindCase cases[] = {
        {"RGBA", testenv::blank_png(3, 2), 0},
        {"RGB", testenv::black_rgb_png(3, 2, false), 255},
        {"RGB with a colour key", testenv::black_rgb_png(3, 2, true), 0},
        {"palette, opaque", testenv::palette_png(3, 2, 10, 20, 30, 255), 255},
        {"palette, the entry clear", testenv::palette_png(3, 2, 10, 20, 30, 0), 0},
        {"palette, the entry half clear", testenv::palette_png(3, 2, 10, 20, 30, 128), 128},
    };
    int n = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = write("kind" + std::to_string(n++) + ".png", c.bytes);
        SDL_Surface* s = load_image(path.c_str());
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32))
            << SDL_GetPixelFormatName(s->format->format);
        EXPECT_FALSE(SDL_HasColorKey(s));
        for (int y = 0; y < s->h; y++) {
            for (int x = 0; x < s->w; x++) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
                EXPECT_EQ(p[3], c.alpha) << x << "," << y;
            }
        }
        EXPECT_EQ(picture_is_solid(s), c.alpha == 255);
        SDL_FreeSurface(s);
    }
}

// Looked at before it is opened: a FIFO must not hold up start-up, nor a device feed the decoder
// for ever. Links are followed to what they name.
TEST_F(PictureTest, WhatIsNotARegularFileIsRefusedBeforeItIsOpened) {
    const std::string fifo = dir.file("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.png");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write("real.png", testenv::blank_png(2, 2));
    struct LinkCase {
        const char* name;
        const char* target;
    };
    const LinkCase links[] = {
        {"zero.png", "/dev/zero"}, {"to-fifo.png", "fifo.png"}, {"to-real.png", "real.png"}};
    for (const LinkCase& l : links) {
        ASSERT_EQ(symlink(l.target, dir.file(l.name).c_str()), 0);
    }
    for (const std::string& path : {fifo, folder, dir.file("zero.png"), dir.file("to-fifo.png")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(load_image(path.c_str()), nullptr);
        EXPECT_EQ(SDL_GetError(), "'" + path + "' is not a regular file");
    }
    SDL_Surface* s = load_image(dir.file("to-real.png").c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 2);
    SDL_FreeSurface(s);
    // Nothing opened the FIFO for reading: a writer that does not wait finds no reader.
    EXPECT_EQ(open(fifo.c_str(), O_WRONLY | O_NONBLOCK), -1);
}

// The colour of the top-left pixel of a freshly loaded picture, as RGBA.
std::vector<Uint8> first_pixel(const std::string& path) {
    SDL_Surface* s = load_image(path.c_str());
    if (!s) {
        return {};
    }
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    std::vector<Uint8> px(p, p + 4);
    SDL_FreeSurface(s);
    return px;
}

void save_colour(const std::string& path, Uint8 r, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, 0, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

struct stat stat_of(const std::string& path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    return st;
}

// A new game loads every picture again; a picture decoded before is handed out again only while
// its file is the very same, so art changed on disk between games is what the next game shows,
// and a file gone or grown too large fails as it would on its first load.
TEST_F(PictureTest, PicturesLoadedAgainFollowTheirFiles) {
    const std::string path = dir.file("art.png");
    save_colour(path, 250, 0);
    EXPECT_EQ(first_pixel(path), (std::vector<Uint8>{250, 0, 0, 255}));
    EXPECT_EQ(first_pixel(path), (std::vector<Uint8>{250, 0, 0, 255})) << "loaded again";

    // Rewritten in place with the same size, and its modification time put back as it was, as
    // a rewrite within one tick of a coarse clock leaves it: only the change time tells.
    const struct stat before = stat_of(path);
    save_colour(path, 0, 250);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const struct stat after = stat_of(path);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(first_pixel(path), (std::vector<Uint8>{0, 0, 250, 255}));

    // Each load is the caller's own surface: spoiling one leaves the next untouched.
    SDL_Surface* mine = load_image(path.c_str());
    ASSERT_NE(mine, nullptr);
    SDL_FillRect(mine, nullptr, 0);
    SDL_FreeSurface(mine);
    EXPECT_EQ(first_pixel(path), (std::vector<Uint8>{0, 0, 250, 255}));

    testenv::write_file(path, testenv::png_header_only(8193, 1));
    EXPECT_EQ(load_image(path.c_str()), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("larger than 8192"), std::string::npos)
        << SDL_GetError();

    std::remove(path.c_str());
    EXPECT_EQ(load_image(path.c_str()), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("art.png"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(kept_image_bytes(), 0u) << "the picture of a file that is gone is still kept";
}

// Pictures at the limits take 64 MiB each: the pictures kept between games stay within their
// bound whatever is loaded, the oldest going first, and one larger than the bound is not kept.
TEST_F(PictureTest, KeptPicturesStayWithinTheirBound) {
    const size_t bound = KEPT_IMAGE_BYTES;
    // 1024 x 1024 RGBA: a quarter of the bound each.
    const size_t quarter = 1024 * 1024 * 4;
    ASSERT_EQ(bound, 4 * quarter) << "the pictures below are sized for a bound of 16 MiB";
    std::vector<std::string> paths;
    for (int i = 0; i < 5; i++) {
        paths.push_back(write("q" + std::to_string(i) + ".png", testenv::blank_png(1024, 1024)));
    }
    for (size_t i = 0; i < paths.size(); i++) {
        SDL_FreeSurface(load_image(paths[i].c_str()));
        EXPECT_EQ(kept_image_bytes(), std::min(i + 1, size_t{4}) * quarter) << "after " << i;
    }
    // A kept picture loaded again adds nothing.
    SDL_FreeSurface(load_image(paths[4].c_str()));
    EXPECT_EQ(kept_image_bytes(), bound);

    // A picture one row larger than the bound is handed out but not kept, and what is kept of
    // the others stays.
    const std::string big = write("big.png", testenv::blank_png(1024, 4097));
    SDL_Surface* s = load_image(big.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_FreeSurface(s);
    EXPECT_EQ(kept_image_bytes(), bound);

    forget_loaded_images();
    EXPECT_EQ(kept_image_bytes(), 0u);
}

}  // namespace
