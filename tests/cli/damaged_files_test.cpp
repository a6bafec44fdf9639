// The real game against damaged files: every asset empty, cut in half or replaced by random
// bytes; the best-score file in every odd shape; and the game killed at random moments of its
// shutdown. Whatever happens, the game either stops with its chain of messages and status 1 or
// runs and quits normally; it never crashes, and the best-score file is never left broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

using testenv::read_file;
using testenv::ScratchDir;
using testenv::write_file;

const char* const FIRST_RUN =
    "WARNING:  Could not read from data file 'data/gb.dat' \n"
    "Created file 'data/gb.dat'\n";

struct GameRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the game in the scratch folder; after `seconds` it gets SIGINT, which SDL turns into a
// normal quit (status 0). `prefix` goes before the command (to drop privileges).
GameRun run_game(const ScratchDir& dir, const char* seconds = "2", const std::string& prefix = "") {
    std::string cmd = "cd '" + dir.path() + "' && " + prefix +
                      " timeout --preserve-status -k 20 -s INT " + seconds + " " +
                      GUBBLETON_BINARY + " >out.txt 2>err.txt";
    int status = 0;
    testenv::run_command(cmd, &status);
    return GameRun{status, read_file(dir.file("out.txt")), read_file(dir.file("err.txt"))};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A sanitizer build of the game reports on standard error.
void expect_no_sanitizer_report(const GameRun& run) {
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
}

std::string le_bytes(std::int32_t v) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; i++) {
        s += static_cast<char>((u >> (8 * i)) & 0xff);
    }
    return s;
}

// ---- Damaged assets ----

// The messages that end a failed start for one asset, outermost last. A line ending in '*'
// matches any line that begins with the text before the '*' (the library's error text).
struct AssetCase {
    const char* file;
    std::vector<std::vector<std::string>> chains;  // any one of them
};

void PrintTo(const AssetCase& c, std::ostream* os) {
    *os << c.file;
}

const std::string MEDIA = "ERROR:  Could not load media";
const std::string OBJECTS = "ERROR:  Could not load global objects";

std::vector<std::string> objects_chain(const char* init, const char* load) {
    return {init, load, OBJECTS, MEDIA};
}

const std::vector<AssetCase> ASSETS = {
    {"gfx/abutton.png",
     {{"ERROR:  Could not load 'A Button' texture", "ERROR:  Could not load graphics", MEDIA}}},
    {"sfx/sound_punch.ogg",
     {{"ERROR:  Could not load the face killed sound effect:  *", "ERROR:  Could not load sounds",
       MEDIA}}},
    {"sfx/sound_flap.ogg",
     {{"ERROR:  Could not load the flap sound:  *", "ERROR:  Could not load sounds", MEDIA}}},
    {"sfx/sound_score.ogg",
     {{"ERROR:  Could not load the score sound:  *", "ERROR:  Could not load sounds", MEDIA}}},
    {"music/silly-fun.ogg",
     {{"ERROR:  Unable to load music file:  *", "ERROR:  Could not load the music", MEDIA}}},
    // A cut font may open and fail only when text is rendered.
    {"fonts/Minercraftory.ttf",
     {{"ERROR:  Could not load font:  *", "ERROR:  Could not load fonts", MEDIA},
      {"ERROR:  Could not load intro text", "ERROR:  Could not load text textures", MEDIA}}},
    {"gfx/face1.png",
     {{"ERROR:  Could not load face", "ERROR:  Could not load player object", OBJECTS, MEDIA}}},
    {"gfx/pipe-top.png",
     {objects_chain("ERROR:  Could not init pipes", "ERROR:  Could not load pipes")}},
    {"gfx/pipe-body.png",
     {objects_chain("ERROR:  Could not init pipes", "ERROR:  Could not load pipes")}},
    {"gfx/ground1.png",
     {objects_chain("ERROR:  Could not init ground", "ERROR:  Could not load ground")}},
    {"gfx/clouds.png",
     {objects_chain("ERROR:  Could not init clouds", "ERROR:  Could not load clouds")}},
    {"gfx/buildings-day.png",
     {objects_chain("ERROR:  Could not init buildings", "ERROR:  Could not load buildings")}},
    {"gfx/buildings-night.png",
     {objects_chain("ERROR:  Could not init buildings", "ERROR:  Could not load buildings")}},
    {"gfx/bushes-day.png",
     {objects_chain("ERROR:  Could not init bushes", "ERROR:  Could not load bushes")}},
    {"gfx/bushes-night.png",
     {objects_chain("ERROR:  Could not init bushes", "ERROR:  Could not load bushes")}},
};

bool line_matches(const std::string& line, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return line == pattern;
}

// The output ends with the chain, and every line before it is a message of the game's own
// (the innermost error, or the first-run lines of the best-score file).
bool ends_with_chain(const std::vector<std::string>& lines, const std::vector<std::string>& chain) {
    if (lines.size() < chain.size()) {
        return false;
    }
    size_t first = lines.size() - chain.size();
    for (size_t i = 0; i < chain.size(); i++) {
        if (!line_matches(lines[first + i], chain[i])) {
            return false;
        }
    }
    for (size_t i = 0; i < first; i++) {
        if (lines[i].rfind("ERROR:  ", 0) != 0 && lines[i].rfind("WARNING:  ", 0) != 0 &&
            lines[i] != "Created file 'data/gb.dat'") {
            return false;
        }
    }
    return true;
}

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

class DamagedAsset : public ::testing::TestWithParam<AssetCase> {};

TEST_P(DamagedAsset, StopsWithItsMessagesOrRuns) {
    const AssetCase& asset = GetParam();
    unsigned seed = 20240;
    for (Damage d : {Damage::EMPTY, Damage::HALF, Damage::RANDOM}) {
        SCOPED_TRACE(std::string(asset.file) + ", " + damage_name(d));
        ScratchDir dir;
        damage(dir.file(std::string("data/") + asset.file), d, seed++);
        GameRun run = run_game(dir);
        expect_no_sanitizer_report(run);
        std::vector<std::string> lines = lines_of(run.out);
        std::string outcome;
        if (run.status == 1) {
            bool matched = false;
            for (const auto& chain : asset.chains) {
                matched = matched || ends_with_chain(lines, chain);
            }
            EXPECT_TRUE(matched) << "unexpected messages:\n" << run.out;
            outcome = "stops with its messages";
        } else if (run.status == 0 && !lines.empty() &&
                   line_matches(lines.back(), "ERROR:  Unable to play music:  *")) {
            // The mixer may accept a damaged tune at loading and refuse it at playing.
            EXPECT_STREQ(asset.file, "music/silly-fun.ogg");
            outcome = "cannot play the music, status 0";
        } else {
            // The library took the damaged file: the game must have run and quit normally.
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(run.out, FIRST_RUN);
            EXPECT_EQ(read_file(dir.file("data/gb.dat")), le_bytes(0));
            outcome = "accepted, game runs";
        }
        // Empty files and noise are never a picture, a sound or a font.
        if (d != Damage::HALF) {
            EXPECT_NE(outcome, "accepted, game runs");
        }
        std::cout << asset.file << ", " << damage_name(d) << ": status " << run.status << ", "
                  << outcome << "\n";
    }
}

std::string asset_test_name(const ::testing::TestParamInfo<AssetCase>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryAsset, DamagedAsset, ::testing::ValuesIn(ASSETS), asset_test_name);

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
    {"four bytes", le_bytes(12), "", 12},
    {"5000 bytes", le_bytes(7) + std::string(4996, '\x55'), "", 7},
    {"negative", le_bytes(-5), "", -5},
    {"largest", le_bytes(INT32_MAX), "", INT32_MAX},
    {"smallest", le_bytes(INT32_MIN), "", INT32_MIN},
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
        EXPECT_EQ(read_file(dir.file("data/gb.dat")), le_bytes(c.after));
    }
}

TEST(BestScoreFile, MissingFileIsCreatedHoldingZero) {
    ScratchDir dir;
    GameRun run = run_game(dir);
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FIRST_RUN);
    EXPECT_EQ(read_file(dir.file("data/gb.dat")), le_bytes(0));
}

TEST(BestScoreFile, FolderInItsPlaceIsReportedAndKept) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("data/gb.dat").c_str(), 0755), 0);
    GameRun run = run_game(dir);
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    const std::string cannotWrite =
        "WARNING:  Could not open data file 'data/gb.dat' for writing\n";
    EXPECT_EQ(run.out, "WARNING:  Could not read from data file 'data/gb.dat' \n" + cannotWrite +
                           cannotWrite);
    struct stat st;
    ASSERT_EQ(stat(dir.file("data/gb.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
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
    write_file(dir.file("data/gb.dat"), le_bytes(9));
    ASSERT_EQ(chmod(dir.file("data/gb.dat").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.file("data").c_str(), 0555), 0);
    GameRun run = run_game(dir, "2", unprivileged_prefix(dir));
    expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "WARNING:  Could not open data file 'data/gb.dat' for writing\n");
    EXPECT_EQ(read_file(dir.file("data/gb.dat")), le_bytes(9));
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

// Starts the game with a best score of 4242, asks it to quit, and kills it outright a random
// moment of its shutdown later (spread over the time a whole shutdown takes here): whatever
// the shutdown was doing, the file holds the four bytes of 4242.
TEST(SuddenDeath, KillDuringShutdownLeavesTheFileWhole) {
    const std::string score = le_bytes(4242);
    // How long a shutdown takes on this machine, from SIGINT to the end of the process.
    long long shutdownUs = 0;
    {
        ScratchDir dir;
        write_file(dir.file("data/gb.dat"), score);
        pid_t pid = start_game(dir);
        ASSERT_GT(pid, 0);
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

}  // namespace
