#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "util.h"

namespace {
// The new score is written here first and then renamed over the data file, so a process that
// dies mid-write leaves the old file whole (rename within one folder is atomic).
const char* const TEMP_SUFFIX = ".tmp";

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

// Makes the rename itself survive a power cut; the score is only a nicety, so failure here is
// not reported.
void sync_folder_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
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
    std::string tempPath = dataPath + TEMP_SUFFIX;
    if (!open_file(tempPath.c_str(), "wb")) {
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    unsigned char bytes[4];
    encode_score(gHighScore, bytes);
    bool ok = fwrite(bytes, sizeof bytes, 1, stream) == 1;
    ok = fflush(stream) == 0 && ok;
    // The bytes must be on disk before the rename makes them the score.
    ok = fsync(fileno(stream)) == 0 && ok;
    ok = fclose(stream) == 0 && ok;
    stream = nullptr;
    ok = ok && rename(tempPath.c_str(), dataPath.c_str()) == 0;
    if (!ok) {
        remove(tempPath.c_str());
        printf("WARNING:  Could not open data file '%s' for writing\n", dataPath.c_str());
        return false;
    }
    sync_folder_of(dataPath);
    return true;
}
