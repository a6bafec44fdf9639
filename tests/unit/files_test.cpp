#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "files.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "util.h"

namespace {

const char* const READ_WARNING = "WARNING:  Could not read from data file 'data/gb.dat' \n";
const char* const WRITE_WARNING = "WARNING:  Could not open data file 'data/gb.dat' for writing\n";

bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) {
        s += static_cast<char>(b);
    }
    return s;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::reset_globals();
        ASSERT_EQ(mkdir("data", 0755), 0);
    }
    void TearDown() override { testenv::reset_globals(); }

    testenv::ScratchDir dir{false};
    Files files;
};

TEST_F(FilesTest, PathsAreFixed) {
    EXPECT_STREQ(files.get_data_path(), "data/gb.dat");
    EXPECT_STREQ(files.get_prefs_path(), "data/prefs.cfg");
}

TEST_F(FilesTest, ContentsOfTheFileGiveTheBestScore) {
    struct ReadCase {
        std::string content;
        int want;
        const char* why;
    };
    const int before = 42;
    const ReadCase cases[] = {
        {bytes({0x0C, 0, 0, 0}), 12, "twelve"},
        {bytes({0x0D, 0, 0, 0, 0x7F, 0x01}), 13, "bytes after the fourth are ignored"},
        {bytes({0xFB, 0xFF, 0xFF, 0xFF}), -5, "negative"},
        {bytes({0x00, 0x01, 0x00, 0x80}), -2147483392, "every byte in its place"},
        {bytes({0x0C, 0, 0}), before, "three bytes: read, score kept"},
        {"", before, "empty: read, score kept"},
    };
    for (const ReadCase& c : cases) {
        testenv::write_file("data/gb.dat", c.content);
        gHighScore = before;
        StdoutCapture out;
        EXPECT_TRUE(files.read_score()) << c.why;
        EXPECT_EQ(out.finish(), "") << c.why;
        EXPECT_EQ(gHighScore, c.want) << c.why;
    }
}

TEST_F(FilesTest, MissingFileIsReportedAndLeavesTheScore) {
    gHighScore = 7;
    StdoutCapture out;
    EXPECT_FALSE(files.read_score());
    EXPECT_EQ(out.finish(), READ_WARNING);
    EXPECT_EQ(gHighScore, 7);
}

TEST_F(FilesTest, WriteThenReadRoundTrip) {
    struct WriteCase {
        int score;
        std::string want;
    };
    const WriteCase cases[] = {
        {13, bytes({0x0D, 0, 0, 0})},
        {0, bytes({0, 0, 0, 0})},
        {-5, bytes({0xFB, 0xFF, 0xFF, 0xFF})},
        {0x12345678, bytes({0x78, 0x56, 0x34, 0x12})},
    };
    // A longer file from elsewhere is cut to the four bytes.
    testenv::write_file("data/gb.dat", "0123456789");
    for (const WriteCase& c : cases) {
        gHighScore = c.score;
        StdoutCapture out;
        EXPECT_TRUE(files.write_score()) << c.score;
        EXPECT_EQ(out.finish(), "");
        EXPECT_EQ(testenv::read_file("data/gb.dat"), c.want) << c.score;
        EXPECT_FALSE(exists("data/gb.dat.tmp")) << "no temporary file is left behind";
        gHighScore = 99;
        EXPECT_TRUE(files.read_score());
        EXPECT_EQ(gHighScore, c.score);
    }
}

TEST_F(FilesTest, NewFileReplacesTheOldOneWhole) {
    // A temporary file left by a write that was cut short is simply written over.
    testenv::write_file("data/gb.dat.tmp", "junk junk junk");
    testenv::write_file("data/gb.dat", bytes({1, 0, 0, 0}));
    struct stat before;
    ASSERT_EQ(stat("data/gb.dat", &before), 0);
    gHighScore = 2;
    ASSERT_TRUE(files.write_score());
    struct stat after;
    ASSERT_EQ(stat("data/gb.dat", &after), 0);
    // A rename puts a new file in place rather than rewriting the old one where it stands.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_size, 4);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({2, 0, 0, 0}));
    EXPECT_FALSE(exists("data/gb.dat.tmp"));
}

TEST_F(FilesTest, NoWritableFolderGivesBothWarnings) {
    // These fail even for root, which no permission bit stops.
    struct FolderCase {
        const char* setup;
        const char* why;
    };
    const FolderCase cases[] = {
        {"rmdir data", "no data folder"},
        {"rm -rf data && touch data", "a plain file named data"},
    };
    for (const FolderCase& c : cases) {
        ASSERT_EQ(std::system(c.setup), 0);
        gHighScore = 5;
        StdoutCapture out;
        EXPECT_FALSE(files.read_score()) << c.why;
        EXPECT_FALSE(files.write_score()) << c.why;
        EXPECT_EQ(out.finish(), std::string(READ_WARNING) + WRITE_WARNING) << c.why;
        EXPECT_EQ(gHighScore, 5);
        ASSERT_EQ(std::system("rm -rf data && mkdir data"), 0);
    }
}

TEST_F(FilesTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    if (!exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    testenv::write_file("data/gb.dat", bytes({9, 0, 0, 0}));
    // Every write to /dev/full fails for lack of space, as on a full disk.
    ASSERT_EQ(symlink("/dev/full", "data/gb.dat.tmp"), 0);
    gHighScore = 10;
    StdoutCapture out;
    EXPECT_FALSE(files.write_score());
    EXPECT_EQ(out.finish(), WRITE_WARNING);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({9, 0, 0, 0}));
    EXPECT_FALSE(exists("data/gb.dat.tmp"));
    struct stat st;
    EXPECT_NE(lstat("data/gb.dat.tmp", &st), 0) << "the link is removed too";
}

TEST_F(FilesTest, FolderInPlaceOfTheFileCannotBeReadOrWritten) {
    ASSERT_EQ(mkdir("data/gb.dat", 0755), 0);
    gHighScore = 3;
    StdoutCapture out;
    EXPECT_FALSE(files.read_score());
    EXPECT_FALSE(files.write_score());
    EXPECT_EQ(out.finish(), std::string(READ_WARNING) + WRITE_WARNING);
    EXPECT_EQ(gHighScore, 3);
    struct stat st;
    ASSERT_EQ(stat("data/gb.dat", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "the folder is left alone";
    EXPECT_FALSE(exists("data/gb.dat.tmp"));
}

TEST_F(FilesTest, WriteKilledAtAnyMomentLeavesTheOldOrTheNewScore) {
    const int oldScore = 0x01020304;
    const int newScore = -0x0A0B0C0D;
    const std::string oldBytes = bytes({0x04, 0x03, 0x02, 0x01});
    const std::string newBytes = bytes({0xF3, 0xF3, 0xF4, 0xF5});

    // Kills are spread over a few writes' time, whatever this disk's speed.
    gHighScore = oldScore;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(files.write_score());
    }
    long writeMicros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - begin)
                                             .count() /
                                         10);

    unsigned seed = 12345;
    int sawUnchanged = 0, sawChanged = 0, sawTemp = 0;
    std::string before = oldBytes;
    for (int kill = 0; kill < 200; kill++) {
        // The child starts with the value the file does not hold, then alternates.
        const int first = before == oldBytes ? newScore : oldScore;
        const int second = before == oldBytes ? oldScore : newScore;
        fflush(stdout);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Files writer;
            for (int i = 0;; i++) {
                gHighScore = i % 2 ? second : first;
                writer.write_score();
            }
        }
        usleep(static_cast<useconds_t>(rand_r(&seed) % (2 * writeMicros + 100)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string got = testenv::read_file("data/gb.dat");
        ASSERT_TRUE(got == oldBytes || got == newBytes)
            << "after kill " << kill << " the file holds " << got.size() << " bytes";
        (got == before ? sawUnchanged : sawChanged)++;
        sawTemp += exists("data/gb.dat.tmp");
        before = got;
        gHighScore = 0;
        ASSERT_TRUE(files.read_score());
        ASSERT_TRUE(gHighScore == oldScore || gHighScore == newScore);
    }
    // The kills really landed before, during and after writes.
    EXPECT_GT(sawUnchanged, 0);
    EXPECT_GT(sawChanged, 0);
    EXPECT_GT(sawTemp, 0) << "no kill caught a write between its temporary file and the rename";
}

}  // namespace
