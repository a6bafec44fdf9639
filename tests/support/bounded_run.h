// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game run on hostile files: started in a scratch folder as a player would, with its
// memory bounded, so that a loader reaching for gigabytes fails at once instead of taking the
// machine, and with what the kernel says of its peak resident memory.
#pragma once

#include <string>

#include "test_env.h"

namespace testenv {

struct BoundedRun {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    int signal = 0;   // the signal that ended it, if one did
    long peakKiB = 0;
    std::string out;
    std::string err;
};

// The game's address space is limited to this; under the sanitizers, whose shadow memory needs
// terabytes of address space, its resident memory is, a little higher.
const int BOUNDED_RUN_MB = 512;

// Runs the game in `dir`. After `seconds` it gets SIGINT, which a game that came up turns into a
// normal quit (status 0); one that still has not ended 20 s later is killed. A game blocked
// before SDL is up (a FIFO opened for reading waits for a writer) is ended by the SIGINT itself.
BoundedRun run_bounded(const ScratchDir& dir, unsigned seconds);

}  // namespace testenv
