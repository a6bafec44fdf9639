// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real binary, run the way a player runs it from a shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_env.h"

namespace {

// Compared byte for byte, tabs and line breaks included, so any change to the binary's text must
// be made here as well.
const std::string HELP =
    "Usage:  gubbleton [OPTION]\n"
    "\n"
    "Gubbleton is a Pelliwink knockoff.  If you aren't familar\n"
    "with the genre, your goal in this game is to pilot the face between\n"
    "pairs of pipes.  The more pipes you pass, the higher your score.\n"
    "\n"
    "To flap the head, you can press the spacebar, click the mouse or push a button\n"
    "on your gamepad (assuming it's plugged in).  To quit, press ESCAPE or 'Q'.\n"
    "\n"
    "Additionally, you may press 'S' to mute sound effects, 'M' to mute the music,\n"
    "'G' to toggle mouse grabbing and 'R' to reset the game.\n"
    "\n"
    "Options:\n"
    "\n"
    "  -h or --help:\t\tPrint this help text\n"
    "  -v or --version:\tPrint version and author info\n"
    "  -l or --limit-fps:\tLimit FPS to 60, disable vsync\n"
    "  -m or --mute:\t\tStart with music and sound muted\n";

const std::string VERSION_TEXT =
    "Gubbleton version 1.0\n"
    "Written by the Gubbleton developers <gubbleton@example.org>\n"
    "https://example.org/gubbleton\n";

// Quotes for a POSIX shell: each inner quote becomes '\'' (close, escaped quote, reopen), so it's
// turns into 'it'\''s' and reaches the program as one argument.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Printed once for each unrecognised argument, ahead of the help or version text.
std::string warning(const std::string& arg) {
    return "WARNING:  Unknown option:  '" + arg + "'\n";
}

// why labels a failing case, args are passed in order, and want is the whole expected stdout.
struct CliCase {
    const char* why;
    std::vector<std::string> args;
    std::string want;
};

TEST(CommandLine, PrintsExactlyAndExitsCleanly) {
    // Checks that a 5000-character unknown argument is echoed whole in its warning.
    const std::string longArg(5000, 'x');
    // Non-ASCII and control bytes must come back unchanged in the warning.
    const std::string nonAscii = "\xC3\xA9t\xC3\xA9\xFF\x01";
    const CliCase cases[] = {
        {"-h", {"-h"}, HELP},
        {"--help", {"--help"}, HELP},
        {"-v", {"-v"}, VERSION_TEXT},
        {"--version", {"--version"}, VERSION_TEXT},
        {"mute then help", {"-m", "-h"}, HELP},
        {"limit then help", {"--limit-fps", "--mute", "--help"}, HELP},
        {"version wins over a later help", {"-v", "-h"}, VERSION_TEXT},
        {"help wins over a later version", {"-h", "-v"}, HELP},
        {"nothing after help is looked at", {"-h", "-x"}, HELP},
        {"unknown then help", {"-x", "-h"}, warning("-x") + HELP},
        {"case matters", {"-M", "-h"}, warning("-M") + HELP},
        {"no single-dash long form", {"-help", "-h"}, warning("-help") + HELP},
        {"no bundling or values",
         {"-mh", "--mute=1", "-v"},
         warning("-mh") + warning("--mute=1") + VERSION_TEXT},
        {"empty argument", {"", "-v"}, warning("") + VERSION_TEXT},
        {"very long argument", {longArg, "-h"}, warning(longArg) + HELP},
        {"bytes outside ASCII", {nonAscii, "-v"}, warning(nonAscii) + VERSION_TEXT},
        {"a percent sign is printed, not formatted",
         {"%s%n", "-v"},
         warning("%s%n") + VERSION_TEXT},
    };
    // Nothing here may touch a data folder: help and version stop before start-up.
    testenv::ScratchDir dir(false);
    // Each case starts a fresh process; stderr is dropped, so only stdout is compared, and the
    // exit status must be 0 even when warnings were printed.
    for (const CliCase& c : cases) {
        std::string command = quote(GUBBLETON_BINARY);
        for (const std::string& a : c.args) {
            command += " " + quote(a);
        }
        int status = -1;
        std::string out = testenv::run_command(command + " 2>/dev/null", &status);
        EXPECT_EQ(status, 0) << c.why;
        EXPECT_EQ(out, c.want) << c.why;
    }
    int status = -1;
    // ls -A also lists hidden entries, so an empty listing means that no file or folder of any
    // kind appeared.
    EXPECT_EQ(testenv::run_command("ls -A", &status), "") << "nothing was created";
}

}  // namespace
