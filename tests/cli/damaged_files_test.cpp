// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game against damaged files: every asset empty, cut in half or replaced by random
// bytes; the best-score file in every odd shape; and the game killed at random moments of its
// shutdown. Whatever happens, the game either stops with its chain of messages and status 1 or
// runs and quits normally; it never crashes, and the best-score file is never left broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "byte_order.h"
#include "error_chains.h"
#include "game_run.h"
#include "test_env.h"

namespace {

using testenv::expect_no_sanitizer_report;
using testenv::GameRun;
using testenv::read_file;
using testenv::run_game;
using testenv::score_bytes;
using testenv::ScratchDir;
using testenv::write_file;

const char* const FIRST_RUN =
    "WARNING:  Could not read from data file 'data/gb.dat' \n"
    "Created file 'data/gb.dat'\n";

// ---- Damaged assets ----

using testenv::AssetChain;

enum class Damage { EMPTY, HALF, RANDOM };
const char* damage_name(Damage d) {
    return d == Damage::EMPTY ? "empty" : d == Damage::HALF ? "cut in half" : "random bytes";
}

void damage(const std::string& path, Damage d, unsigned seed) {
    std::string bytes = read_file(path);
    ASSERT_FALSE(bytes.empty()) << path;
    if (d == Damage::EMPTY) {
        bytes.clear();
    } else if (d == Damage::HALF) {
        bytes.resize(bytes.size() / 2);
    } else {
        std::mt19937 gen(seed);
        for (char& c : bytes) {
            c = static_cast<char>(gen() & 0xff);
        }
    }
    write_file(path, bytes);
}

class DamagedAsset : public ::testing::TestWithParam<AssetChain> {};

TEST_P(DamagedAsset, StopsWithItsMessagesOrRuns) {
    const AssetChain& asset = GetParam();
    unsigned seed = 20240;
    for (Damage d : {Damage::EMPTY, Damage::HALF, Damage::RANDOM}) {
        SCOPED_TRACE(std::string(asset.path) + ", " + damage_name(d));
        ScratchDir dir;
        damage(dir.file(asset.path), d, seed++);
        GameRun run = run_game(dir);
        expect_no_sanitizer_report(run);
        std::vector<std::string> lines = testenv::split_lines(run.out);
        std::string outcome;
        if (run.status == 1) {
            bool matched =
                testenv::lines_match(lines, testenv::failed_start(asset, asset.chain, false));
            if (!asset.damagedChain.empty()) {
                matched =
                    matched || testenv::lines_match(
                                   lines, testenv::failed_start(asset, asset.damagedChain, false));
            }
            EXPECT_TRUE(matched) << "unexpected messages:\n" << run.out;
            outcome = "stops with its messages";
        } else if (run.status == 0 && !lines.empty() &&
                   testenv::line_matches(lines.back(), "ERROR:  Unable to play music:  ")) {
            // The mixer may accept a damaged tune at loading and refuse it at playing.
            EXPECT_STREQ(asset.path, "data/music/silly-fun.ogg");
            outcome = "cannot play the music, status 0";
        } else {
            // The library took the damaged file: the game must have run and quit normally.
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(run.out, FIRST_RUN);
            EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(0));
            outcome = "accepted, game runs";
        }
        // Empty files and noise are never a picture, a sound or a font.
        if (d != Damage::HALF) {
            EXPECT_NE(outcome, "accepted, game runs");
        }
        std::cout << asset.path << ", " << damage_name(d) << ": status " << run.status << ", "
                  << outcome << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAsset, DamagedAsset, ::testing::ValuesIn(testenv::asset_chains()),
                         [](const ::testing::TestParamInfo<AssetChain>& info) {
                             return std::string(info.param.name);
                         });

// ---- The best-score file ----

struct ScoreFileCase {
    const char* name;
    std::string contents;  // planted as data/gb.dat
    std::string startMessages;
    std::int32_t after;  // the score in the file after a normal quit
};

const std::vector<ScoreFileCase> SCORE_FILES = {
    {"empty", "", "", 0},
    {"one byte", "\x07", "", 0},
    {"two bytes", std::string("\x07\x00", 2), "", 0},
    {"three bytes", std::string("\x07\x00\x00", 3), "", 0},
    {"four bytes", score_bytes(12), "", 12},
    {"5000 bytes", score_bytes(7) + std::string(4996, '\x55'), "", 7},
    {"negative", score_bytes(-5), "", -5},
    {"largest", score_bytes(INT32_MAX), "", INT32_MAX},
    {"smallest", score_bytes(INT32_MIN), "", INT32_MIN},
};

TEST(BestScoreFile, OddContentsAreReadAndRewrittenAsFourBytes) {
    for (const ScoreFileCase& c : SCORE_FILES) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("data/gb.dat"), c.contents);
        GameRun run = run_game(dir);
        expect_no_sanitizer_report(run);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.startMessages);
        EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(c.after));
    }
}

TEST(BestScoreFile, MissingFileIsCreatedHoldingZero) {
    ScratchDir dir;
    GameRun run = run_game(dir);
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FIRST_RUN);
    EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(0));
}

// Something other than a file in its place is neither read nor replaced, and a pipe there does
// not hold start-up.
TEST(BestScoreFile, NoFileInItsPlaceIsReportedAndKept) {
    struct PlaceCase {
        const char* what;
        const char* setup;  // shell commands run in the data folder
        const char* check;  // true afterwards
    };
    const PlaceCase cases[] = {
        {"a folder", "mkdir gb.dat", "test -d gb.dat"},
        {"a pipe", "mkfifo gb.dat", "test -p gb.dat"},
        {"a link to /dev/zero", "ln -s /dev/zero gb.dat", "test -L gb.dat -a -c gb.dat"},
    };
    const std::string cannotWrite =
        "WARNING:  Could not open data file 'data/gb.dat' for writing\n";
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        int status = 0;
        testenv::run_command("cd '" + dir.file("data") + "' && " + c.setup, &status);
        ASSERT_EQ(status, 0);
        GameRun run = run_game(dir);
        expect_no_sanitizer_report(run);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "WARNING:  Could not read from data file 'data/gb.dat' \n" +
                               cannotWrite + cannotWrite);
        testenv::run_command("cd '" + dir.file("data") + "' && " + c.check, &status);
        EXPECT_EQ(status, 0) << "it was changed";
    }
}

// Permissions do not stop root: as root, the game runs as "nobody", whom they do stop.
std::string unprivileged_prefix(ScratchDir& dir) {
    if (geteuid() != 0) {
        return "";
    }
    chmod(dir.path().c_str(), 0755);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

TEST(BestScoreFile, ReadOnlyFileIsReadAndKept) {
    ScratchDir dir;
    write_file(dir.file("data/gb.dat"), score_bytes(9));
    ASSERT_EQ(chmod(dir.file("data/gb.dat").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.file("data").c_str(), 0555), 0);
    GameRun run = run_game(dir, "2", unprivileged_prefix(dir));
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "WARNING:  Could not open data file 'data/gb.dat' for writing\n");
    EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(9));
}

TEST(BestScoreFile, ReadOnlyFolderWithoutTheFileGivesBothWarnings) {
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.file("data").c_str(), 0555), 0);
    GameRun run = run_game(dir, "2", unprivileged_prefix(dir));
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    const std::string cannotWrite =
        "WARNING:  Could not open data file 'data/gb.dat' for writing\n";
    EXPECT_EQ(run.out, "WARNING:  Could not read from data file 'data/gb.dat' \n" + cannotWrite +
                           cannotWrite);
    EXPECT_NE(access(dir.file("data/gb.dat").c_str(), F_OK), 0);
}

// The folder lets the game replace the file, but the file itself is read-only, or may not even
// be read (and may hold a better score than the run's): the game leaves it as it is, as
// opening it for writing would have. An unreadable file is not taken for a missing one: no
// "Created file" line.
TEST(BestScoreFile, FileThePlayerMayNotWriteOrReadIsKept) {
    const std::string cannotRead = "WARNING:  Could not read from data file 'data/gb.dat' \n";
    const std::string cannotWrite =
        "WARNING:  Could not open data file 'data/gb.dat' for writing\n";
    struct ModeCase {
        mode_t mode;
        std::string out;
    };
    const ModeCase cases[] = {
        {0444, cannotWrite},
        {0200, cannotRead + cannotWrite + cannotWrite},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchDir dir;
        const std::string prefix = unprivileged_prefix(dir);
        write_file(dir.file("data/gb.dat"), score_bytes(9));
        if (!prefix.empty()) {
            ASSERT_EQ(chown(dir.file("data").c_str(), 65534, 65534), 0);
            ASSERT_EQ(chown(dir.file("data/gb.dat").c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(dir.file("data/gb.dat").c_str(), c.mode), 0);
        struct stat before;
        ASSERT_EQ(stat(dir.file("data/gb.dat").c_str(), &before), 0);
        GameRun run = run_game(dir, "2", prefix);
        expect_no_sanitizer_report(run);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(9));
        struct stat after;
        ASSERT_EQ(stat(dir.file("data/gb.dat").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

// A best-score file kept elsewhere through the player's own link: the game reads and writes
// through the link, and the link stays.
TEST(BestScoreFile, LinkStaysALinkAndItsFileHoldsTheScore) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("scores").c_str(), 0755), 0);
    write_file(dir.file("scores/best.bin"), score_bytes(12) + "tail");
    ASSERT_EQ(chmod(dir.file("scores/best.bin").c_str(), 0600), 0);
    ASSERT_EQ(symlink("../scores/best.bin", dir.file("data/gb.dat").c_str()), 0);
    GameRun run = run_game(dir);
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    struct stat st;
    ASSERT_EQ(lstat(dir.file("data/gb.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a file";
    EXPECT_EQ(read_file(dir.file("scores/best.bin")), score_bytes(12));
    ASSERT_EQ(stat(dir.file("scores/best.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int status = 0;
    EXPECT_EQ(
        testenv::run_command("cd '" + dir.path() + "' && ls data scores | grep gb.dat.", &status),
        "")
        << "a temporary file was left";
}

// A link planted by another user in a folder the game writes (a shared run folder) is not
// followed to write: the game warns at shutdown and the file at its end keeps its bytes, owner,
// mode and inode. As root, the link is the unprivileged user's; as that user, it is root's.
TEST(BestScoreFile, AnotherUsersLinkIsNotWrittenThrough) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links of two users need root to make";
    }
    for (bool asRoot : {true, false}) {
        SCOPED_TRACE(asRoot ? "game run by root" : "game run by the unprivileged user");
        ScratchDir dir;
        const std::string prefix = asRoot ? "" : unprivileged_prefix(dir);
        const uid_t player = asRoot ? 0 : 65534;
        const uid_t other = asRoot ? 65534 : 0;
        // Everything but the link is the player's, so that only the link can stop the write.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown(dir.file("data").c_str(), player, player), 0);
        ASSERT_EQ(mkdir(dir.file("victim").c_str(), 0755), 0);
        ASSERT_EQ(chown(dir.file("victim").c_str(), player, player), 0);
        const std::string victim = dir.file("victim/file");
        write_file(victim, score_bytes(31));
        ASSERT_EQ(chown(victim.c_str(), player, player), 0);
        ASSERT_EQ(chmod(victim.c_str(), 0640), 0);
        ASSERT_EQ(symlink(victim.c_str(), dir.file("data/gb.dat").c_str()), 0);
        ASSERT_EQ(lchown(dir.file("data/gb.dat").c_str(), other, other), 0);
        struct stat before;
        ASSERT_EQ(stat(victim.c_str(), &before), 0);

        GameRun run = run_game(dir, "2", prefix);
        expect_no_sanitizer_report(run);
        EXPECT_EQ(run.status, 0);
        // Read through the link at start-up (no message), refused at shutdown.
        EXPECT_EQ(run.out, "WARNING:  Could not open data file 'data/gb.dat' for writing\n");
        struct stat after;
        ASSERT_EQ(stat(victim.c_str(), &after), 0);
        EXPECT_EQ(read_file(victim), score_bytes(31));
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        ASSERT_EQ(lstat(dir.file("data/gb.dat").c_str(), &after), 0);
        EXPECT_TRUE(S_ISLNK(after.st_mode));
        int status = 0;
        EXPECT_EQ(testenv::run_command("ls -A '" + dir.path() + "/victim'", &status), "file\n");
    }
}

// ---- Sudden death around shutdown ----

pid_t start_game(const ScratchDir& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) {
            _exit(126);
        }
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(GUBBLETON_BINARY, GUBBLETON_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

long long now_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// Waits until the process catches SIGINT (SDL takes it over as it starts), so that an interrupt
// asks it to quit rather than ending it; false if that takes over 10 s or the process is gone.
bool wait_until_interrupt_is_caught(pid_t pid) {
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    for (int tries = 0; tries < 1000; tries++) {
        std::istringstream lines(read_file(status));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("SigCgt:", 0) == 0) {
                const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
                if (caught & (1ULL << (SIGINT - 1))) {
                    return true;
                }
            }
        }
        usleep(10000);
    }
    return false;
}

// Starts the game with a best score of 4242, asks it to quit, and kills it outright a random
// moment of its shutdown later (spread over the time a whole shutdown takes here): whatever
// the shutdown was doing, the file holds the four bytes of 4242.
TEST(SuddenDeath, KillDuringShutdownLeavesTheFileWhole) {
    const std::string score = score_bytes(4242);
    // How long a shutdown takes on this machine, from SIGINT to the end of the process.
    long long shutdownUs = 0;
    {
        ScratchDir dir;
        write_file(dir.file("data/gb.dat"), score);
        pid_t pid = start_game(dir);
        ASSERT_GT(pid, 0);
        // Measured from the running game: a slow start must not count as shutdown time.
        ASSERT_TRUE(wait_until_interrupt_is_caught(pid));
        usleep(800000);
        long long t0 = now_us();
        kill(pid, SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        shutdownUs = now_us() - t0;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(read_file(dir.file("data/gb.dat")), score);
    }
    std::mt19937 gen(77);
    int killed = 0, finished = 0, early = 0;
    const int RUNS = 50;
    for (int i = 0; i < RUNS; i++) {
        SCOPED_TRACE("run " + std::to_string(i));
        ScratchDir dir;
        write_file(dir.file("data/gb.dat"), score);
        pid_t pid = start_game(dir);
        ASSERT_GT(pid, 0);
        usleep(600000 + gen() % 200000);
        kill(pid, SIGINT);
        usleep(static_cast<useconds_t>(gen() % (shutdownUs * 12 / 10 + 1)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            killed++;
        } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) {
            early++;  // before SDL took over SIGINT: nothing was written
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            finished++;
        }
        ASSERT_EQ(read_file(dir.file("data/gb.dat")), score);
    }
    std::cout << "shutdown " << shutdownUs / 1000 << " ms; " << RUNS << " runs: " << killed
              << " killed, " << finished << " quit first, " << early
              << " interrupted before start-up\n";
}

// ---- A file size limit and a closed standard output ----

// Starts the game in `dir` with standard output on `outFd` and, when `fileLimit` is not
// negative, that file size limit; asks it to quit once it runs and gives its wait status.
// SIGPIPE and SIGXFSZ get their default actions first: ignored here, they would be inherited
// and hide a game that does not ignore them itself.
int run_until_quit(const ScratchDir& dir, int outFd, long fileLimit) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        int null = open("/dev/null", O_WRONLY);
        if (chdir(dir.path().c_str()) != 0 || null < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
            dup2(null, STDERR_FILENO) < 0) {
            _exit(126);
        }
        if (fileLimit >= 0) {
            const rlimit limit = {static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
        }
        execl(GUBBLETON_BINARY, GUBBLETON_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    if (wait_until_interrupt_is_caught(pid)) {
        usleep(300000);
        kill(pid, SIGINT);
    } else {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string leftovers(const ScratchDir& dir) {
    int status = 0;
    return testenv::run_command("ls -A '" + dir.path() + "/data' | grep '^gb.dat.'", &status);
}

std::string describe(int status) {
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                               : "exit status " + std::to_string(WEXITSTATUS(status));
}

// With a file size limit of 0 every write of the best-score file fails: the game warns, keeps
// the file as it was and removes its temporary file, rather than dying of SIGXFSZ.
TEST(HostileLimits, FileSizeLimitOfZeroFailsTheWriteOnly) {
    const std::string cannotWrite =
        "WARNING:  Could not open data file 'data/gb.dat' for writing\n";
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "best-score file there" : "first run");
        ScratchDir dir;
        if (present) {
            write_file(dir.file("data/gb.dat"), score_bytes(5));
        }
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const int status = run_until_quit(dir, out[1], 0);
        close(out[1]);
        std::string printed;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            printed.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
        if (present) {
            EXPECT_EQ(printed, cannotWrite);
            EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(5));
        } else {
            EXPECT_EQ(printed, "WARNING:  Could not read from data file 'data/gb.dat' \n" +
                                   cannotWrite + cannotWrite);
            EXPECT_NE(access(dir.file("data/gb.dat").c_str(), F_OK), 0);
        }
        EXPECT_EQ(leftovers(dir), "");
    }
}

// Standard output a pipe whose reader is gone: the messages are lost, the game is not.
TEST(HostileLimits, ClosedStandardOutputDoesNotEndTheGame) {
    ScratchDir dir;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    // A first run, so that the game has lines to print.
    const int status = run_until_quit(dir, out[1], -1);
    close(out[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    EXPECT_EQ(read_file(dir.file("data/gb.dat")), score_bytes(0));
    EXPECT_EQ(leftovers(dir), "");
}

}  // namespace
