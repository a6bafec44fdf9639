#include "texture.h"

#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "util.h"

namespace {
// SDL textures made through the functions below and not yet destroyed.
int liveTextures = 0;

// Alpha taken off at each step of a fade-out.
const Uint8 FADE_STEP = 8;

// The largest picture loaded, far beyond anything the game draws. Image decoders trust the size
// written in the file, and some overflow or exhaust the memory on huge ones, so the size is read
// from the file's header and checked before anything is decoded.
const Sint64 MAX_IMAGE_SIDE = 8192;
// 2^24: a picture as wide as the limit may be 2048 rows high (64 MiB of RGBA pixels).
const Sint64 MAX_IMAGE_PIXELS = 8192 * 2048;

struct ImageSize {
    Sint64 w = 0;
    Sint64 h = 0;
};

bool too_large(ImageSize size) {
    // The sides first: two 32-bit sides could overflow the product.
    return size.w > MAX_IMAGE_SIDE || size.h > MAX_IMAGE_SIDE || size.w * size.h > MAX_IMAGE_PIXELS;
}

// Puts the reason for refusing a picture of this size into the SDL error.
void refuse_size(ImageSize size) {
    char reason[128];
    if (size.w > MAX_IMAGE_SIDE || size.h > MAX_IMAGE_SIDE) {
        std::snprintf(reason, sizeof reason, "image is %lld\u00d7%lld, larger than %lld\u00d7%lld",
                      static_cast<long long>(size.w), static_cast<long long>(size.h),
                      static_cast<long long>(MAX_IMAGE_SIDE),
                      static_cast<long long>(MAX_IMAGE_SIDE));
    } else {
        std::snprintf(reason, sizeof reason, "image is %lld\u00d7%lld, more than %lld pixels",
                      static_cast<long long>(size.w), static_cast<long long>(size.h),
                      static_cast<long long>(MAX_IMAGE_PIXELS));
    }
    SDL_SetError("%s", reason);
}

// Reads bytes of a picture's header, at offsets from where the picture starts.
class HeaderReader {
public:
    HeaderReader(SDL_RWops* src, Sint64 start) : src(src), start(start) {}
    bool read(Sint64 at, Uint8* bytes, size_t n) {
        return SDL_RWseek(src, start + at, RW_SEEK_SET) >= 0 && SDL_RWread(src, bytes, 1, n) == n;
    }
    bool byte(Sint64 at, Uint8* b) { return read(at, b, 1); }

private:
    SDL_RWops* src;
    Sint64 start;
};

Sint64 le16(const Uint8* p) {
    return p[0] | p[1] << 8;
}
Sint64 be16(const Uint8* p) {
    return p[0] << 8 | p[1];
}
Sint64 le32(const Uint8* p) {
    return le16(p) | le16(p + 2) << 16;
}
Sint64 be32(const Uint8* p) {
    return be16(p) << 16 | be16(p + 2);
}
// Two's complement fields of the file, as stored.
Sint64 signed16(Sint64 u) {
    return u >= 0x8000 ? u - 0x10000 : u;
}
Sint64 signed32(Sint64 u) {
    return u >= 0x80000000LL ? u - 0x100000000LL : u;
}

// One reader per format, each for a file that its format's check has accepted. A reader
// returns false when the header is cut short or lacks what the format requires there.

// The IHDR chunk must come first: its length, its name, then width and height.
bool png_size(HeaderReader& in, ImageSize* size) {
    Uint8 b[16];
    if (!in.read(8, b, sizeof b) || SDL_memcmp(b + 4, "IHDR", 4) != 0) {
        return false;
    }
    *size = {be32(b + 8), be32(b + 12)};
    return true;
}

// The info header after the 14-byte file header starts with its own length: the old 12-byte
// kind has 16-bit sizes, every later kind signed 32-bit ones (a negative height stores the rows
// top down).
bool bmp_size(HeaderReader& in, ImageSize* size) {
    Uint8 b[12];
    if (!in.read(14, b, sizeof b)) {
        return false;
    }
    if (le32(b) == 12) {
        *size = {le16(b + 4), le16(b + 6)};
    } else {
        const Sint64 w = signed32(le32(b + 4));
        const Sint64 h = signed32(le32(b + 8));
        *size = {w < 0 ? -w : w, h < 0 ? -h : h};
    }
    return true;
}

// The decoder takes the first picture of the file whose data it can start on, so every
// picture descriptor is looked at, walking the blocks as the decoder does: stray bytes between
// blocks are skipped, and after a picture whose data cannot start (an LZW code size over 12)
// the walk goes on byte by byte from there. The first picture over the limits, or else the
// first picture, stands for the file.
bool gif_size(HeaderReader& in, ImageSize* size) {
    Uint8 screen[13];
    if (!in.read(0, screen, sizeof screen)) {
        return false;
    }
    Sint64 at = sizeof screen;
    if (screen[10] & 0x80) {
        at += 3 << ((screen[10] & 0x07) + 1);  // the global colour table
    }
    auto skip_data_blocks = [&in, &at]() {
        Uint8 n = 0;
        while (in.byte(at++, &n) && n != 0) {
            at += n;
        }
    };
    bool found = false;
    Uint8 c = 0;
    while (in.byte(at++, &c) && c != ';') {
        if (c == '!') {
            at++;  // the extension's label
            skip_data_blocks();
        } else if (c == ',') {
            Uint8 d[9];
            if (!in.read(at, d, sizeof d)) {
                break;
            }
            at += sizeof d;
            const ImageSize picture = {le16(d + 4), le16(d + 6)};
            if (!found || (too_large(picture) && !too_large(*size))) {
                *size = picture;
            }
            found = true;
            if (d[8] & 0x80) {
                at += 3 << ((d[8] & 0x07) + 1);  // the picture's own colour table
            }
            Uint8 codeSize = 0;
            if (in.byte(at++, &codeSize) && codeSize <= 12) {
                skip_data_blocks();
            }
        }
    }
    return found;
}

// Markers are walked up to the frame header as the decoder reads them: bytes between markers
// are skipped, fill bytes 0xFF may precede a marker's code, and SOI, RSTn and TEM have no
// length. Scan data (SOS) or the end (EOI) before a frame header means there is no picture.
bool jpeg_size(HeaderReader& in, ImageSize* size) {
    Sint64 at = 2;
    Uint8 c = 0;
    for (;;) {
        if (!in.byte(at++, &c)) {
            return false;
        }
        if (c != 0xFF) {
            continue;
        }
        do {
            if (!in.byte(at++, &c)) {
                return false;
            }
        } while (c == 0xFF);
        if (c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD8)) {
            continue;
        }
        if (c == 0xD9 || c == 0xDA) {
            return false;
        }
        Uint8 b[7];  // the segment's length, then for a frame: precision, height, width
        if (!in.read(at, b, 2) || be16(b) < 2) {
            return false;
        }
        // SOF0 to SOF15; C4, C8 and CC among them are other markers.
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            if (!in.read(at, b, sizeof b)) {
                return false;
            }
            *size = {be16(b + 5), be16(b + 3)};
            return true;
        }
        at += be16(b);
    }
}

// A RIFF file whose first chunk is the picture: lossy "VP8 " (14-bit sizes after the frame tag
// and the start code), lossless "VP8L" (14-bit sizes less one after a signature byte) or the
// extended "VP8X" (24-bit canvas sizes less one after the flags).
bool webp_size(HeaderReader& in, ImageSize* size) {
    Uint8 kind[4];
    Uint8 b[10];
    if (!in.read(12, kind, sizeof kind)) {
        return false;
    }
    if (SDL_memcmp(kind, "VP8 ", 4) == 0 && in.read(20, b, 10)) {
        *size = {le16(b + 6) & 0x3FFF, le16(b + 8) & 0x3FFF};
    } else if (SDL_memcmp(kind, "VP8L", 4) == 0 && in.read(20, b, 5)) {
        const Sint64 bits = le32(b + 1);
        *size = {(bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1};
    } else if (SDL_memcmp(kind, "VP8X", 4) == 0 && in.read(20, b, 10)) {
        *size = {(le16(b + 4) | b[6] << 16) + 1, (le16(b + 7) | b[9] << 16) + 1};
    } else {
        return false;
    }
    return true;
}

// Inclusive corner coordinates, signed 16-bit.
bool pcx_size(HeaderReader& in, ImageSize* size) {
    Uint8 b[12];
    if (!in.read(0, b, sizeof b)) {
        return false;
    }
    *size = {signed16(le16(b + 8)) - signed16(le16(b + 4)) + 1,
             signed16(le16(b + 10)) - signed16(le16(b + 6)) + 1};
    return true;
}

// "gimp xcf " and a four-letter version with its terminating zero, then width and height.
bool xcf_size(HeaderReader& in, ImageSize* size) {
    Uint8 b[22];
    if (!in.read(0, b, sizeof b)) {
        return false;
    }
    *size = {be32(b + 14), be32(b + 18)};
    return true;
}

bool qoi_size(HeaderReader& in, ImageSize* size) {
    Uint8 b[12];
    if (!in.read(0, b, sizeof b)) {
        return false;
    }
    *size = {be32(b + 4), be32(b + 8)};
    return true;
}

// Every format SDL_image recognises by its content, in the order it tries them, so that the
// header read is that of the format that will decode the file. Without a reader (sizes in
// text, in directories or in chunks further on) a picture is checked once it is decoded.
struct ImageFormat {
    int(SDLCALL* is)(SDL_RWops*);
    bool (*size)(HeaderReader&, ImageSize*);
};
const ImageFormat IMAGE_FORMATS[] = {
    {IMG_isAVIF, nullptr},   {IMG_isCUR, nullptr},   {IMG_isICO, nullptr}, {IMG_isBMP, bmp_size},
    {IMG_isGIF, gif_size},   {IMG_isJPG, jpeg_size}, {IMG_isJXL, nullptr}, {IMG_isLBM, nullptr},
    {IMG_isPCX, pcx_size},   {IMG_isPNG, png_size},  {IMG_isPNM, nullptr}, {IMG_isSVG, nullptr},
    {IMG_isTIF, nullptr},    {IMG_isXCF, xcf_size},  {IMG_isXPM, nullptr}, {IMG_isXV, nullptr},
    {IMG_isWEBP, webp_size}, {IMG_isQOI, qoi_size},
};

// False, with the reason in the SDL error, when the header of the picture in `src` gives a size
// over the limits or none at all. `type` is the hint taken from the file name.
bool header_size_allowed(SDL_RWops* src, const char* type) {
    // TGA has no signature: SDL_image takes any file named so for one, and it has no reader.
    if (type && SDL_strcasecmp(type, "tga") == 0) {
        return true;
    }
    const Sint64 start = SDL_RWtell(src);
    for (const ImageFormat& format : IMAGE_FORMATS) {
        if (!format.is(src)) {
            continue;
        }
        if (!format.size) {
            return true;
        }
        HeaderReader in(src, start);
        ImageSize size;
        const bool read = format.size(in, &size);
        SDL_RWseek(src, start, RW_SEEK_SET);
        if (!read) {
            SDL_SetError("cannot read the image size from its header");
            return false;
        }
        if (too_large(size)) {
            refuse_size(size);
            return false;
        }
        return true;
    }
    // Not a picture that SDL_image knows: the decoder says so itself.
    return true;
}

// IMG_Load with the size checked, before decoding where the header says it and right after
// decoding where it does not. The file is opened once, so that the size checked is that of
// the very file decoded. Null, with the reason in the SDL error, on failure.
SDL_Surface* decode_image(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file) {
        return nullptr;
    }
    const char* dot = SDL_strrchr(path, '.');
    const char* type = dot ? dot + 1 : nullptr;
    if (!header_size_allowed(file, type)) {
        SDL_RWclose(file);
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadTyped_RW(file, 1, type);
    if (surface && too_large({surface->w, surface->h})) {
        refuse_size({surface->w, surface->h});
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// Every new game loads the same pictures again. The decoded ones are kept, each for as long
// as its file stays the same one (same device, inode, size and modification time), and a copy
// is handed out; a file replaced, touched or gone is read afresh, with its checks and messages.
struct KeptImage {
    std::string path;
    struct stat file;
    SDL_Surface* surface;
};
// Never destroyed itself, so that a picture still kept at exit stays reachable, not lost.
std::vector<KeptImage>& keptImages = *new std::vector<KeptImage>();
// More than the game's own pictures, few enough that a test run changing folders keeps little.
const size_t KEPT_IMAGES = 16;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Every pixel fully opaque: such a picture may be drawn without blending, to the same pixels.
// A see-through pixel may come from the alpha channel, a colour key or a palette entry. Pictures
// of 32 bits a pixel with alpha (every PNG with an alpha channel) are read as they are; palette
// and keyed ones are converted, which turns their see-through pixels into alpha.
bool all_solid(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    const bool keyed = SDL_HasColorKey(surface) || SDL_ISPIXELFORMAT_INDEXED(f->format);
    if (!keyed && !SDL_ISPIXELFORMAT_ALPHA(f->format)) {
        return true;
    }
    SDL_Surface* wide = !keyed && f->BytesPerPixel == 4
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!wide) {
        return false;
    }
    const Uint32 opaque = wide->format->Amask;
    bool solid = true;
    for (int y = 0; solid && y < wide->h; y++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(wide->pixels) + y * wide->pitch);
        for (int x = 0; solid && x < wide->w; x++) {
            solid = (row[x] & opaque) == opaque;
        }
    }
    if (wide != surface) {
        SDL_FreeSurface(wide);
    }
    return solid;
}
}  // namespace

SDL_Surface* load_image(const char* path) {
    struct stat file;
    const bool plainFile = stat(path, &file) == 0 && S_ISREG(file.st_mode);
    if (plainFile) {
        for (const KeptImage& kept : keptImages) {
            if (kept.path == path && same_file(kept.file, file)) {
                return SDL_DuplicateSurface(kept.surface);
            }
        }
    }
    SDL_Surface* surface = decode_image(path);
    if (surface && plainFile) {
        SDL_Surface* copy = SDL_DuplicateSurface(surface);
        if (copy) {
            // A new picture for this path replaces the old one; past the limit the oldest goes.
            for (size_t i = 0; i < keptImages.size(); i++) {
                if (keptImages[i].path == path) {
                    SDL_FreeSurface(keptImages[i].surface);
                    keptImages.erase(keptImages.begin() + i);
                    break;
                }
            }
            if (keptImages.size() >= KEPT_IMAGES) {
                SDL_FreeSurface(keptImages.front().surface);
                keptImages.erase(keptImages.begin());
            }
            keptImages.push_back(KeptImage{path, file, copy});
        }
    }
    return surface;
}

void forget_loaded_images() {
    for (KeptImage& kept : keptImages) {
        SDL_FreeSurface(kept.surface);
    }
    keptImages.clear();
}

SDL_Texture* create_sdl_texture_from_surface(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, surface);
    if (texture) {
        liveTextures++;
    }
    return texture;
}

SDL_Texture* create_target_texture(int w, int h) {
    SDL_Texture* texture =
        SDL_CreateTexture(gRenderer, gPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        return nullptr;
    }
    liveTextures++;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void destroy_sdl_texture(SDL_Texture*& texture) {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
        liveTextures--;
    }
}

int live_sdl_textures() {
    return liveTextures;
}

Texture::Texture() : flashCycleDefault(flashCycle) {}

Texture::~Texture() {
    free_texture();
    pixelColliders.clear();
    pixelColliders.shrink_to_fit();
}

void Texture::free_texture() {
    solid = false;
    if (sdlTexture) {
        destroy_sdl_texture(sdlTexture);
        drawWidth = 0;
        drawHeight = 0;
        loadedWidth = 0;
        loadedHeight = 0;
    }
}

bool Texture::make_texture(SDL_Surface* surface) {
    sdlTexture = create_sdl_texture_from_surface(surface);
    if (!sdlTexture) {
        printf("ERROR:  Cannot create texture from surface.  SDL Error:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool Texture::create_texture_from_file(const char* path, bool colliders) {
    free_texture();

    SDL_Surface* surface = load_image(path);
    if (!surface) {
        printf("ERROR:  Could not create surface from '%s':  IMG Error:  %s\n", path,
               SDL_GetError());
        return false;
    }
    // The first image decides the format of every render target made later.
    if (gPixelFormat == 0) {
        gPixelFormat = surface->format->format;
    }
    if (!make_texture(surface)) {
        SDL_FreeSurface(surface);
        return false;
    }
    if (colliders) {
        generate_colliders(surface, surface->w);
    }
    loadedWidth = drawWidth = surface->w;
    loadedHeight = drawHeight = surface->h;
    solid = all_solid(surface);
    SDL_FreeSurface(surface);
    return true;
}

bool Texture::create_texture_from_string(TTF_Font* font, const char* text, SDL_Color color) {
    free_texture();

    SDL_Surface* surface = TTF_RenderText_Blended(font, text, color);
    if (!surface) {
        printf("ERROR:  Could not create rendered text.  TTF Error:  %s\n", SDL_GetError());
        return false;
    }
    if (!make_texture(surface)) {
        SDL_FreeSurface(surface);
        return false;
    }
    drawWidth = loadedWidth = surface->w;
    drawHeight = loadedHeight = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

void Texture::set_position(int x, int y) {
    posX = x;
    posY = y;
    // A rectangle ending exactly at the edge stays where it is.
    if (x < 0) {
        posX = 0;
    } else if (x + drawWidth > gWidth) {
        posX = gWidth - drawWidth;
    }
    if (y < 0) {
        posY = 0;
    } else if (y + drawHeight > gHeight) {
        posY = gHeight - drawHeight;
    }
}

void Texture::render_self() {
    SDL_Rect dest = {posX, posY, drawWidth, drawHeight};
    SDL_RenderCopy(gRenderer, sdlTexture, nullptr, &dest);
}

void Texture::render(int x, int y, int w, int h, SDL_Rect* clip) {
    SDL_Rect dest = {x, y, w, h};
    SDL_RenderCopy(gRenderer, sdlTexture, clip, &dest);
}

void Texture::render_ext(SDL_Rect* dest, SDL_Rect* clip) {
    SDL_RenderCopy(gRenderer, sdlTexture, clip, dest);
}

void Texture::render_ex(int x, int y, int w, int h, double angle, SDL_RendererFlip flip) {
    SDL_Rect dest = {x, y, w, h};
    SDL_RenderCopyEx(gRenderer, sdlTexture, nullptr, &dest, angle, nullptr, flip);
}

void Texture::render_fade() {
    if (!fadeActive) {
        return;
    }
    // An empty texture has no alpha to read; its fade ends at once.
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(sdlTexture, &alpha);
    alpha = alpha < FADE_STEP ? 0 : alpha - FADE_STEP;
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
    render_self();
    if (alpha == 0) {
        // The fully faded frame is already drawn; the next user of the texture sees it opaque.
        fadeActive = false;
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
}

void Texture::render_flashing() {
    int half = flashCycle / 2;
    if (flashCount > half) {
        render_self();
        flashCount--;
    } else if (flashCount == 0) {
        flashCount = flashCycle;
    } else {
        flashCount--;
    }
}

void Texture::mod_alpha(unsigned char alpha) {
    if (sdlTexture) {
        SDL_SetTextureAlphaMod(sdlTexture, alpha);
    }
}

void Texture::set_alpha(unsigned char alpha) {
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
}

unsigned char Texture::get_alpha() {
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(sdlTexture, &alpha);
    return alpha;
}

void Texture::set_color_mod(unsigned char r, unsigned char g, unsigned char b) {
    SDL_SetTextureColorMod(sdlTexture, r, g, b);
}

void Texture::get_color_mod(unsigned char* r, unsigned char* g, unsigned char* b) {
    SDL_GetTextureColorMod(sdlTexture, r, g, b);
}

void Texture::save_color_mod() {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(sdlTexture, &r, &g, &b);
    savedColor = SDL_Color{r, g, b, 255};
}

void Texture::restore_color_mod() {
    SDL_SetTextureColorMod(sdlTexture, savedColor.r, savedColor.g, savedColor.b);
}

void Texture::generate_colliders(SDL_Surface* surface, int side) {
    if (!surface || side <= 0) {
        return;
    }
    // Images without 32-bit pixels or without alpha are scanned from a 32-bit RGBA copy, so that
    // every pixel is one aligned 32-bit value and "transparent" means the same for all of them.
    SDL_Surface* scanned = surface;
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        scanned = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!scanned) {
            printf("WARNING:  Could not convert image for colliders.  SDL Error:  %s\n",
                   SDL_GetError());
            return;
        }
    }
    bool locked = false;
    if (SDL_MUSTLOCK(scanned)) {
        locked = SDL_LockSurface(scanned) == 0;
        if (!locked) {
            printf("WARNING:  Could not lock image for colliders.  SDL Error:  %s\n",
                   SDL_GetError());
        }
    }
    if (!SDL_MUSTLOCK(scanned) || locked) {
        // The scan never leaves the image, whatever side length the caller passes.
        int rows = std::min(side, scanned->h);
        int columns = std::min(side, scanned->w);
        const Uint8* base = static_cast<const Uint8*>(scanned->pixels);
        for (int r = 0; r < rows; r++) {
            const Uint32* row = reinterpret_cast<const Uint32*>(base + r * scanned->pitch);
            int first = -1;
            int last = -1;
            for (int c = 0; c < columns; c++) {
                Uint8 red, green, blue, alpha;
                SDL_GetRGBA(row[c], scanned->format, &red, &green, &blue, &alpha);
                // Any alpha at all counts as solid, so soft anti-aliased edges still hit.
                if (alpha != 0) {
                    if (first < 0) {
                        first = c;
                    }
                    last = c;
                }
            }
            Collider collider;
            collider.x = first;
            collider.y = r;
            // The width runs from the first to the last solid pixel, without the last pixel's
            // own width; a row with nothing solid keeps x = -1 and width 0.
            collider.w = first < 0 ? 0 : last - first;
            collider.h = 1;
            collider.reserved = 0;
            pixelColliders.push_back(collider);
        }
    }
    if (locked) {
        SDL_UnlockSurface(scanned);
    }
    if (scanned != surface) {
        SDL_FreeSurface(scanned);
    }
}
