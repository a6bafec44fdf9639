// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real program started in a folder with one asset missing: it prints the chain of error
// lines, innermost first, and ends with status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "byte_order.h"
#include "error_chains.h"
#include "test_env.h"

namespace {

using testenv::AssetChain;

// Runs the game in the folder; the headless drivers are in this process's environment and pass
// on to the child.
std::string run_in(const testenv::ScratchDir& dir, int* status) {
    return testenv::run_command("cd '" + dir.path() + "' && '" GUBBLETON_BINARY "' 2>/dev/null",
                                status);
}

void expect_lines(const std::string& out, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = testenv::split_lines(out);
    ASSERT_EQ(lines.size(), expected.size()) << out;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_TRUE(testenv::line_matches(lines[i], expected[i]))
            << "line " << i + 1 << "\n  actual:   " << lines[i] << "\n  expected: " << expected[i];
    }
}

class ErrorChain : public ::testing::TestWithParam<AssetChain> {};

TEST_P(ErrorChain, PrintsTheChainInOrderAndExitsWith1) {
    const AssetChain& asset = GetParam();
    testenv::ScratchDir dir;
    ASSERT_EQ(std::remove(dir.file(asset.path).c_str()), 0) << asset.path;
    int status = -1;
    const std::string out = run_in(dir, &status);
    EXPECT_EQ(status, 1);
    expect_lines(out, testenv::failed_start(asset, asset.chain, false));
}

INSTANTIATE_TEST_SUITE_P(Assets, ErrorChain, ::testing::ValuesIn(testenv::asset_chains()),
                         [](const ::testing::TestParamInfo<AssetChain>& info) {
                             return std::string(info.param.name);
                         });

TEST(ErrorChainWithScoreFile, HasNoFirstRunLinesAndLeavesTheFile) {
    const AssetChain* face = nullptr;
    for (const AssetChain& asset : testenv::asset_chains()) {
        if (std::string(asset.name) == "Face") {
            face = &asset;
        }
    }
    ASSERT_NE(face, nullptr);
    testenv::ScratchDir dir;
    ASSERT_EQ(std::remove(dir.file(face->path).c_str()), 0);
    testenv::write_file(dir.file("data/gb.dat"), testenv::score_bytes(5));
    int status = -1;
    const std::string out = run_in(dir, &status);
    EXPECT_EQ(status, 1);
    expect_lines(out, testenv::failed_start(*face, face->chain, true));
    // A failed start ends without the shutdown, which is what writes the best score.
    EXPECT_EQ(testenv::read_file(dir.file("data/gb.dat")), testenv::score_bytes(5));
}

// Where SDL cannot reach the display it falls back to a video driver that shows nothing; the
// game used to play on there, unseen, until it was killed.
TEST(NoDisplay, StartFailsInsteadOfPlayingUnseen) {
    testenv::ScratchDir dir;
    int status = -1;
    const std::string out = testenv::run_command(
        "cd '" + dir.path() +
            "' && env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:4711 XDG_RUNTIME_DIR= "
            "timeout -s KILL 30 '" GUBBLETON_BINARY "' 2>/dev/null",
        &status);
    EXPECT_EQ(status, 1);
    const std::vector<std::string> lines = testenv::split_lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].rfind("ERROR:  Could not init SDL:  no display to show the game on", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "ERROR:  Could not init");
}

}  // namespace
