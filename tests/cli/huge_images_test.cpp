// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game with hostile pictures. Each picture over the limits (8192 pixels on a side, 2^24
// pixels in all), each file that is not a PNG and each path that is not a regular file is
// refused before anything is decoded, with the file and the reason in the first line of its
// chain, and the game stops with status 1. Pictures at the limits still load and the game runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "byte_order.h"
#include "error_chains.h"
#include "game_run.h"
#include "png_fixtures.h"
#include "test_env.h"

namespace {

using testenv::asset_named;
using testenv::AssetChain;
using testenv::GameRun;
using testenv::ScratchDir;

const char* const FIRST_RUN =
    "WARNING:  Could not read from data file 'data/gb.dat' \n"
    "Created file 'data/gb.dat'\n";

struct Shape {
    std::uint32_t w;
    std::uint32_t h;
};

// A blank picture a decoder would read without complaint, as long as it is small enough to
// make quickly; past that, a header alone (refused before its data would be read).
std::string picture(Shape s) {
    const std::uint64_t rawBytes = std::uint64_t(s.h) * (1 + 4ull * s.w);
    return rawBytes <= (std::uint64_t(1) << 29) ? testenv::blank_png(s.w, s.h)
                                                : testenv::png_header_only(s.w, s.h);
}

// Runs the game on its assets with the pictures replaced; `seconds` as for run_game.
GameRun run_with(const std::vector<std::pair<const AssetChain*, Shape>>& pictures,
                 const char* seconds) {
    ScratchDir dir;
    for (const auto& p : pictures) {
        testenv::write_file(dir.file(p.first->path), picture(p.second));
    }
    return testenv::run_game(dir, seconds);
}

// ---- Every picture the game loads ----

struct PictureLimits {
    const char* asset;
    Shape atLimitWide;  // loads
    Shape atLimitTall;  // loads
    Shape tooLarge;     // refused
    const char* reason;
};

void PrintTo(const PictureLimits& c, std::ostream* os) {
    *os << c.asset;
}

// The cloud sheet is a column of square cells as wide as the sheet, and every cloud is one of
// them: at 8192 wide each cloud would be an 8192 x 8192 texture, so the wide sheet here is the
// widest whose three cells fit within the pixel limit.
const PictureLimits PICTURES[] = {
    {"AButton", {8192, 1}, {1, 8192}, {8193, 1}, "image is 8193×1, larger than 8192×8192"},
    {"Face", {8192, 1}, {1, 8192}, {1, 8193}, "image is 1×8193, larger than 8192×8192"},
    {"PipeTop",
     {8192, 1},
     {1, 8192},
     {8192, 2049},
     "image is 8192×2049, more than 16777216 pixels"},
    {"PipeBody",
     {8192, 1},
     {1, 8192},
     {2049, 8192},
     "image is 2049×8192, more than 16777216 pixels"},
    {"Ground", {8192, 1}, {1, 8192}, {4097, 4096}, "image is 4097×4096, more than 16777216 pixels"},
    {"Clouds",
     {2364, 7092},
     {1, 8192},
     {4096, 4097},
     "image is 4096×4097, more than 16777216 pixels"},
    {"BuildingsDay",
     {8192, 1},
     {1, 8192},
     {8193, 8193},
     "image is 8193×8193, larger than 8192×8192"},
    {"BuildingsNight",
     {8192, 1},
     {1, 8192},
     {65535, 65535},
     "image is 65535×65535, larger than 8192×8192"},
    {"BushesDay",
     {8192, 1},
     {1, 8192},
     {2147483647, 1},
     "image is 2147483647×1, larger than 8192×8192"},
    {"BushesNight",
     {8192, 1},
     {1, 8192},
     {4294967295u, 4294967295u},
     "image is 4294967295×4294967295, larger than 8192×8192"},
};

TEST(PictureLimits, TheTableHoldsEveryPictureTheGameLoads) {
    size_t pictures = 0;
    for (const AssetChain& asset : testenv::asset_chains()) {
        if (!asset.picture) {
            continue;
        }
        pictures++;
        bool found = false;
        for (const PictureLimits& c : PICTURES) {
            found = found || asset.name == std::string(c.asset);
        }
        EXPECT_TRUE(found) << asset.path;
    }
    EXPECT_EQ(pictures, std::size(PICTURES));
}

// All of them at once, in one run for each shape: the game comes up and quits normally.
TEST(PictureLimits, EveryPictureAtTheLimitsLoadsAndTheGameRuns) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "tall");
        std::vector<std::pair<const AssetChain*, Shape>> pictures;
        for (const PictureLimits& c : PICTURES) {
            pictures.push_back({&asset_named(c.asset), wide ? c.atLimitWide : c.atLimitTall});
        }
        GameRun run = run_with(pictures, "2");
        testenv::expect_no_sanitizer_report(run);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, FIRST_RUN);
    }
}

class TooLargePicture : public ::testing::TestWithParam<PictureLimits> {};

TEST_P(TooLargePicture, IsRefusedWithItsChainAndStatus1) {
    const PictureLimits& c = GetParam();
    const AssetChain& asset = asset_named(c.asset);
    GameRun run = run_with({{&asset, c.tooLarge}}, "20");
    testenv::expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> chain = asset.chain;
    chain[0] = testenv::image_error(asset.path) + c.reason;
    const std::vector<std::string> expected = testenv::failed_start(asset, chain, false);
    const std::vector<std::string> lines = testenv::split_lines(run.out);
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, TooLargePicture, ::testing::ValuesIn(PICTURES),
                         [](const ::testing::TestParamInfo<PictureLimits>& info) {
                             return std::string(info.param.asset);
                         });

// ---- Hostile files at a picture path ----

// Far below what any of these files made the decoders take (0.4 to 3.5 GB), far above what the
// game takes to refuse one: about 20 MB, 30 MB under the sanitizers. The kernel's count starts
// with this program's own pages, shared with the child until it starts the game.
const long PEAK_KIB = 300 * 1024;
// Each of these is refused at start-up; a game that came up on one is asked to quit after this.
const unsigned QUIT_SECONDS = 60;

using testenv::be16;
using testenv::be32;
using testenv::le16;
using testenv::le32;

// The 40-byte info header of BMP, ICO and CUR: 32 bits a pixel, no compression.
std::string bitmap_info(std::uint32_t w, std::uint32_t h) {
    return le32(40) + le32(w) + le32(h) + le16(1) + le16(32) + std::string(24, '\0');
}
// One icon (type 1) or cursor (type 2) whose bitmap says w x h (its height counts the mask too).
std::string icon(std::uint32_t type, std::uint32_t w, std::uint32_t h) {
    return le16(0) + le16(type) + le16(1) + std::string(4, '\0') + le16(1) + le16(32) + le32(40) +
           le32(22) + bitmap_info(w, 2 * h);
}
// Little-endian TIFF: one directory of entries (tag, type, count 1, value).
std::string tiff(std::uint32_t w, std::uint32_t h) {
    const std::uint32_t SHORT = 3, LONG = 4;
    const std::uint32_t entries[][3] = {{256, LONG, w},  {257, LONG, h},  {258, SHORT, 8},
                                        {259, SHORT, 1}, {262, SHORT, 1}, {273, LONG, 8},
                                        {277, SHORT, 1}, {278, LONG, h},  {279, LONG, w}};
    std::string out = "II*" + std::string(1, '\0') + le32(8) + le16(std::size(entries));
    for (const auto& e : entries) {
        out += le16(e[0]) + le16(e[1]) + le32(1) + le32(e[2]);
    }
    return out + le32(0);
}
std::string xpm(const std::string& values) {
    return "/* XPM */\nstatic char *p[] = {\n\"" + values + "\",\n\"a c #000000\",\n\"a\"\n};\n";
}
// A stroke across the whole picture is rasterised over its whole width.
std::string svg_of_paths(int paths) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">\n";
    for (int i = 0; i < paths; i++) {
        out += "<path d=\"M0 " + std::to_string(i % 4000) +
               "L4000 4000\" stroke=\"#123\" stroke-width=\"40\"/>\n";
    }
    return out + "</svg>\n";
}
std::string pcx(std::uint32_t w, std::uint32_t h) {
    std::string out =
        std::string("\x0a\x05\x01\x08", 4) + le16(0) + le16(0) + le16(w - 1) + le16(h - 1);
    out.resize(128, '\0');
    out[65] = 1;
    out.replace(66, 2, le16(w));
    return out;
}
std::string gif(std::uint32_t w, std::uint32_t h) {
    return "GIF89a" + le16(w) + le16(h) + std::string(3, '\0') + "," + le16(0) + le16(0) + le16(w) +
           le16(h) + std::string("\0\x02\x02\x44\x01\x00;", 8);
}
// A baseline frame header of three components, then the end.
std::string jpeg(std::uint32_t w, std::uint32_t h) {
    return std::string("\xff\xd8\xff\xc0", 4) + be16(17) + "\x08" + be16(h) + be16(w) + "\x03" +
           std::string("\x01\x11\x00\x02\x11\x00\x03\x11\x00\xff\xd9", 11);
}
// The extended header: a canvas of 24-bit sizes less one.
std::string webp(std::uint32_t w, std::uint32_t h) {
    const std::string chunk = "VP8X" + le32(10) + std::string(4, '\0') + le32(w - 1).substr(0, 3) +
                              le32(h - 1).substr(0, 3);
    return "RIFF" + le32(4 + chunk.size()) + "WEBP" + chunk;
}

using Plant = std::function<void(const std::string& path)>;

Plant bytes(std::string content) {
    return [content](const std::string& path) { testenv::write_file(path, content); };
}

// The asset's file replaced by what `make` puts at its path (0 on success).
Plant replaced_by(int (*make)(const char* path)) {
    return [make](const std::string& path) {
        std::remove(path.c_str());
        ASSERT_EQ(make(path.c_str()), 0) << path;
    };
}

struct Hostile {
    const char* name;
    const char* asset;
    Plant plant;
    const char* reason;
};

void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

const char* const NOT_PNG = "not a PNG picture";
// Named with its file, as the sounds, the music and the font say it.
const char* const NOT_REGULAR = "' is not a regular file";

// A few bytes declaring a huge picture in every format SDL_image knows, and the files that
// crashed the game, hung it or exhausted the machine: only a PNG's header is read, and anything
// else is refused before a decoder sees it.
const std::vector<Hostile>& hostile() {
    static const std::vector<Hostile> cases = {
        // PNGs: a huge picture of mostly nothing compresses to a small file; the decoder used to
        // write outside the rows it had made for the 23171 x 23171 one. A cloud sheet 8192 wide
        // made clouds of a quarter of a gigabyte each, and a face 60000 wide took half a second
        // a frame to draw.
        {"Png23171Square", "Face", bytes(testenv::png_header_only(23171, 23171)),
         "image is 23171×23171, larger than 8192×8192"},
        {"PngCloudSheet8192Wide", "Clouds", bytes(testenv::png_header_only(8192, 3 * 8192)),
         "image is 8192×24576, larger than 8192×8192"},
        {"Png60000Wide", "Face", bytes(testenv::blank_png(60000, 1)),
         "image is 60000×1, larger than 8192×8192"},
        {"Pgm", "Face", bytes("P5\n60000 60000\n255\n"), NOT_PNG},
        {"Ppm", "Face", bytes("P6\n60000 60000\n255\n"), NOT_PNG},
        {"Pbm", "Face", bytes("P4\n60000 60000\n"), NOT_PNG},
        {"Ico", "Face", bytes(icon(1, 60000, 60000)), NOT_PNG},
        {"Cur", "Face", bytes(icon(2, 60000, 60000)), NOT_PNG},
        {"Tiff", "Face", bytes(tiff(60000, 60000)), NOT_PNG},
        {"Svg", "Face",
         bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\">"
               "<rect width=\"60000\" height=\"60000\"/></svg>\n"),
         NOT_PNG},
        {"SvgOf40000StrokedPaths", "Face", bytes(svg_of_paths(40000)), NOT_PNG},
        {"Xpm", "Face", bytes(xpm("60000 60000 1 1")), NOT_PNG},
        {"Xpm100000Square", "Face", bytes(xpm("100000 100000 1 1")), NOT_PNG},
        {"Xpm100000000CharactersAPixel", "Face", bytes(xpm("1 1 1 100000000")), NOT_PNG},
        {"Xv", "Face", bytes("P7 332\n#XVVERSION:\n#END_OF_COMMENTS\n60000 60000 255\n"), NOT_PNG},
        {"Lbm", "Face",
         bytes("FORM" + be32(40) + "ILBM" + "BMHD" + be32(20) + be16(60000) + be16(60000) +
               std::string(4, '\0') + "\x08" + std::string(3, '\0') + be16(0) + "\x01\x01" +
               be16(60000) + be16(60000) + "BODY" + be32(0)),
         NOT_PNG},
        {"Xcf", "Face",
         bytes(std::string("gimp xcf file\0", 14) + be32(60000) + be32(60000) + be32(0)), NOT_PNG},
        {"Pcx", "Face", bytes(pcx(60000, 60000)), NOT_PNG},
        {"Tga", "Face",
         bytes(std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + le16(60000) + le16(60000) +
               "\x18\x20"),
         NOT_PNG},
        {"Bmp", "Face", bytes("BM" + le32(54) + le32(0) + le32(54) + bitmap_info(60000, 60000)),
         NOT_PNG},
        {"Gif", "Face", bytes(gif(60000, 60000)), NOT_PNG},
        {"Jpeg", "Face", bytes(jpeg(60000, 60000)), NOT_PNG},
        {"WebP", "Face", bytes(webp(16384, 16384)), NOT_PNG},
        {"Qoi", "Face",
         bytes("qoif" + be32(60000) + be32(60000) + "\x04" + std::string(8, '\0') + "\x01"),
         NOT_PNG},
        // Not files at all: a FIFO opened for reading waits for a writer, and /dev/zero never
        // ends. Each is refused before anything is read from it.
        {"Fifo", "Face", replaced_by([](const char* p) { return mkfifo(p, 0600); }), NOT_REGULAR},
        {"LinkToDevZero", "Face",
         replaced_by([](const char* p) { return symlink("/dev/zero", p); }), NOT_REGULAR},
        {"Directory", "AButton", replaced_by([](const char* p) { return mkdir(p, 0700); }),
         NOT_REGULAR},
    };
    return cases;
}

class HostilePicture : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePicture, IsRefusedBeforeDecodingInBoundedMemory) {
    const Hostile& c = GetParam();
    const AssetChain& asset = asset_named(c.asset);
    ScratchDir dir;
    c.plant(dir.file(asset.path));
    const testenv::BoundedRun run = testenv::run_bounded(dir, QUIT_SECONDS);
    testenv::expect_no_sanitizer_report(run);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.peakKiB, PEAK_KIB);
    std::vector<std::string> chain = asset.chain;
    chain[0] = testenv::image_error(asset.path) +
               (c.reason == NOT_REGULAR ? "'" + std::string(asset.path) : "") + c.reason;
    EXPECT_EQ(testenv::split_lines(run.out), testenv::failed_start(asset, chain, false));
}

INSTANTIATE_TEST_SUITE_P(AtAPicturePath, HostilePicture, ::testing::ValuesIn(hostile()),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
