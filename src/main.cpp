// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The process entry point: everything it calls lives in the game library.
#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdio>

#include "args.h"
#include "close.h"
#include "init.h"
#include "load.h"
#include "timer.h"
#include "update.h"
#include "util.h"

int main(int argc, char* argv[]) {
    // A file size limit or a closed standard output must not end the game with a signal: the
    // write then fails with an error, which the best-score file handles and messages may drop.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    if (check_args(argc, argv) == -1) {
        return 0;
    }
    if (!init()) {
        puts("ERROR:  Could not init");
        return 1;
    }
    if (!load_media()) {
        puts("ERROR:  Could not load media");
        return 1;
    }
    if (Mix_PlayMusic(gMusic, -1) == -1) {
        printf("ERROR:  Unable to play music:  %s\n", SDL_GetError());
        return 0;
    }

    Timer frameTimer;
    FrameLimiter limiter;
    SDL_Event e;
    while (!gQuit) {
        run_frame(frameTimer, limiter, e);
    }

    close();
    return 0;
}
