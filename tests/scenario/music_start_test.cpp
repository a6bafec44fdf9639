// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Music that loads but cannot start: the real program says so and ends with status 0 before it
// draws a single frame. The tune used is the game's own, cut after its Ogg Vorbis headers: a
// well-formed stream without a single sample, which the mixer opens but cannot play.
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "test_env.h"

namespace {

// The Ogg pages up to the first one whose granule position is not 0: the headers alone.
std::string headers_only(const std::string& ogg) {
    size_t pos = 0;
    while (pos + 27 <= ogg.size() && ogg.compare(pos, 4, "OggS") == 0) {
        Uint64 granule = 0;
        for (int i = 7; i >= 0; i--) {
            granule = granule << 8 | static_cast<unsigned char>(ogg[pos + 6 + i]);
        }
        if (granule != 0) {
            break;
        }
        const int segments = static_cast<unsigned char>(ogg[pos + 26]);
        size_t length = 27 + segments;
        for (int i = 0; i < segments && pos + 27 + i < ogg.size(); i++) {
            length += static_cast<unsigned char>(ogg[pos + 27 + i]);
        }
        pos += length;
    }
    return ogg.substr(0, pos);
}

// What the mixer says when asked to play the file, or "" when it plays.
std::string why_it_will_not_play(const char* path) {
    std::string reason = "(the mixer did not open)";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return reason;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0) {
        Mix_Music* music = Mix_LoadMUS(path);
        if (!music) {
            reason = std::string("(it does not even load: ") + Mix_GetError() + ")";
        } else {
            reason = Mix_PlayMusic(music, -1) == -1 ? Mix_GetError() : "";
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return reason;
}

int saved_frames(const std::string& dir) {
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            n += std::string(entry->d_name).find(".bmp") != std::string::npos;
        }
        closedir(d);
    }
    return n;
}

TEST(MusicStart, TuneThatCannotStartEndsTheProgramWithStatusZeroBeforeAnyFrame) {
    testenv::ScratchDir dir;
    const std::string tune = dir.file("data/music/silly-fun.ogg");
    const std::string cut = headers_only(testenv::read_file(tune));
    ASSERT_GT(cut.size(), 0u);
    ASSERT_LT(cut.size(), 16384u) << "only the headers were kept";
    testenv::write_file(tune, cut);
    const std::string reason = why_it_will_not_play(tune.c_str());
    ASSERT_FALSE(reason.empty()) << "the cut tune plays: nothing to test";
    ASSERT_NE(reason[0], '(') << reason;
    // A best score in place, so that start-up has nothing else to say.
    testenv::write_file(dir.file("data/gb.dat"), std::string("\x05\x00\x00\x00", 4));

    // The dummy video driver saves every presented frame as a picture in the working folder;
    // with files limited to 1 kB, the first one ends a game that went on to play. The early exit
    // leaves its memory to the process's end, so a sanitizer build must not look for leaks here.
    int status = -1;
    const std::string out = testenv::run_command(
        "cd '" + dir.path() +
            "' && ulimit -f 1 && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "
            "SDL_AUDIODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 ASAN_OPTIONS=detect_leaks=0 "
            "timeout -s KILL 60 '" GUBBLETON_BINARY "' 2>/dev/null",
        &status);
    EXPECT_EQ(out, "ERROR:  Unable to play music:  " + reason + "\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(saved_frames(dir.path()), 0) << "a frame was drawn";
}

}  // namespace
