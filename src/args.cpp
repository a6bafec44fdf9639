// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "args.h"

#include <cstdio>
#include <cstring>

#include "util.h"

// Reads argv from index 1, since argv[0] is the program name. -h/--help and -v/--version return -1
// at once; -m and -l only set gMute and gLimitFPS, so repeating them does no harm. Example: "-m -x
// -v" sets gMute, warns about -x, prints the version and returns -1.
int check_args(int argc, char** argv) {
    // Options are taken in order, so anything before -h or -v still takes effect (or is
    // reported), and anything after is never looked at.
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            print_help();
            return -1;
        } else if (strcmp(arg, "-v") == 0 || strcmp(arg, "--version") == 0) {
            print_version();
            return -1;
        } else if (strcmp(arg, "-m") == 0 || strcmp(arg, "--mute") == 0) {
            gMute = true;
        } else if (strcmp(arg, "-l") == 0 || strcmp(arg, "--limit-fps") == 0) {
            gLimitFPS = true;
        } else {
            // An unknown option is only reported: the loop goes on, and start-up still proceeds
            // when 0 is returned.
            printf("WARNING:  Unknown option:  '%s'\n", arg);
        }
    }
    return 0;
}

// puts adds its own newline but printf("%s") does not, so each run of printf pieces joins the next
// puts into one paragraph, with explicit newlines where a line must break.
void print_help() {
    puts("Usage:  gubbleton [OPTION]\n");
    puts("Gubbleton is a Pelliwink knockoff.  If you aren't familar");
    printf("%s", "with the genre, your goal in this game is to pilot the face ");
    printf("%s", "between\npairs of pipes.  The more pipes you pass, the higher ");
    puts("your score.\n");
    printf("%s", "To flap the head, you can press the spacebar, click the mouse or ");
    printf("%s", "push a button\non your gamepad (assuming it's plugged in).  ");
    puts("To quit, press ESCAPE or 'Q'.\n");
    printf("%s", "Additionally, you may press 'S' to mute sound effects, 'M' to ");
    printf("%s", "mute the music,\n'G' to toggle mouse grabbing and 'R' to reset ");
    puts("the game.\n");
    puts("Options:\n");
    puts("  -h or --help:\t\tPrint this help text");
    puts("  -v or --version:\tPrint version and author info");
    puts("  -l or --limit-fps:\tLimit FPS to 60, disable vsync");
    puts("  -m or --mute:\t\tStart with music and sound muted");
}

// Prints only; check_args returns the -1 that stops start-up.
void print_version() {
    printf("Gubbleton version %s\n", VERSION);
    puts("Written by the Gubbleton developers <gubbleton@example.org>");
    puts("https://example.org/gubbleton");
}
