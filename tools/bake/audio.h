// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Sound for the baker: a buffer of float samples, a few synthesis helpers, and an Ogg Vorbis
// writer whose stream serial number is fixed so the same samples give the same file.
#pragma once

#include <string>
#include <vector>

namespace bake {

const int SAMPLE_RATE = 44100;

struct Pcm {
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1

    size_t frames() const { return samples.size() / channels; }
};

float peak(const Pcm& pcm);
float rms(const Pcm& pcm);
float to_db(float amplitude);
float from_db(float db);

// Scales the whole buffer so that its peak is at `db` dBFS.
void normalise_peak(Pcm& pcm, float db);

// Short linear fades at both ends, so playback starts and stops without a click.
void fade_ends(Pcm& pcm, float inSeconds, float outSeconds);

// Encodes at quality 0.4, decodes the result to check its peak (the codec can overshoot the
// input a little) and lowers the level until the decoded peak is at most `maxPeakDb`.
bool write_ogg(const Pcm& pcm, float maxPeakDb, const std::string& path);

// Decodes an Ogg Vorbis file in memory back to float samples; used by the peak check.
bool decode_ogg(const std::string& bytes, Pcm& out);

}  // namespace bake
