// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real program run in a scratch folder, the way a player starts it, with what it printed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_env.h"

namespace testenv {

struct GameRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the game in the scratch folder; after `seconds` it gets SIGINT, which SDL turns into a
// normal quit (status 0). `prefix` goes before the command (to drop privileges).
inline GameRun run_game(const ScratchDir& dir, const char* seconds = "2",
                        const std::string& prefix = "") {
    std::string cmd = "cd '" + dir.path() + "' && " + prefix +
                      " timeout --preserve-status -k 20 -s INT " + seconds + " " +
                      GUBBLETON_BINARY + " >out.txt 2>err.txt";
    int status = 0;
    run_command(cmd, &status);
    return GameRun{status, read_file(dir.file("out.txt")), read_file(dir.file("err.txt"))};
}

// A sanitizer build of the game reports on standard error (of a GameRun or a BoundedRun).
template <typename Run>
void expect_no_sanitizer_report(const Run& run) {
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
}

}  // namespace testenv
