// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Catches what the code under test prints on standard output, so that messages can be checked
// byte for byte.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_env.h"

class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        char name[] = "/tmp/gubbleton-stdout-XXXXXX";
        fd = mkstemp(name);
        path = name;
        saved = dup(STDOUT_FILENO);
        dup2(fd, STDOUT_FILENO);
    }
    ~StdoutCapture() { finish(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Stops capturing and returns everything printed since the capture began.
    std::string finish() {
        if (saved >= 0) {
            std::fflush(stdout);
            dup2(saved, STDOUT_FILENO);
            close(saved);
            close(fd);
            saved = -1;
            text = testenv::read_file(path);
            unlink(path.c_str());
        }
        return text;
    }

private:
    int fd = -1;
    int saved = -1;
    std::string path;
    std::string text;
};
