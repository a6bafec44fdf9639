// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "util.h"

namespace {
// How many symbolic links a path may pass through before it counts as a loop (as the kernel
// counts them).
const int MAX_LINKS = 40;

// The file is little-endian whatever the host is.
void encode_score(int score, unsigned char bytes[4]) {
    std::uint32_t u = static_cast<std::uint32_t>(score);
    for (int i = 0; i < 4; i++) {
        bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    }
}

int decode_score(const unsigned char bytes[4]) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; i++) {
        u |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    std::int32_t score;
    std::memcpy(&score, &u, sizeof score);
    return score;
}

std::string folder_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write puts the score: an open folder and the file's name in it. Every later step
// works on the folder itself, so that nothing swapped into the path meanwhile can redirect it.
struct Target {
    int folder = -1;
    std::string name;
    bool exists = false;
    struct stat old {};  // the file that is there now, when there is one
};

void close_target(Target* t) {
    if (t->folder >= 0) {
        ::close(t->folder);
        t->folder = -1;
    }
}

// Follows the chain of symbolic links at `path` the way the kernel does in a shared folder
// (sticky and writable by all): a link is followed only when it belongs to the user running
// the game, root included, so that nobody can plant a link that makes the game replace a file
// of someone else's. Another user's link, a loop, or a folder that cannot be opened gives
// false. The end of the chain may not exist yet: the write creates it.
bool find_target(const std::string& path, Target* t) {
    std::string at = path;
    for (int links = 0; links <= MAX_LINKS; links++) {
        close_target(t);
        t->folder = open(folder_of(at).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (t->folder < 0) {
            return false;
        }
        t->name = name_of(at);
        struct stat st;
        if (fstatat(t->folder, t->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            t->exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            t->exists = true;
            return true;
        }
        if (st.st_uid != geteuid()) {
            return false;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = readlinkat(t->folder, t->name.c_str(), &link[0], link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
            return false;
        }
        link.resize(static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        at = link[0] == '/' ? link : folder_of(at) + "/" + link;
    }
    return false;
}

// The checks that opening the file for writing would make, since a rename over it needs only
// the folder's permission. False when the open would fail or when what is there is not a
// plain file (a folder, a device, a pipe), which is left as it is.
bool may_replace(Target* t) {
    if (!t->exists) {
        return true;
    }
    // Opening for writing without truncating asks the system whether this user may write the
    // file, and changes nothing; a link that appeared there since is not followed.
    int fd = openat(t->folder, t->name.c_str(),
                    O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool plain = fstat(fd, &t->old) == 0 && S_ISREG(t->old.st_mode);
    ::close(fd);
    return plain;
}

// A temporary file of its own beside the target ("gb.dat." and six characters), made only if
// the name is free. The names need no secrecy, only to differ between games, so they come from
// the process and the clock (the game's random sequence must not be touched).
int make_temp_file(const Target& t, std::string* tempName) {
    static const char CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned long counter = 0;
    for (int tries = 0; tries < 100; tries++) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long v = static_cast<unsigned long long>(now.tv_nsec) ^
                               (static_cast<unsigned long long>(getpid()) << 20) ^
                               (++counter * 0x9E3779B97F4A7C15ull);
        std::string suffix;
        for (int i = 0; i < 6; i++) {
            suffix += CHARS[v % (sizeof CHARS - 1)];
            v /= sizeof CHARS - 1;
        }
        *tempName = t.name + "." + suffix;
        int fd = openat(t.folder, tempName->c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The permissions a new file gets from opening it for writing.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

Files::Files() : prefsPath("data/prefs.cfg"), dataPath("data/gb.dat") {}

Files::~Files() {
    if (stream) {
        fclose(stream);
        stream = nullptr;
    }
}

bool Files::open_file(const char* path, const char* mode) {
    stream = fopen(path, mode);
    return stream != nullptr;
}

bool Files::read_score() {
    // Without waiting: a pipe in the file's place must not hold start-up until someone writes
    // to it. Only a plain file is read; anything else is left alone.
    const int fd = open(dataPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    struct stat st {};
    const bool plain = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    stream = plain ? fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0) {
            ::close(fd);
        }
        // Only a file that is not there may be made anew: one that is there but cannot be read
        // (its permissions, a loop of links, a folder) may hold a score worth more than this
        // run's.
        keepFile = fd >= 0 || openError != ENOENT;
        printf("WARNING:  Could not read from data file '%s' \n", dataPath.c_str());
        return false;
    }
    unsigned char bytes[4];
    size_t got = fread(bytes, 1, sizeof bytes, stream);
    bool failed = ferror(stream) != 0;
    fclose(stream);
    stream = nullptr;
    keepFile = failed;
    if (failed) {
        printf("WARNING:  Could not read from data file '%s' \n", dataPath.c_str());
        return false;
    }
    // A short file still counts as read; it just holds no score, so the current one stays.
    if (got == sizeof bytes) {
        gHighScore = decode_score(bytes);
    }
    return true;
}

bool Files::write_score() {
    // The new score goes to a file of its own beside the one it replaces and is renamed over
    // it, so that a process that dies mid-write leaves the old file whole (a rename within one
    // folder is atomic) and two games in one folder never share a temporary file. The player's
    // own link is written through, so that it stays a link.
    Target target;
    std::string tempName;
    int fd = -1;
    if (!keepFile && find_target(dataPath, &target) && may_replace(&target)) {
        fd = make_temp_file(target, &tempName);
    }
    if (fd < 0) {
        close_target(&target);
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    // The replacement keeps the old file's permissions, and its owner where the system allows
    // it: only root may give a file away, and anyone else's replacement of a file they may
    // write stays their own.
    bool ok = fchmod(fd, target.exists ? target.old.st_mode & 0777 : new_file_mode()) == 0;
    if (target.exists && fchown(fd, target.old.st_uid, target.old.st_gid) != 0) {
        // Not an error: see above.
    }
    // With a file size limit or a full disk the write fails with an error (start-up ignores
    // the signal a size limit would send), and the temporary file goes.
    stream = ok ? fdopen(fd, "wb") : nullptr;
    if (stream) {
        unsigned char bytes[4];
        encode_score(gHighScore, bytes);
        ok = fwrite(bytes, sizeof bytes, 1, stream) == 1;
        ok = fflush(stream) == 0 && ok;
        // The bytes must be on disk before the rename makes them the score.
        ok = fsync(fileno(stream)) == 0 && ok;
        ok = fclose(stream) == 0 && ok;
        stream = nullptr;
    } else {
        ::close(fd);
        ok = false;
    }
    ok = ok && renameat(target.folder, tempName.c_str(), target.folder, target.name.c_str()) == 0;
    if (!ok) {
        unlinkat(target.folder, tempName.c_str(), 0);
        close_target(&target);
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    // Makes the rename itself survive a power cut; the score is only a nicety, so a failure
    // here is not reported.
    fsync(target.folder);
    close_target(&target);
    return true;
}
