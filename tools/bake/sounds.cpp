// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The three sound effects, synthesised: a wing whoosh, a two-note chime and a cartoon punch.
// Each is short, fades in and out so it never clicks, and is levelled to the same loudness.
#include <algorithm>
#include <cmath>

#include "audio.h"
#include "bake.h"
#include "raster.h"

namespace bake {

namespace {

const float PI = 3.14159265f;
const float TARGET_RMS_DB = -17;
const float PEAK_LIMIT_DB = -1.5f;  // before encoding; the file itself stays under -1 dBFS

Pcm silence(float seconds) {
    Pcm p;
    p.channels = 1;
    p.samples.assign(size_t(seconds * SAMPLE_RATE), 0.f);
    return p;
}

// A state-variable filter: one step gives low, band and high pass at once.
struct Svf {
    float low = 0, band = 0;
    float step(float in, float cutoff, float q) {
        float f = 2 * std::sin(PI * std::min(cutoff, SAMPLE_RATE / 6.f) / SAMPLE_RATE);
        float high = in - low - q * band;
        band += f * high;
        low += f * band;
        return band;
    }
};

Pcm flap() {
    Pcm p = silence(0.24f);
    Lcg rng(3);
    Svf filter;
    float phase = 0;
    for (size_t i = 0; i < p.samples.size(); i++) {
        float t = float(i) / SAMPLE_RATE;
        // Air rushes past: band-passed noise sweeping up and back down, like a wing stroke.
        float sweep = t < 0.07f ? t / 0.07f : std::exp(-(t - 0.07f) * 18);
        float cutoff = 500 + 2200 * sweep;
        float noise = filter.step(rng.uniform() * 2 - 1, cutoff, 0.9f);
        float env = std::min(1.f, t / 0.03f) * std::exp(-std::max(0.f, t - 0.04f) * 16);
        // A soft "fwup" underneath gives the stroke a body.
        phase += 2 * PI * (180 + 260 * sweep) / SAMPLE_RATE;
        p.samples[i] = env * (noise * 1.1f + 0.22f * std::sin(phase));
    }
    return p;
}

Pcm chime() {
    Pcm p = silence(0.44f);
    struct Note {
        float start, freq;
    };
    // E6 then B6: a bright rising fifth.
    const Note notes[] = {{0.0f, 1318.5f}, {0.085f, 1975.5f}};
    for (const Note& n : notes) {
        for (size_t i = size_t(n.start * SAMPLE_RATE); i < p.samples.size(); i++) {
            float t = float(i) / SAMPLE_RATE - n.start;
            float env = std::min(1.f, t / 0.004f) * std::exp(-t * 9);
            float v = std::sin(2 * PI * n.freq * t) +
                      0.35f * std::sin(2 * PI * n.freq * 2 * t) * std::exp(-t * 20) +
                      0.18f * std::sin(2 * PI * n.freq * 3.01f * t) * std::exp(-t * 30);
            p.samples[i] += env * v;
        }
    }
    return p;
}

Pcm punch() {
    Pcm p = silence(0.36f);
    Lcg rng(11);
    Svf slapFilter;
    float thumpPhase = 0, bonkPhase = 0;
    for (size_t i = 0; i < p.samples.size(); i++) {
        float t = float(i) / SAMPLE_RATE;
        // The thump: a sine dropping fast in pitch.
        thumpPhase += 2 * PI * (45 + 140 * std::exp(-t * 30)) / SAMPLE_RATE;
        float thump = std::sin(thumpPhase) * std::exp(-t * 11);
        // The slap of the glove: a burst of low-passed noise.
        float slap = slapFilter.step(rng.uniform() * 2 - 1, 1800, 0.7f) * std::exp(-t * 45);
        // A cartoon "bonk" on top.
        bonkPhase += 2 * PI * (620 - 260 * std::min(1.f, t / 0.12f)) / SAMPLE_RATE;
        float bonk = (2 / PI) * std::asin(std::sin(bonkPhase)) * std::exp(-t * 16);
        p.samples[i] = thump * 1.0f + slap * 1.6f + bonk * 0.3f;
    }
    return p;
}

bool finish(Pcm p, const std::string& path) {
    fade_ends(p, 0.004f, 0.03f);
    // Same loudness for all three, unless that would push a peak over the limit.
    float k = std::min(from_db(TARGET_RMS_DB) / rms(p), from_db(PEAK_LIMIT_DB) / peak(p));
    for (float& s : p.samples) {
        s *= k;
    }
    return write_ogg(p, -1.2f, path);
}

}  // namespace

bool bake_sounds(const std::string& sfxDir) {
    return finish(flap(), sfxDir + "/sound_flap.ogg") &&
           finish(chime(), sfxDir + "/sound_score.ogg") &&
           finish(punch(), sfxDir + "/sound_punch.ogg");
}

}  // namespace bake
