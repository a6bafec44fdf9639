// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// "Silly Fun": a bouncy 16-bar tune in C major at 120 beats a minute, composed here in code.
// The piece is exactly 16 bars long and every note's tail wraps round to the start, so the
// looped music runs on without a click or a gap.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "audio.h"
#include "bake.h"
#include "raster.h"

namespace bake {

namespace {

const float PI = 3.14159265f;
const int BARS = 16;
const int BEAT = SAMPLE_RATE / 2;  // 120 beats a minute: a whole number of samples per beat
const int EIGHTH = BEAT / 2;
const int BAR = 4 * BEAT;
const size_t FRAMES = size_t(BARS) * BAR;

float midi_freq(float note) {
    return 440.f * std::pow(2.f, (note - 69) / 12);
}

// "C5" -> 72; "R" is a rest (-1).
int note_number(const std::string& name) {
    if (name == "R") {
        return -1;
    }
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int n = steps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        n++;
        i++;
    }
    int octave = name[i] - '0';
    return 12 * (octave + 1) + n;
}

class Mix {
public:
    Mix() {
        pcm.channels = 2;
        pcm.samples.assign(FRAMES * 2, 0.f);
    }

    // Adds a mono voice at `start`, panned (-1 left .. 1 right); whatever runs past the end of
    // the piece lands at its beginning.
    void add(size_t start, const std::vector<float>& voice, float gain, float pan) {
        float left = gain * std::sqrt((1 - pan) / 2), right = gain * std::sqrt((1 + pan) / 2);
        for (size_t i = 0; i < voice.size(); i++) {
            size_t at = (start + i) % FRAMES;
            pcm.samples[2 * at] += voice[i] * left;
            pcm.samples[2 * at + 1] += voice[i] * right;
        }
    }

    Pcm pcm;
};

float attack_release(size_t i, size_t n, float attack, float release) {
    float t = float(i) / SAMPLE_RATE;
    float left = float(n - i) / SAMPLE_RATE;
    return std::min({1.f, t / attack, left / release});
}

// The lead: a soft square (a few odd harmonics) with a late vibrato, played a little detached
// so the tune bounces.
std::vector<float> lead(float freq, int eighths) {
    size_t n = size_t(eighths * EIGHTH * 0.82f);
    std::vector<float> v(n);
    float phase = 0;
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        float vib = 1 + 0.006f * std::sin(2 * PI * 5.5f * t) * std::min(1.f, t / 0.25f);
        phase += 2 * PI * freq * vib / SAMPLE_RATE;
        float s = std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 12 +
                  std::sin(2 * phase) * 0.15f;
        v[i] = s * attack_release(i, n, 0.008f, 0.03f) * (0.75f + 0.25f * std::exp(-t * 6));
    }
    return v;
}

// A plucked marimba-like tone for the off-beat chords.
std::vector<float> pluck(float freq, float seconds) {
    size_t n = size_t(seconds * SAMPLE_RATE);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        float s = std::sin(2 * PI * freq * t) +
                  0.25f * std::sin(2 * PI * freq * 4 * t) * std::exp(-t * 40);
        v[i] = s * std::exp(-t * 14) * attack_release(i, n, 0.003f, 0.01f);
    }
    return v;
}

// Round, bouncy bass: a triangle with a quick pluck envelope.
std::vector<float> bass(float freq, float seconds) {
    size_t n = size_t(seconds * SAMPLE_RATE);
    std::vector<float> v(n);
    float phase = 0;
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        phase += freq / SAMPLE_RATE;
        float tri = 4 * std::fabs(phase - std::floor(phase + 0.5f)) - 1;
        float s = tri + 0.5f * std::sin(2 * PI * phase);
        v[i] = s * (0.55f + 0.45f * std::exp(-t * 10)) * attack_release(i, n, 0.004f, 0.025f);
    }
    return v;
}

std::vector<float> kick() {
    size_t n = size_t(0.22f * SAMPLE_RATE);
    std::vector<float> v(n);
    float phase = 0;
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        phase += 2 * PI * (48 + 110 * std::exp(-t * 35)) / SAMPLE_RATE;
        v[i] = std::sin(phase) * std::exp(-t * 16) * attack_release(i, n, 0.002f, 0.02f);
    }
    return v;
}

std::vector<float> snare(Lcg& rng) {
    size_t n = size_t(0.18f * SAMPLE_RATE);
    std::vector<float> v(n);
    float prev = 0;
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        float white = rng.uniform() * 2 - 1;
        float bright = white - prev * 0.6f;
        prev = white;
        float body = std::sin(2 * PI * 190 * t) * std::exp(-t * 30);
        v[i] =
            (bright * std::exp(-t * 22) * 0.7f + body * 0.6f) * attack_release(i, n, 0.001f, 0.02f);
    }
    return v;
}

std::vector<float> hat(Lcg& rng, float decay) {
    size_t n = size_t(0.08f * SAMPLE_RATE);
    std::vector<float> v(n);
    float prev = 0;
    for (size_t i = 0; i < n; i++) {
        float t = float(i) / SAMPLE_RATE;
        float white = rng.uniform() * 2 - 1;
        v[i] = (white - prev) * 0.5f * std::exp(-t * decay) * attack_release(i, n, 0.001f, 0.01f);
        prev = white;
    }
    return v;
}

struct Chord {
    int root;  // MIDI note of the bass root
    int third, fifth;
};

}  // namespace

bool bake_music(const std::string& musicDir) {
    // Sixteen bars: the tune, then an answer that climbs and turns back home on G.
    const char* melody[BARS] = {
        "E5:1 G5:1 C6:2 G5:1 E5:1 G5:2",      "D5:1 G5:1 B5:2 A5:1 G5:1 D5:2",
        "C5:1 E5:1 A5:2 G5:1 E5:1 C5:2",      "F5:2 A5:1 C6:1 A5:2 F5:2",
        "E5:1 G5:1 C6:2 D6:1 C6:1 G5:2",      "B5:1 A5:1 G5:2 D5:1 G5:1 B5:2",
        "A5:1 C6:1 A5:1 F5:1 G5:2 A5:2",      "G5:3 R:1 D5:1 E5:1 F5:1 G5:1",
        "A5:2 C6:2 A5:1 G5:1 F5:2",           "G5:2 B5:2 D6:1 B5:1 G5:2",
        "E6:2 D6:1 C6:1 G5:2 E5:2",           "A5:1 B5:1 C6:1 A5:1 E5:2 C5:2",
        "F5:1 A5:1 C6:1 F6:1 E6:1 C6:1 A5:2", "B5:1 D6:1 G6:1 D6:1 B5:2 G5:2",
        "C6:2 G5:1 E5:1 C6:1 E6:1 G6:2",      "F6:1 E6:1 D6:1 B5:1 G5:2 R:2",
    };
    const Chord C{36, 64, 67}, G{43, 59, 62}, Am{45, 60, 64}, F{41, 60, 65};
    const Chord chords[BARS] = {C, G, Am, F, C, G, F, G, F, G, C, Am, F, G, C, G};

    Mix mix;
    Lcg rng(5);
    for (int bar = 0; bar < BARS; bar++) {
        size_t barStart = size_t(bar) * BAR;

        std::istringstream notes(melody[bar]);
        std::string token;
        size_t at = barStart;
        while (notes >> token) {
            size_t colon = token.find(':');
            int eighths = std::stoi(token.substr(colon + 1));
            int note = note_number(token.substr(0, colon));
            if (note >= 0) {
                mix.add(at, lead(midi_freq(note), eighths), 0.24f, 0.15f);
            }
            at += size_t(eighths) * EIGHTH;
        }

        const Chord& ch = chords[bar];
        const int rootUp = ch.root + 12;
        // Bass: root, fifth, octave, fifth on the beats, with a skip up on the last "and".
        const int bassLine[8] = {ch.root, -1, ch.root + 7, -1, rootUp, -1, ch.root + 7, rootUp};
        for (int e = 0; e < 8; e++) {
            if (bassLine[e] >= 0) {
                mix.add(barStart + e * EIGHTH, bass(midi_freq(bassLine[e]), 0.2f), 0.30f, -0.1f);
            }
        }
        // Chords on the off-beats: oom-PAH.
        for (int e = 1; e < 8; e += 2) {
            for (int n : {ch.third, ch.fifth, rootUp + 24}) {
                mix.add(barStart + e * EIGHTH, pluck(midi_freq(n), 0.22f), 0.16f, 0.35f);
            }
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth; a roll into the top.
        for (int beat = 0; beat < 4; beat++) {
            size_t b = barStart + beat * BEAT;
            if (beat % 2 == 0) {
                mix.add(b, kick(), 0.55f, 0);
            } else {
                mix.add(b, snare(rng), 0.32f, -0.05f);
            }
        }
        for (int e = 0; e < 8; e++) {
            mix.add(barStart + e * EIGHTH, hat(rng, e % 2 ? 60.f : 90.f), e % 2 ? 0.10f : 0.07f,
                    -0.3f);
        }
        if (bar == BARS - 1 || bar == 7) {
            for (int s = 1; s < 4; s++) {
                mix.add(barStart + 3 * BEAT + s * EIGHTH / 2, snare(rng), 0.12f + 0.05f * s, 0.05f);
            }
        }
    }
    normalise_peak(mix.pcm, -1.5f);
    return write_ogg(mix.pcm, -1.0f, musicDir + "/silly-fun.ogg");
}

}  // namespace bake
