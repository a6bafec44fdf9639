// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The baked sounds and music: each loads through SDL_mixer as the game loads it, and the
// decoded samples are short, clean at both ends, below -1 dBFS and evenly loud; the music is
// long, stereo at 44.1 kHz and runs from its end back into its start without a jump.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_helpers.h"

using assets::decode;
using assets::Sound;

namespace {

const char* EFFECTS[] = {"sfx/sound_flap.ogg", "sfx/sound_score.ogg", "sfx/sound_punch.ogg"};

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// The largest step between neighbouring samples of one channel.
float largest_step(const Sound& s, size_t from, size_t to, int channel) {
    float step = 0;
    for (size_t i = from; i + 1 < to; i++) {
        step = std::max(step, std::fabs(s.samples[(i + 1) * s.channels + channel] -
                                        s.samples[i * s.channels + channel]));
    }
    return step;
}

double rms_of(const Sound& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from * s.channels; i < to * s.channels; i++) {
        sum += double(s.samples[i]) * s.samples[i];
    }
    return std::sqrt(sum / double((to - from) * s.channels));
}

}  // namespace

TEST_F(Mixer, SoundsAndMusicLoadAsTheGameLoadsThem) {
    for (const char* file : EFFECTS) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(assets::data_path(file).c_str(), "rb"), 1);
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u);
            Mix_FreeChunk(chunk);
        }
    }
    Mix_Music* music = Mix_LoadMUS(assets::data_path("music/silly-fun.ogg").c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music) {
        EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG);
        Mix_FreeMusic(music);
    }
}

TEST(Sounds, ShortCleanAndEvenlyLoud) {
    std::vector<double> loudness;
    for (const char* file : EFFECTS) {
        SCOPED_TRACE(file);
        Sound s = decode(file);
        ASSERT_TRUE(s.ok);
        ASSERT_GT(s.frames(), 1000u);
        EXPECT_LT(s.seconds(), 0.5);
        EXPECT_LE(assets::peak_db(s), -1.0);
        // No click: the first and last samples sit at silence.
        for (int c = 0; c < s.channels; c++) {
            EXPECT_LT(std::fabs(s.samples[c]), 0.02f);
            EXPECT_LT(std::fabs(s.samples[s.samples.size() - s.channels + c]), 0.02f);
        }
        loudness.push_back(assets::rms_db(s));
    }
    auto [quiet, loud] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LE(*loud - *quiet, 4.0) << "loudest and quietest effects differ too much";
    EXPECT_GT(*quiet, -24.0) << "effects too quiet";
}

TEST(Music, LongStereoAndLoopsWithoutAJump) {
    Sound m = decode("music/silly-fun.ogg");
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.channels, 2);
    EXPECT_EQ(m.rate, 44100);
    EXPECT_GE(m.seconds(), 30.0);
    EXPECT_LE(assets::peak_db(m), -1.0);
    ASSERT_GT(m.frames(), size_t(m.rate));
    const size_t n = m.frames();
    const size_t window = size_t(m.rate) / 20;
    for (int c = 0; c < m.channels; c++) {
        SCOPED_TRACE("channel " + std::to_string(c));
        float seam = std::fabs(m.samples[c] - m.samples[(n - 1) * m.channels + c]);
        // The step across the loop point is no bigger than the steps around it.
        float around = std::max(largest_step(m, 0, window, c), largest_step(m, n - window, n, c));
        EXPECT_LE(seam, around) << "seam step " << seam;
        EXPECT_LT(seam, 0.1f);
    }
    // No gap: the music is playing on both sides of the loop point.
    EXPECT_GT(rms_of(m, 0, window), 0.005);
    EXPECT_GT(rms_of(m, n - window, n), 0.005);
}
