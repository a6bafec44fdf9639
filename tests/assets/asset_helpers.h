// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Shared readers for the asset checks: baked pictures as plain RGBA pixels, Ogg files as
// float samples, and the paths of the baked files.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace assets {

// GUBBLETON_DATA_DIR must be defined by the build; a relative path such as "gfx/face1.png" is
// joined to it with one slash.
inline std::string data_path(const std::string& relative) {
    return std::string(GUBBLETON_DATA_DIR) + "/" + relative;
}

// One pixel as four 0..255 channels, whatever byte layout the surface used.
struct Px {
    Uint8 r = 0, g = 0, b = 0, a = 0;
};

// A picture loaded with IMG_Load, as the game loads it, then read out pixel by pixel.
struct Picture {
    bool ok = false;
    int w = 0, h = 0;
    Uint32 format = 0;      // the format IMG_Load gave
    int bytesPerPixel = 0;  // of that format
    int pitch = 0;
    std::vector<Px> px;

    // Row-major, so pixel (x, y) is at y * w + x; x must be in [0, w) and y in [0, h), as nothing
    // here checks them.
    const Px& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Returns ok false and no pixels if IMG_Load fails; otherwise each pixel is unpacked through the
// surface's own format, so callers see plain RGBA.
inline Picture load_picture(const std::string& relative) {
    Picture p;
    SDL_Surface* s = IMG_Load(data_path(relative).c_str());
    if (!s) {
        return p;
    }
    p.ok = true;
    p.w = s->w;
    p.h = s->h;
    p.format = s->format->format;
    p.bytesPerPixel = s->format->BytesPerPixel;
    p.pitch = s->pitch;
    p.px.resize(size_t(p.w) * p.h);
    SDL_LockSurface(s);
    for (int y = 0; y < p.h; y++) {
        for (int x = 0; x < p.w; x++) {
            // Rows are pitch bytes apart, which can be more than w * BytesPerPixel, so the row
            // offset uses pitch.
            const Uint8* at =
                static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            // Only BytesPerPixel bytes are copied into a zeroed word, so formats narrower than 4
            // bytes read without taking in stray bytes.
            SDL_memcpy(&v, at, s->format->BytesPerPixel);
            Px& out = p.px[size_t(y) * p.w + x];
            SDL_GetRGBA(v, s->format, &out.r, &out.g, &out.b, &out.a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

// Sum of absolute channel differences, alpha included: 0 for identical pixels, at most 4 * 255 =
// 1020.
inline int colour_distance(const Px& a, const Px& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// Decoded sound: interleaved float samples.
struct Sound {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;

    // A frame is one sample per channel; with zero channels this gives 0 rather than dividing by
    // zero.
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0; }
};

// Returns ok false if the file cannot be opened or a read fails partway.
inline Sound decode(const std::string& relative) {
    Sound snd;
    OggVorbis_File vf;
    if (ov_fopen(data_path(relative).c_str(), &vf) != 0) {
        return snd;
    }
    vorbis_info* info = ov_info(&vf, -1);
    snd.channels = info->channels;
    snd.rate = info->rate;
    int section = 0;
    while (true) {
        float** data = nullptr;
        // Up to 4096 frames per call; data[c][i] is channel c's i-th sample, copied below frame by
        // frame into interleaved order.
        long n = ov_read_float(&vf, &data, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return snd;
        }
        if (n == 0) {
            break;
        }
        for (long i = 0; i < n; i++) {
            for (int c = 0; c < snd.channels; c++) {
                snd.samples.push_back(data[c][i]);
            }
        }
    }
    ov_clear(&vf);
    snd.ok = true;
    return snd;
}

// Clamped to 1e-9, so silence gives 20 * -9 = -180 dB instead of minus infinity.
inline double db(double amplitude) {
    return 20 * std::log10(amplitude > 1e-9 ? amplitude : 1e-9);
}

inline double peak_db(const Sound& s) {
    float p = 0;
    for (float v : s.samples) {
        p = std::max(p, std::fabs(v));
    }
    return db(p);
}

inline double rms_db(const Sound& s) {
    double sum = 0;
    for (float v : s.samples) {
        sum += double(v) * v;
    }
    // An empty sound counts as amplitude 0, so -180 dB.
    return db(s.samples.empty() ? 0 : std::sqrt(sum / s.samples.size()));
}

}  // namespace assets
