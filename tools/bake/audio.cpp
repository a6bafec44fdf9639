// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "audio.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bake {

namespace {

// Any fixed number will do; a random one (libvorbis's examples use rand()) would make every
// bake differ.
const int OGG_SERIAL = 0x47554242;
// VBR quality handed to vorbis_encode_init_vbr; libvorbis takes about -0.1 to 1, higher meaning
// better sound and larger files.
const float QUALITY = 0.4f;

void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

// Appends to `out` without clearing it, multiplying every sample by `gain`; it fails only when the
// encoder cannot be set up for this channel count and rate.
bool encode(const Pcm& pcm, float gain, std::string& out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, SAMPLE_RATE, QUALITY) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Gubbleton bake_assets");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The headers get pages of their own, as the format asks.
    while (ogg_stream_flush(&os, &page) != 0) {
        append_page(out, page);
    }

    const size_t chunk = 1024;
    size_t frames = pcm.frames();
    size_t done = 0;
    bool eos = false;
    // Each pass feeds up to 1024 frames; once every frame is in, a zero-length write marks the
    // end, and draining goes on until the page flagged end-of-stream has been written. An empty
    // buffer goes straight to that end mark.
    while (!eos) {
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; i++) {
                for (int c = 0; c < pcm.channels; c++) {
                    // Vorbis wants one array per channel while Pcm is interleaved, so in stereo
                    // frame 3's right sample is at index 7.
                    buffer[c][i] = pcm.samples[(done + i) * pcm.channels + c] * gain;
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    append_page(out, page);
                    if (ogg_page_eos(&page)) {
                        eos = true;
                    }
                }
            }
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

struct MemoryFile {
    const std::string* bytes;
    size_t pos;
};

// Acts like fread over the string: copies at most what is left after `pos` and returns whole
// items, so 0 at the end tells vorbisfile the data is used up.
size_t mem_read(void* ptr, size_t size, size_t count, void* source) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    size_t want = size * count;
    size_t left = f->bytes->size() - f->pos;
    size_t n = std::min(want, left);
    memcpy(ptr, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

}  // namespace

float peak(const Pcm& pcm) {
    float p = 0;
    for (float s : pcm.samples) {
        p = std::max(p, std::fabs(s));
    }
    return p;
}

float rms(const Pcm& pcm) {
    double sum = 0;
    for (float s : pcm.samples) {
        sum += double(s) * s;
    }
    // An empty buffer gives 0 rather than dividing by zero.
    return pcm.samples.empty() ? 0.f : float(std::sqrt(sum / pcm.samples.size()));
}

float to_db(float amplitude) {
    // The floor keeps silence at -180 dB instead of minus infinity.
    return 20 * std::log10(std::max(amplitude, 1e-9f));
}

float from_db(float db) {
    return std::pow(10.f, db / 20);
}

void normalise_peak(Pcm& pcm, float db) {
    float p = peak(pcm);
    // A silent buffer is left as it is rather than divided by zero.
    if (p <= 0) {
        return;
    }
    float k = from_db(db) / p;
    for (float& s : pcm.samples) {
        s *= k;
    }
}

void fade_ends(Pcm& pcm, float inSeconds, float outSeconds) {
    size_t frames = pcm.frames();
    size_t fin = std::min(frames, size_t(inSeconds * SAMPLE_RATE));
    size_t fout = std::min(frames, size_t(outSeconds * SAMPLE_RATE));
    for (size_t i = 0; i < frames; i++) {
        float g = 1;
        if (i < fin) {
            g = float(i) / fin;
        }
        // The last frame gets gain 0; with 10 frames and a 4-frame fade, frame 6 gets 3/4. Where
        // the two fades overlap the smaller gain wins.
        if (i + fout >= frames && fout > 0) {
            g = std::min(g, float(frames - 1 - i) / fout);
        }
        for (int c = 0; c < pcm.channels; c++) {
            pcm.samples[i * pcm.channels + c] *= g;
        }
    }
}

bool decode_ogg(const std::string& bytes, Pcm& out) {
    MemoryFile file{&bytes, 0};
    // With no seek callback vorbisfile reads the stream as unseekable, straight through from the
    // start.
    ov_callbacks callbacks{mem_read, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        return false;
    }
    out.channels = ov_info(&vf, -1)->channels;
    out.samples.clear();
    int section = 0;
    while (true) {
        float** data = nullptr;
        // ov_read_float returns frames per channel, 0 at the clean end and a negative code on
        // error, so only a clean end counts as success.
        long n = ov_read_float(&vf, &data, 4096, &section);
        if (n <= 0) {
            ov_clear(&vf);
            return n == 0;
        }
        for (long i = 0; i < n; i++) {
            for (int c = 0; c < out.channels; c++) {
                out.samples.push_back(data[c][i]);
            }
        }
    }
}

bool write_ogg(const Pcm& pcm, float maxPeakDb, const std::string& path) {
    float gain = 1;
    std::string bytes;
    // Each pass lowers the level by what the last one overshot; two passes are usually enough.
    for (int pass = 0; pass < 6; pass++) {
        bytes.clear();
        Pcm decoded;
        if (!encode(pcm, gain, bytes) || !decode_ogg(bytes, decoded)) {
            printf("ERROR:  Could not encode '%s'\n", path.c_str());
            return false;
        }
        float over = to_db(peak(decoded)) - maxPeakDb;
        if (over <= 0) {
            break;
        }
        // A decoded peak of -0.7 dB against a limit of -1 is 0.3 over, so the gain is scaled by
        // from_db(-0.35), about 0.96; the extra 0.05 dB leaves a margin. After six passes the last
        // encoding is written even if still over.
        gain *= from_db(-over - 0.05f);
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        printf("ERROR:  Could not write '%s'\n", path.c_str());
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even when fwrite fell short, and both must succeed.
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        printf("ERROR:  Could not write '%s'\n", path.c_str());
    }
    return ok;
}

}  // namespace bake
