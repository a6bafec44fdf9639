// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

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

// Makes the rename itself survive a power cut; the score is only a nicety, so failure here is
// not reported.
void sync_folder_of(const std::string& path) {
    int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

// The file that opening `path` for writing would write: the end of its chain of symbolic
// links, which may not exist yet (a dangling link creates its target). False for a loop or a
// link that cannot be read.
bool follow_links(const std::string& path, std::string* target) {
    std::string at = path;
    for (int links = 0; links <= MAX_LINKS; links++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = readlink(at.c_str(), &link[0], link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
            return false;
        }
        link.resize(static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        at = link[0] == '/' ? link : folder_of(at) + "/" + link;
    }
    return false;
}

// The checks that opening `path` for writing would make, since a rename over it needs only
// the folder's permission. Gives the file a write must replace (or create) and, when there is
// one now, its status. False when the open would fail or when what is there is not a plain
// file (a folder, a device, a pipe), which is left as it is.
bool writable_target(const std::string& path, std::string* target, struct stat* old, bool* exists) {
    if (!follow_links(path, target)) {
        return false;
    }
    *exists = stat(target->c_str(), old) == 0;
    if (!*exists) {
        return true;
    }
    if (!S_ISREG(old->st_mode)) {
        return false;
    }
    // Opening for writing without truncating asks the system whether this user may write the
    // file, and changes nothing.
    int fd = open(target->c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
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
    if (!open_file(dataPath.c_str(), "rb")) {
        printf("WARNING:  Could not read from data file '%s' \n", dataPath.c_str());
        return false;
    }
    unsigned char bytes[4];
    size_t got = fread(bytes, 1, sizeof bytes, stream);
    // A folder in place of the file opens fine on Linux but fails to read: treat it as
    // unreadable, so start-up goes on to try (and fail, with its warning) to write the file.
    bool failed = ferror(stream) != 0;
    fclose(stream);
    stream = nullptr;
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
    // folder is atomic) and two games in one folder never share a temporary file. A link is
    // written through, so that it stays a link.
    std::string target;
    struct stat old {};
    bool exists = false;
    std::string tempPath;
    int fd = -1;
    if (writable_target(dataPath, &target, &old, &exists)) {
        tempPath = target + ".XXXXXX";
        fd = mkstemp(&tempPath[0]);
    }
    if (fd < 0) {
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    // The replacement keeps the old file's permissions, and its owner where the system allows
    // it: only root may give a file away, and anyone else's replacement of a file they may
    // write stays their own.
    bool ok = fchmod(fd, exists ? old.st_mode & 0777 : new_file_mode()) == 0;
    if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not an error: see above.
    }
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
    ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(tempPath.c_str());
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    sync_folder_of(target);
    return true;
}
