// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The best-score file: four bytes, a 32-bit signed little-endian integer. A write goes to a
// temporary file of its own beside the file ("gb.dat.XXXXXX") and is renamed over it, so the
// file is never left half-written. Only the player's own links are followed to write it.
#pragma once

#include <cstdio>
#include <string>

class Files {
public:
    Files();
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    bool open_file(const char* path, const char* mode);
    bool read_score();
    bool write_score();
    const char* get_data_path() const { return dataPath.c_str(); }
    const char* get_prefs_path() const { return prefsPath.c_str(); }

private:
    std::string prefsPath;
    std::string dataPath;
    FILE* stream = nullptr;
    // The file is there but could not be read: it is never replaced.
    bool keepFile = false;
};
