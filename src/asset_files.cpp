// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "asset_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// No sound effect of the game comes near these. Effects are decoded whole at loading and
// converted to the device's rate, so a larger file or a longer sound could take gigabytes.
const long long MAX_SOUND_FILE_BYTES = 16 * 1024 * 1024;
const int MAX_SOUND_SECONDS = 60;
// No label needs lines or glyphs larger than this many times the point size; a font that
// asks for more would make every text texture huge.
const int MAX_FONT_SCALE = 4;

// libvorbisfile reading an effect already in memory.
struct MemoryFile {
    const std::vector<Uint8>* bytes;
    size_t at;
};

size_t memory_read(void* to, size_t size, size_t count, void* source) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    const size_t n = size == 0 ? 0 : std::min(count, (f->bytes->size() - f->at) / size);
    std::memcpy(to, f->bytes->data() + f->at, n * size);
    f->at += n * size;
    return n;
}

int memory_seek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at)
                                                  : static_cast<ogg_int64_t>(f->bytes->size());
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(f->bytes->size())) {
        return -1;
    }
    f->at = static_cast<size_t>(base + offset);
    return 0;
}

long memory_tell(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->at);
}

// How many packets an Ogg file holds (header packets included), read from its page headers.
long long count_packets(const std::vector<Uint8>& bytes) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    long long packets = 0;
    char* to = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (to) {
        std::memcpy(to, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_page page;
        // A negative answer means bytes skipped on the way to the next page.
        for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;) {
            if (got > 0) {
                packets += ogg_page_packets(&page);
            }
        }
    }
    ogg_sync_clear(&sync);
    return packets;
}

// The game's effects are Ogg Vorbis and short: anything else is refused before the mixer
// decodes it, without decoding it here either. The length a stream states (the position of
// its last page) is only its own word, so the decoder's output is also bounded from the
// packets: none decodes to more than half the stream's long block.
bool is_short_ogg_vorbis(const char* path, const std::vector<Uint8>& bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        SDL_SetError("'%s' is not Ogg Vorbis", path);
        return false;
    }
    MemoryFile file{&bytes, 0};
    const ov_callbacks callbacks = {memory_read, memory_seek, nullptr, memory_tell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        SDL_SetError("'%s' is not Ogg Vorbis", path);
        return false;
    }
    // Over every chained stream: the stated seconds, and the slowest rate, the longest block
    // and the most channels, which bound what the packets can decode to.
    double stated = 0;
    long minRate = 0;
    int maxBlock = 0;
    int maxChannels = 0;
    bool valid = true;
    for (long i = 0; i < ov_streams(&vf) && valid; i++) {
        vorbis_info* info = ov_info(&vf, static_cast<int>(i));
        const ogg_int64_t frames = ov_pcm_total(&vf, static_cast<int>(i));
        valid = info && info->rate > 0 && frames >= 0;
        if (valid) {
            stated += static_cast<double>(frames) / info->rate;
            minRate = minRate == 0 ? info->rate : std::min(minRate, info->rate);
            maxBlock = std::max(maxBlock, vorbis_info_blocksize(info, 1));
            maxChannels = std::max(maxChannels, info->channels);
        }
    }
    ov_clear(&vf);
    if (!valid) {
        SDL_SetError("'%s' does not state its length", path);
        return false;
    }
    if (stated > MAX_SOUND_SECONDS) {
        SDL_SetError("'%s' lasts %.0f s, more than %d s", path, stated, MAX_SOUND_SECONDS);
        return false;
    }
    const double frames = static_cast<double>(count_packets(bytes)) * (maxBlock / 2);
    if (frames / minRate > MAX_SOUND_SECONDS) {
        SDL_SetError("'%s' could decode to %.0f s, more than %d s", path, frames / minRate,
                     MAX_SOUND_SECONDS);
        return false;
    }
    int deviceRate = 0;
    if (Mix_QuerySpec(&deviceRate, nullptr, nullptr) == 0) {
        deviceRate = MIX_DEFAULT_FREQUENCY;
    }
    if (frames * maxChannels > 2.0 * MAX_SOUND_SECONDS * deviceRate) {
        SDL_SetError("'%s' could decode to %.0f samples, more than %d s of stereo at %d Hz", path,
                     frames * maxChannels, MAX_SOUND_SECONDS, deviceRate);
        return false;
    }
    return true;
}

// A font whose lines or glyphs at this size are larger than any label needs is refused
// before anything is drawn with it.
bool font_fits(TTF_Font* font, const char* path, int size) {
    const int bound = MAX_FONT_SCALE * size;
    const int height = std::max({TTF_FontHeight(font), TTF_FontAscent(font), -TTF_FontDescent(font),
                                 TTF_FontLineSkip(font)});
    if (height > bound) {
        SDL_SetError("'%s' at %d points has lines %d pixels high, more than %d", path, size, height,
                     bound);
        return false;
    }
    // Every character the game's texts use.
    for (Uint16 ch = ' '; ch <= '~'; ch++) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (!TTF_GlyphIsProvided(font, ch) ||
            TTF_GlyphMetrics(font, ch, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            continue;
        }
        const int w = std::max(maxX - minX, advance);
        const int h = maxY - minY;
        if (w > bound || h > bound || std::abs(minX) > bound || std::abs(maxY) > bound ||
            std::abs(minY) > bound) {
            SDL_SetError("'%s' at %d points has a glyph %d×%d pixels, larger than %d×%d", path,
                         size, w, h, bound, bound);
            return false;
        }
    }
    return true;
}

}  // namespace

int open_regular_file(const char* path, struct stat* st) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("Couldn't open %s: %s", path, strerror(errno));
        return -1;
    }
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        SDL_SetError("'%s' is not a regular file", path);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

SDL_RWops* open_regular_stream(const char* path, struct stat* st) {
    struct stat own;
    const int fd = open_regular_file(path, st ? st : &own);
    if (fd < 0) {
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        SDL_SetError("Couldn't open %s: %s", path, strerror(errno));
        return nullptr;
    }
    return SDL_RWFromFP(file, SDL_TRUE);
}

Mix_Chunk* load_checked_chunk(const char* path) {
    struct stat st;
    const int fd = open_regular_file(path, &st);
    if (fd < 0) {
        return nullptr;
    }
    if (st.st_size > MAX_SOUND_FILE_BYTES) {
        ::close(fd);
        SDL_SetError("'%s' is %lld bytes, more than %lld", path, static_cast<long long>(st.st_size),
                     MAX_SOUND_FILE_BYTES);
        return nullptr;
    }
    std::vector<Uint8> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file cut short while it was read is checked as what was read.
    bytes.resize(got);
    if (!is_short_ogg_vorbis(path, bytes)) {
        return nullptr;
    }
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

TTF_Font* open_checked_font(const char* path, int size) {
    SDL_RWops* stream = open_regular_stream(path);
    if (!stream) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontRW(stream, 1, size);
    if (font && !font_fits(font, path, size)) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    return font;
}
