// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game with pictures of hostile sizes. Each picture over the limits (8192 pixels on a
// side, 2^24 pixels in all) is refused from its header, before it is decoded, with the file and
// the reason in the first line of its chain, and the game stops with status 1. Pictures at the
// limits still load and the game runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "error_chains.h"
#include "game_run.h"
#include "png_fixtures.h"
#include "test_env.h"

namespace {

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

const AssetChain& asset_named(const std::string& name) {
    for (const AssetChain& asset : testenv::asset_chains()) {
        if (name == asset.name) {
            return asset;
        }
    }
    ADD_FAILURE() << "no asset " << name;
    return testenv::asset_chains().front();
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

// ---- The hostile pictures that once crashed the game or exhausted the machine ----

struct Hostile {
    const char* name;
    const char* asset;
    std::string bytes;
    const char* reason;
};

void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

// A huge picture of mostly nothing compresses to a small file; the decoder used to write
// outside the rows it had made for the 23171 x 23171 one. A cloud sheet 8192 wide (three cells
// of 8192 x 8192) made clouds of a quarter of a gigabyte each, and a face 60000 wide took half a
// second a frame to draw.
const std::vector<Hostile>& hostile() {
    static const std::vector<Hostile> cases = {
        {"Face23171Square", "Face", testenv::png_header_only(23171, 23171),
         "image is 23171×23171, larger than 8192×8192"},
        {"CloudSheet8192Wide", "Clouds", testenv::png_header_only(8192, 3 * 8192),
         "image is 8192×24576, larger than 8192×8192"},
        {"Face60000Wide", "Face", testenv::blank_png(60000, 1),
         "image is 60000×1, larger than 8192×8192"},
    };
    return cases;
}

class HostilePicture : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePicture, IsRefusedBeforeDecoding) {
    const Hostile& c = GetParam();
    const AssetChain& asset = asset_named(c.asset);
    ScratchDir dir;
    testenv::write_file(dir.file(asset.path), c.bytes);
    GameRun run = testenv::run_game(dir, "20");
    testenv::expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> chain = asset.chain;
    chain[0] = testenv::image_error(asset.path) + c.reason;
    EXPECT_EQ(testenv::split_lines(run.out), testenv::failed_start(asset, chain, false));
}

INSTANTIATE_TEST_SUITE_P(FromTheIssue, HostilePicture, ::testing::ValuesIn(hostile()),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
