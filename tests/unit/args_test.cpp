// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "util.h"

namespace {

// One call to check_args: the arguments after the program name, the return value expected, and the
// gMute and gLimitFPS values expected after the call.
struct ArgsCase {
    std::vector<std::string> args;
    int result;
    bool mute;
    bool limit;
    const char* printedStart;  // what the output must begin with ("" when nothing is printed)
    const char* why;
};

// An unknown option prints a warning and returns 0 with the other flags still applied. Matching is
// exact: "-M", "--Mute" and the combined "-ml" are all unknown. Help and version return -1 at
// once. A flag before them is kept, and one after them is never read.
const ArgsCase argsCases[] = {
    {{}, 0, false, false, "", "no arguments"},
    {{"-m", "-l"}, 0, true, true, "", "short forms"},
    {{"--limit-fps", "--mute"}, 0, true, true, "", "long forms, other order"},
    {{"-l"}, 0, false, true, "", "frame limit alone"},
    {{"-x"}, 0, false, false, "WARNING:  Unknown option:  '-x'\n", "unknown option goes on"},
    {{"-M", "--Mute", "-ml"},
     0,
     false,
     false,
     "WARNING:  Unknown option:  '-M'\n",
     "exact match only"},
    {{"-m", "-h"}, -1, true, false, "Usage:  gubbleton [OPTION]\n", "mute still set before help"},
    {{"-h", "-m"}, -1, false, false, "Usage:  gubbleton [OPTION]\n", "nothing after help is read"},
    {{"-l", "--version", "-m"}, -1, false, true, "Gubbleton version 1.0\n", "version stops"},
};

TEST(CheckArgs, OptionsSwitchesAndStops) {
    for (const ArgsCase& c : argsCases) {
        // gMute and gLimitFPS are globals that keep their values between calls, so each case
        // starts from the defaults.
        testenv::reset_globals();
        // argv[0] holds the program name, so the case's own arguments start at argv[1]. storage
        // owns the strings and argv only points into them, so storage must outlive the call.
        std::vector<std::string> storage = {"gubbleton"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : storage) {
            argv.push_back(s.data());
        }
        // Ends argv with a null pointer like a real argv. argc is taken from storage alone and
        // does not count it.
        argv.push_back(nullptr);

        StdoutCapture out;
        int result = check_args(static_cast<int>(storage.size()), argv.data());
        std::string printed = out.finish();
        EXPECT_EQ(result, c.result) << c.why;
        EXPECT_EQ(gMute, c.mute) << c.why;
        EXPECT_EQ(gLimitFPS, c.limit) << c.why;
        // Only a prefix is compared, so the help text may go on past its first line.
        EXPECT_EQ(printed.substr(0, std::string(c.printedStart).size()), c.printedStart) << c.why;
        // An empty expected start makes the prefix check pass on any output, so here the output
        // must be empty as well.
        if (*c.printedStart == '\0') {
            EXPECT_EQ(printed, "") << c.why;
        }
    }
    // Resets the globals once more so the last case's flags do not reach later tests.
    testenv::reset_globals();
}

TEST(CheckArgs, EveryUnknownOptionIsReportedInOrder) {
    std::vector<std::string> storage = {"gubbleton", "-help", "-m", "", "--x=1"};
    std::vector<char*> argv;
    for (std::string& s : storage) {
        argv.push_back(s.data());
    }
    StdoutCapture out;
    // Still 0 after three warnings. The known "-m" between them prints nothing, and each unknown
    // option is printed quoted in argument order, even the empty one as ''.
    EXPECT_EQ(check_args(static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_EQ(out.finish(),
              "WARNING:  Unknown option:  '-help'\n"
              "WARNING:  Unknown option:  ''\n"
              "WARNING:  Unknown option:  '--x=1'\n");
    testenv::reset_globals();
}

}  // namespace
