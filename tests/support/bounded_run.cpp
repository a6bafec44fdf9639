// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace testenv {

namespace {

#ifdef __SANITIZE_ADDRESS__
// Under AddressSanitizer the child's memory bound goes through ASAN_OPTIONS rather than RLIMIT_AS,
// as start_game chooses below.
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif

// Grace time after the SIGINT before run_bounded sends SIGKILL.
const auto KILL_AFTER = std::chrono::seconds(20);

// In the child: the scratch folder, its output files and the memory bound, then the game.
[[noreturn]] void start_game(const ScratchDir& dir) {
    // Opened before the chdir, so the paths from dir.file are used as given; run_bounded reads
    // both files back once the child has ended.
    const int out = open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(dir.path().c_str()) != 0 || out < 0 || err < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0) {
        // 126 marks a failed setup and 127 a failed exec, so run.status tells them apart from the
        // game's own exit codes.
        _exit(126);
    }
    if (SANITIZED) {
        const std::string options =
            "detect_leaks=0:hard_rss_limit_mb=" + std::to_string(BOUNDED_RUN_MB + 512);
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    } else {
        // Megabytes to bytes: for example, 256 << 20 gives 268435456.
        const rlim_t bytes = rlim_t(BOUNDED_RUN_MB) << 20;
        const struct rlimit limit = {bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    }
    execl(GUBBLETON_BINARY, GUBBLETON_BINARY, static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

BoundedRun run_bounded(const ScratchDir& dir, unsigned seconds) {
    BoundedRun run;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        start_game(dir);
    }
    if (pid < 0) {
        ADD_FAILURE() << "could not start the game";
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto quitAt = start + std::chrono::seconds(seconds);
    bool asked = false;
    int status = 0;
    struct rusage usage = {};
    pid_t ended = 0;
    // Polls every 10 ms: one SIGINT at quitAt, then SIGKILL on each pass once KILL_AFTER has also
    // gone by.
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (!asked && now >= quitAt) {
            kill(pid, SIGINT);
            asked = true;
        } else if (now >= quitAt + KILL_AFTER) {
            kill(pid, SIGKILL);
        }
        usleep(10 * 1000);
    }
    if (ended != pid) {
        ADD_FAILURE() << "lost the game's process";
        return run;
    }
    // -1 means the child ended by a signal, which run.signal then names.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakKiB = usage.ru_maxrss;
    run.out = read_file(dir.file("out.txt"));
    run.err = read_file(dir.file("err.txt"));
    return run;
}

}  // namespace testenv
