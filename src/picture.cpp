// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "picture.h"

#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asset_files.h"

namespace {

// The largest picture loaded, far beyond anything the game draws. Decoders trust the size
// written in the file, and some overflow or exhaust the memory on huge ones, so the size is read
// from the header and checked before anything is decoded. Only PNG is read at all: every other
// format SDL_image knows would need a header reader of its own (some keep their size in text or
// far into the file), and the game's pictures are PNG.
const Sint64 MAX_IMAGE_SIDE = 8192;
// 2^24: a picture as wide as the limit may be 2048 rows high (64 MiB of RGBA pixels).
const Sint64 MAX_IMAGE_PIXELS = 8192 * 2048;

const Uint8 PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

Sint64 be32(const Uint8* p) {
    return Sint64{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Puts the reason for refusing a picture of this size into the SDL error; false when the size
// is within the limits.
bool refuse_size(Sint64 w, Sint64 h) {
    // The sides first: two 32-bit sides could overflow the product.
    if (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) {
        SDL_SetError("image is %lld\u00d7%lld, larger than %lld\u00d7%lld",
                     static_cast<long long>(w), static_cast<long long>(h),
                     static_cast<long long>(MAX_IMAGE_SIDE),
                     static_cast<long long>(MAX_IMAGE_SIDE));
        return true;
    }
    if (w * h > MAX_IMAGE_PIXELS) {
        SDL_SetError("image is %lld\u00d7%lld, more than %lld pixels", static_cast<long long>(w),
                     static_cast<long long>(h), static_cast<long long>(MAX_IMAGE_PIXELS));
        return true;
    }
    return false;
}

// True when the file in `src`, read from its start, is a PNG picture within the limits; else
// false with the reason in the SDL error. The signature and the first chunk, which must be
// IHDR (its length, its name, then width and height), come in one read.
bool png_header_allowed(SDL_RWops* src) {
    Uint8 head[24];
    const size_t got = SDL_RWread(src, head, 1, sizeof head);
    if (got < sizeof PNG_SIGNATURE || SDL_memcmp(head, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        SDL_SetError("not a PNG picture");
        return false;
    }
    if (got < sizeof head || SDL_memcmp(head + 12, "IHDR", 4) != 0) {
        SDL_SetError("cannot read the image size from its header");
        return false;
    }
    if (refuse_size(be32(head + 16), be32(head + 20))) {
        return false;
    }
    return SDL_RWseek(src, 0, RW_SEEK_SET) == 0;
}

// Render targets are made in the format of the first picture and pictures are drawn blended
// as they come, so every picture is handed out in one 32-bit format with alpha: no target can
// be made in a palette format, and a colour key or a see-through palette entry becomes alpha.
// PNGs with an alpha channel already decode to it and are kept as they are.
SDL_Surface* with_alpha(SDL_Surface* decoded) {
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(decoded)) {
        return decoded;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

// The header checked is that of the very file decoded. Closes the stream.
SDL_Surface* decode_png(SDL_RWops* file) {
    SDL_Surface* decoded = png_header_allowed(file) ? IMG_LoadPNG_RW(file) : nullptr;
    SDL_RWclose(file);
    return decoded ? with_alpha(decoded) : nullptr;
}

// Every new game loads the same pictures again. The decoded ones are kept, each for as long
// as its file stays the same one (device, inode, size, and the modification and change times
// to the nanosecond, so that a rewrite of the same size within one tick of the clock is seen),
// and a copy is handed out; a file replaced, touched or gone is read afresh, with its checks
// and messages.
struct KeptImage {
    std::string path;
    struct stat file;
    SDL_Surface* surface;
};
// Never destroyed itself, so that a picture still kept at exit stays reachable, not lost.
std::vector<KeptImage>& keptImages = *new std::vector<KeptImage>();
size_t keptBytes = 0;

size_t pixel_bytes(const SDL_Surface* s) {
    return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void forget(size_t i) {
    keptBytes -= pixel_bytes(keptImages[i].surface);
    SDL_FreeSurface(keptImages[i].surface);
    keptImages.erase(keptImages.begin() + static_cast<long>(i));
}

// Past the bound the oldest go; a picture larger than the bound is not kept.
void keep(const char* path, const struct stat& file, SDL_Surface* surface) {
    const size_t bytes = pixel_bytes(surface);
    if (bytes > KEPT_IMAGE_BYTES) {
        return;
    }
    SDL_Surface* copy = SDL_DuplicateSurface(surface);
    if (!copy) {
        return;
    }
    while (keptBytes + bytes > KEPT_IMAGE_BYTES) {
        forget(0);
    }
    keptImages.push_back(KeptImage{path, file, copy});
    keptBytes += bytes;
}

}  // namespace

SDL_Surface* load_image(const char* path) {
    // Opened first, and only when it is a regular file: a FIFO would block the game until
    // someone wrote to it, and a device such as /dev/zero never ends. What is kept is matched
    // against the file opened.
    struct stat file;
    SDL_RWops* stream = open_regular_stream(path, &file);
    for (size_t i = 0; i < keptImages.size(); i++) {
        if (keptImages[i].path == path) {
            if (stream && same_file(keptImages[i].file, file)) {
                SDL_RWclose(stream);
                return SDL_DuplicateSurface(keptImages[i].surface);
            }
            forget(i);  // the file changed or is gone: its old picture is of no more use
            break;
        }
    }
    if (!stream) {
        return nullptr;
    }
    SDL_Surface* surface = decode_png(stream);
    if (surface) {
        keep(path, file, surface);
    }
    return surface;
}

void forget_loaded_images() {
    while (!keptImages.empty()) {
        forget(keptImages.size() - 1);
    }
}

size_t kept_image_bytes() {
    return keptBytes;
}

bool picture_is_solid(const SDL_Surface* picture) {
    const SDL_PixelFormat* f = picture->format;
    // Anything else is not from load_image: drawn blended, which is right for any picture.
    if (f->BytesPerPixel != 4 || f->Amask == 0 ||
        SDL_HasColorKey(const_cast<SDL_Surface*>(picture))) {
        return false;
    }
    for (int y = 0; y < picture->h; y++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; x++) {
            if ((row[x] & f->Amask) != f->Amask) {
                return false;
            }
        }
    }
    return true;
}
