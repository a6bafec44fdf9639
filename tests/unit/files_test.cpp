// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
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

// Temporary files of best-score writes ("gb.dat." and six characters) in a folder.
std::vector<std::string> temp_files(const std::string& folder = "data") {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() == 13 && name.rfind("gb.dat.", 0) == 0) {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct stat stat_of(const char* path) {
    struct stat st {};
    EXPECT_EQ(lstat(path, &st), 0) << path;
    return st;
}

std::string link_text(const char* path) {
    char buf[4096];
    ssize_t n = readlink(path, buf, sizeof buf);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

// The unprivileged user whose permissions a permission test needs: root may write any file.
const uid_t NOBODY = 65534;

// Runs `body` in a child process running as `uid` (when that is another user than this
// process's, which then must be root) and gives its exit status (-1 when it did not exit), with
// what it printed in *printed (through a pipe, which no file size limit stops).
int in_child_as(uid_t uid, const std::function<int()>& body, std::string* printed) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        if (uid != geteuid() &&
            (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
            _exit(125);
        }
        const int code = body();
        fflush(stdout);
        _exit(code);
    }
    close(pipeFds[1]);
    printed->clear();
    char buf[256];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
        printed->append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As root the child first becomes the unprivileged user, whom permissions stop.
int in_child(const std::function<int()>& body, std::string* printed) {
    return in_child_as(geteuid() == 0 ? NOBODY : geteuid(), body, printed);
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
        EXPECT_EQ(temp_files(), std::vector<std::string>{}) << "no temporary file is left";
        gHighScore = 99;
        EXPECT_TRUE(files.read_score());
        EXPECT_EQ(gHighScore, c.score);
    }
}

TEST_F(FilesTest, NewFileReplacesTheOldOneWhole) {
    // What a write killed before its rename leaves: a temporary file of its own, never read.
    testenv::write_file("data/gb.dat.Xy12Zq", "junk junk junk");
    testenv::write_file("data/gb.dat", bytes({1, 0, 0, 0}));
    struct stat before = stat_of("data/gb.dat");
    gHighScore = 2;
    ASSERT_TRUE(files.write_score());
    struct stat after = stat_of("data/gb.dat");
    // A rename puts a new file in place rather than rewriting the old one where it stands.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_size, 4);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({2, 0, 0, 0}));
    EXPECT_EQ(temp_files(), std::vector<std::string>{"gb.dat.Xy12Zq"});
    EXPECT_EQ(testenv::read_file("data/gb.dat.Xy12Zq"), "junk junk junk");
}

TEST_F(FilesTest, ReplacementKeepsThePermissionsOfTheOldFile) {
    for (mode_t mode : {0600, 0640, 0664, 0604, 0666}) {
        SCOPED_TRACE(mode);
        testenv::write_file("data/gb.dat", bytes({1, 0, 0, 0}));
        ASSERT_EQ(chmod("data/gb.dat", mode), 0);
        gHighScore = 3;
        ASSERT_TRUE(files.write_score());
        EXPECT_EQ(stat_of("data/gb.dat").st_mode & 07777, mode);
        EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({3, 0, 0, 0}));
    }
    // A new file gets what opening it for writing gives: everyone's read and write, less the
    // process's mask.
    for (mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        ASSERT_EQ(unlink("data/gb.dat"), 0);
        const mode_t old = umask(mask);
        ASSERT_TRUE(files.write_score());
        umask(old);
        EXPECT_EQ(stat_of("data/gb.dat").st_mode & 07777, 0666 & ~mask);
    }
}

TEST_F(FilesTest, RootKeepsTheOwnerOfAnotherUsersFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file away";
    }
    testenv::write_file("data/gb.dat", bytes({1, 0, 0, 0}));
    ASSERT_EQ(chown("data/gb.dat", NOBODY, NOBODY), 0);
    gHighScore = 4;
    ASSERT_TRUE(files.write_score());
    struct stat st = stat_of("data/gb.dat");
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({4, 0, 0, 0}));
}

// The folder is the writer's own, so only the file's permissions can stop the write.
TEST_F(FilesTest, FileThisUserMayNotWriteIsReportedAndLeftAlone) {
    struct PermissionCase {
        const char* why;
        mode_t mode;
        bool othersFile;  // owned by root (only when the test runs as root)
        bool written;
    };
    const PermissionCase cases[] = {
        {"own file, read-only", 0444, false, false},
        {"own file, writable: the check lets it through", 0644, false, true},
        {"root's file, others may read", 0644, true, false},
        {"root's file, others may write", 0646, true, true},
    };
    const bool root = geteuid() == 0;
    if (root) {
        // The unprivileged user must reach the folder and own it.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown("data", NOBODY, NOBODY), 0);
    }
    for (const PermissionCase& c : cases) {
        if (c.othersFile && !root) {
            continue;
        }
        SCOPED_TRACE(c.why);
        testenv::write_file("data/gb.dat", bytes({7, 0, 0, 0}));
        ASSERT_EQ(chown("data/gb.dat",
                        c.othersFile     ? 0
                        : geteuid() == 0 ? NOBODY
                                         : geteuid(),
                        c.othersFile     ? 0
                        : geteuid() == 0 ? NOBODY
                                         : getegid()),
                  0);
        ASSERT_EQ(chmod("data/gb.dat", c.mode), 0);
        const ino_t inode = stat_of("data/gb.dat").st_ino;
        std::string printed;
        const int status = in_child(
            [] {
                Files writer;
                gHighScore = 8;
                return writer.write_score() ? 0 : 1;
            },
            &printed);
        if (c.written) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({8, 0, 0, 0}));
            EXPECT_EQ(stat_of("data/gb.dat").st_mode & 07777, c.mode);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(printed, WRITE_WARNING);
            EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({7, 0, 0, 0}));
            EXPECT_EQ(stat_of("data/gb.dat").st_ino, inode) << "the file was replaced";
            EXPECT_EQ(stat_of("data/gb.dat").st_mode & 07777, c.mode);
        }
        EXPECT_EQ(temp_files(), std::vector<std::string>{});
        ASSERT_EQ(unlink("data/gb.dat"), 0);
    }
    // Without the folder's permission nothing is made at all.
    ASSERT_EQ(chmod("data", 0555), 0);
    std::string printed;
    EXPECT_EQ(in_child([] { return Files().write_score() ? 0 : 1; }, &printed), 1);
    EXPECT_EQ(printed, WRITE_WARNING);
    EXPECT_FALSE(exists("data/gb.dat"));
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
}

// A best-score file that is a symbolic link of the player's own is written through: the file
// at the end of the link is replaced (its temporary file beside it), and the link stays. Where
// opening the link for writing would fail, the write fails with the warning and nothing changes.
TEST_F(FilesTest, LinkIsWrittenThroughAndStaysALink) {
    struct LinkCase {
        const char* why;
        const char* setup;    // shell commands run in the scratch folder
        const char* written;  // the file that must hold the new score; null when refused
        const char* link;     // what data/gb.dat must still point at
    };
    const std::string abs = dir.path() + "/elsewhere/score.bin";
    const std::string absSetup =
        "mkdir elsewhere && printf 'AAAA' > elsewhere/score.bin && "
        "chmod 0640 elsewhere/score.bin && ln -s " +
        abs + " data/gb.dat";
    const LinkCase cases[] = {
        {"relative link",
         "mkdir data/real && printf 'AAAA' > data/real/score.bin && "
         "chmod 0640 data/real/score.bin && ln -s real/score.bin data/gb.dat",
         "data/real/score.bin", "real/score.bin"},
        {"link to another folder", absSetup.c_str(), "elsewhere/score.bin", abs.c_str()},
        {"chain of links",
         "printf 'AAAA' > data/score.bin && ln -s score.bin data/middle && "
         "ln -s middle data/gb.dat",
         "data/score.bin", "middle"},
        {"dangling link: its target is made", "mkdir data/real && ln -s real/new.bin data/gb.dat",
         "data/real/new.bin", "real/new.bin"},
        {"dangling link into a missing folder", "ln -s nowhere/new.bin data/gb.dat", nullptr,
         "nowhere/new.bin"},
        {"link to itself", "ln -s gb.dat data/gb.dat", nullptr, "gb.dat"},
        {"loop of two links", "ln -s other data/gb.dat && ln -s gb.dat data/other", nullptr,
         "other"},
        {"link to a folder", "mkdir data/folder && ln -s folder data/gb.dat", nullptr, "folder"},
        {"link to a pipe", "mkfifo data/pipe && ln -s pipe data/gb.dat", nullptr, "pipe"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(std::system(c.setup), 0);
        const mode_t mode = c.written && exists(c.written) ? stat_of(c.written).st_mode : 0;
        gHighScore = 0x01020304;
        StdoutCapture out;
        const bool ok = files.write_score();
        const std::string printed = out.finish();
        EXPECT_TRUE(S_ISLNK(stat_of("data/gb.dat").st_mode)) << "the link became a file";
        EXPECT_EQ(link_text("data/gb.dat"), c.link);
        if (c.written) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(testenv::read_file(c.written), bytes({4, 3, 2, 1}));
            if (mode != 0) {
                EXPECT_EQ(stat_of(c.written).st_mode, mode);
            }
            gHighScore = 0;
            EXPECT_TRUE(files.read_score());
            EXPECT_EQ(gHighScore, 0x01020304);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(printed, WRITE_WARNING);
        }
        EXPECT_EQ(std::system("test -p data/pipe || test ! -e data/pipe"), 0)
            << "the pipe is still a pipe";
        for (const char* folder : {"data", "data/real", "elsewhere"}) {
            EXPECT_EQ(temp_files(folder), std::vector<std::string>{}) << folder;
        }
        ASSERT_EQ(std::system("rm -rf data elsewhere && mkdir data"), 0);
    }
}
// Links are followed as the kernel follows them in a shared folder: only the writer's own.
// Anyone else's link, or a chain with one in it, is a file this writer may not write: the
// warning, and the link and the file it points at stay exactly as they were. Reading through
// it is fine. Root is held to the same rule.
TEST_F(FilesTest, OnlyTheWritersOwnLinksAreFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links of two users need root to make";
    }
    struct LinkCase {
        const char* why;
        uid_t writer;
        uid_t linkOwner;    // of data/gb.dat
        uid_t middleOwner;  // of data/middle, a second link in the chain; (uid_t)-1 for none
        bool dangling;  // the link points at a file not there yet, in a folder only root may write
        bool written;
    };
    const uid_t NONE = static_cast<uid_t>(-1);
    const LinkCase cases[] = {
        {"root, another user's link", 0, NOBODY, NONE, false, false},
        {"root, its own link", 0, 0, NONE, false, true},
        {"root, its own link to another user's link", 0, 0, NOBODY, false, false},
        {"root, another user's dangling link", 0, NOBODY, NONE, true, false},
        {"root, its own dangling link", 0, 0, NONE, true, true},
        {"user, root's link", NOBODY, 0, NONE, false, false},
        {"user, its own link", NOBODY, NOBODY, NONE, false, true},
        {"user, its own link to root's link", NOBODY, NOBODY, 0, false, false},
        {"user, its own dangling link", NOBODY, NOBODY, NONE, true, true},
    };
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The file at the end of the link lies in a folder of the writer's, and belongs to the
        // writer, so that only the rule on links can stop the write.
        ASSERT_EQ(std::system("rm -rf data victim && mkdir data victim"), 0);
        ASSERT_EQ(chown("victim", c.writer, c.writer), 0);
        const std::string victim = dir.path() + "/victim/score.bin";
        if (!c.dangling) {
            testenv::write_file(victim, bytes({7, 0, 0, 0}));
            ASSERT_EQ(chown(victim.c_str(), c.writer, c.writer), 0);
            ASSERT_EQ(chmod(victim.c_str(), 0640), 0);
        } else if (c.writer == 0) {
            ASSERT_EQ(chmod("victim", 0755), 0);
        }
        std::string first = victim;
        if (c.middleOwner != NONE) {
            ASSERT_EQ(symlink(victim.c_str(), "data/middle"), 0);
            ASSERT_EQ(lchown("data/middle", c.middleOwner, c.middleOwner), 0);
            first = "middle";
        }
        ASSERT_EQ(symlink(first.c_str(), "data/gb.dat"), 0);
        ASSERT_EQ(lchown("data/gb.dat", c.linkOwner, c.linkOwner), 0);
        const struct stat before = c.dangling ? stat_of("victim") : stat_of(victim.c_str());

        std::string printed;
        const bool dangling = c.dangling;
        const int status = in_child_as(
            c.writer,
            [dangling] {
                Files writer;
                // Reading through any link is fine.
                if (!dangling && (!writer.read_score() || gHighScore != 7)) {
                    return 2;
                }
                gHighScore = 8;
                return writer.write_score() ? 0 : 1;
            },
            &printed);
        EXPECT_EQ(link_text("data/gb.dat"), first);
        EXPECT_EQ(stat_of("data/gb.dat").st_uid, c.linkOwner);
        if (c.written) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(testenv::read_file(victim), bytes({8, 0, 0, 0}));
            EXPECT_EQ(stat_of(victim.c_str()).st_uid, c.writer);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(printed, WRITE_WARNING);
            if (dangling) {
                EXPECT_FALSE(exists(victim.c_str())) << "the link's target was made";
            } else {
                const struct stat after = stat_of(victim.c_str());
                EXPECT_EQ(testenv::read_file(victim), bytes({7, 0, 0, 0}));
                EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
                EXPECT_EQ(after.st_uid, before.st_uid);
                EXPECT_EQ(after.st_gid, before.st_gid);
                EXPECT_EQ(after.st_mode, before.st_mode);
            }
        }
        EXPECT_EQ(std::system("ls -A victim | grep -v '^score.bin$' >/dev/null"), 256)
            << "a temporary file was left beside the file";
    }
}

// A file that is there but may not be read could hold a better score than this run's: it is
// never replaced, at start-up or later, though its folder and the file itself let the writer
// replace it.
TEST_F(FilesTest, FileThatCannotBeReadIsNeverReplaced) {
    const uid_t writer = geteuid() == 0 ? NOBODY : geteuid();
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chown("data", writer, writer), 0);
    testenv::write_file("data/gb.dat", bytes({7, 0, 0, 0}));
    ASSERT_EQ(chown("data/gb.dat", writer, writer), 0);
    ASSERT_EQ(chmod("data/gb.dat", 0200), 0);
    const struct stat before = stat_of("data/gb.dat");
    std::string printed;
    const int status = in_child(
        [] {
            Files files;
            gHighScore = 9;
            const bool read = files.read_score();
            const bool written = files.write_score();
            const bool writtenAgain = files.write_score();
            return (read ? 4 : 0) + (written ? 2 : 0) + (writtenAgain ? 1 : 0);
        },
        &printed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, std::string(READ_WARNING) + WRITE_WARNING + WRITE_WARNING);
    const struct stat after = stat_of("data/gb.dat");
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, 4);
    ASSERT_EQ(chmod("data/gb.dat", 0600), 0);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({7, 0, 0, 0}));
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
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
    testenv::write_file("data/gb.dat", bytes({9, 0, 0, 0}));
    if (geteuid() == 0) {
        // The writer as well as root may write the folder and the file.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown("data", NOBODY, NOBODY), 0);
        ASSERT_EQ(chown("data/gb.dat", NOBODY, NOBODY), 0);
    }
    std::string printed;
    // A file size limit of two bytes makes the write fail as a full disk would.
    const int status = in_child(
        [] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {2, 2};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 125;
            }
            Files writer;
            gHighScore = 10;
            return writer.write_score() ? 0 : 1;
        },
        &printed);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed, WRITE_WARNING);
    EXPECT_EQ(testenv::read_file("data/gb.dat"), bytes({9, 0, 0, 0}));
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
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
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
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

    // A writer is a forked child: starting one costs more than a write on a fast disk, so the
    // kills are spread over the time a child takes to finish its first write, and a few more.
    long firstWriteMicros = 0;
    for (int i = 0; i < 5; i++) {
        auto start = std::chrono::steady_clock::now();
        fflush(stdout);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Files writer;
            gHighScore = oldScore;
            _exit(writer.write_score() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        firstWriteMicros += static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count());
    }
    firstWriteMicros /= 5;

    unsigned seed = 12345;
    int sawUnchanged = 0, sawChanged = 0, sawTemp = 0;
    size_t tempsBefore = 0;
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
        usleep(static_cast<useconds_t>(rand_r(&seed) % (firstWriteMicros + 2 * writeMicros + 100)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string got = testenv::read_file("data/gb.dat");
        ASSERT_TRUE(got == oldBytes || got == newBytes)
            << "after kill " << kill << " the file holds " << got.size() << " bytes";
        (got == before ? sawUnchanged : sawChanged)++;
        // Each write killed between its temporary file and the rename leaves that file behind.
        const size_t temps = temp_files().size();
        sawTemp += temps > tempsBefore;
        tempsBefore = temps;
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

// Two games in one folder writing at the same moment: each write has its own temporary file,
// so every write succeeds, the file always holds one whole score of the two, and no temporary
// file stays behind.
TEST_F(FilesTest, TwoWritersInOneFolderNeverCollide) {
    const int WRITES = 300;
    const std::string scores[2] = {testenv::score_bytes(0x11223344),
                                   testenv::score_bytes(-0x55667788)};
    testenv::write_file("data/gb.dat", scores[0]);
    fflush(stdout);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            Files writer;
            gHighScore = w == 0 ? 0x11223344 : -0x55667788;
            int failed = 0;
            for (int i = 0; i < WRITES; i++) {
                failed += writer.write_score() ? 0 : 1;
            }
            fflush(stdout);
            _exit(failed > 100 ? 100 : failed);
        }
    }
    int reads = 0, torn = 0;
    std::string tornExample;
    int failedWrites[2] = {-1, -1};
    while (failedWrites[0] < 0 || failedWrites[1] < 0) {
        const std::string got = testenv::read_file("data/gb.dat");
        reads++;
        if (got != scores[0] && got != scores[1]) {
            torn++;
            tornExample = got;
        }
        for (int w = 0; w < 2; w++) {
            int status = 0;
            if (failedWrites[w] < 0 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                failedWrites[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
            }
        }
    }
    EXPECT_EQ(failedWrites[0], 0);
    EXPECT_EQ(failedWrites[1], 0);
    EXPECT_EQ(torn, 0) << torn << " of " << reads << " reads saw " << tornExample.size()
                       << " bytes";
    const std::string last = testenv::read_file("data/gb.dat");
    EXPECT_TRUE(last == scores[0] || last == scores[1]);
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
}

}  // namespace
