// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "load.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "face.h"
#include "files.h"
#include "ground.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "stars.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const A_BUTTON_PATH = "data/gfx/abutton.png";
const char* const PUNCH_SOUND_PATH = "data/sfx/sound_punch.ogg";
const char* const FLAP_SOUND_PATH = "data/sfx/sound_flap.ogg";
const char* const SCORE_SOUND_PATH = "data/sfx/sound_score.ogg";
const char* const MUSIC_PATH = "data/music/silly-fun.ogg";
const char* const FONT_PATH = "data/fonts/Minercraftory.ttf";

// No sound effect of the game comes near these. Effects are decoded whole at loading and
// converted to the device's rate, so a larger file or a longer sound could take gigabytes.
const long long MAX_SOUND_FILE_BYTES = 16 * 1024 * 1024;
const int MAX_SOUND_SECONDS = 60;
// No label needs lines or glyphs larger than this many times the point size; a font that
// asks for more would make every text texture huge.
const int MAX_FONT_SCALE = 4;

// Opens an asset for reading, refusing anything but a regular file (after links): a pipe
// would hold start-up until someone writes to it, and a device such as /dev/zero never ends.
// The open itself does not wait for a pipe's writer. Gives the file, or -1 with the reason in
// SDL_GetError.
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

// An SDL stream over an open asset file, which closes the file with it; null on failure.
SDL_RWops* stream_of_regular_file(const char* path) {
    struct stat st;
    const int fd = open_regular_file(path, &st);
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

// The file is read once, into memory, and checked there before the mixer decodes it.
Mix_Chunk* load_chunk(const char* path) {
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

TTF_Font* open_font(const char* path, int size) {
    SDL_RWops* stream = stream_of_regular_file(path);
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

// Makes one game object into its global and sets it up. A half-made object stays in the global
// on failure; kill_objects() takes it from there.
template <typename T>
bool make_object(T*& object, const char* failure) {
    object = new T();
    if (!object->init()) {
        puts(failure);
        return false;
    }
    return true;
}
}  // namespace

bool load_media() {
    if (!load_gfx()) {
        puts("ERROR:  Could not load graphics");
        return false;
    }
    if (!load_sounds()) {
        puts("ERROR:  Could not load sounds");
        return false;
    }
    if (!load_music()) {
        puts("ERROR:  Could not load the music");
        return false;
    }
    if (!load_fonts()) {
        puts("ERROR:  Could not load fonts");
        return false;
    }
    if (!load_text()) {
        puts("ERROR:  Could not load text textures");
        return false;
    }
    load_files();
    if (!load_objects()) {
        puts("ERROR:  Could not load global objects");
        return false;
    }
    return true;
}

bool load_gfx() {
    // The first image loaded: its pixel format becomes the one of every render target.
    gAButton = new Texture();
    if (!gAButton->create_texture_from_file(A_BUTTON_PATH, false)) {
        puts("ERROR:  Could not load 'A Button' texture");
        return false;
    }
    return true;
}

bool load_sounds() {
    gFaceKilled = load_chunk(PUNCH_SOUND_PATH);
    if (!gFaceKilled) {
        printf("ERROR:  Could not load the face killed sound effect:  %s\n", SDL_GetError());
        return false;
    }
    gFlap = load_chunk(FLAP_SOUND_PATH);
    if (!gFlap) {
        printf("ERROR:  Could not load the flap sound:  %s\n", SDL_GetError());
        return false;
    }
    gScore = load_chunk(SCORE_SOUND_PATH);
    if (!gScore) {
        printf("ERROR:  Could not load the score sound:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool load_music() {
    // The tune is streamed, so its length does no harm; only what is not a file is refused.
    SDL_RWops* stream = stream_of_regular_file(MUSIC_PATH);
    gMusic = stream ? Mix_LoadMUSType_RW(stream, MUS_OGG, 1) : nullptr;
    if (!gMusic) {
        printf("ERROR:  Unable to load music file:  %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool load_fonts() {
    TTF_Font** fonts[] = {&gFont, &gFontSmall, &gFontTiny};
    const int sizes[] = {64, 32, 24};
    for (int i = 0; i < 3; i++) {
        *fonts[i] = open_font(FONT_PATH, sizes[i]);
        if (!*fonts[i]) {
            printf("ERROR:  Could not load font:  %s\n", SDL_GetError());
            return false;
        }
    }
    return true;
}

bool load_text() {
    gIntroText = new Texture();
    gIntroTextShadow = new Texture();
    // Chosen once: with a gamepad the six blanks leave room for the A button picture.
    const char* prompt = SDL_NumJoysticks() > 0 ? "Press      to start" : "Press SPACE to start";
    if (!gIntroText->create_texture_from_string(gFont, prompt, colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load intro text");
        return false;
    }
    if (!gIntroTextShadow->create_texture_from_string(gFont, prompt, colors[COLOR_BLACK])) {
        puts("ERROR:  Could not load intro text shadow");
        return false;
    }
    gCreditsText1 = new Texture();
    gCreditsText2 = new Texture();
    gCreditsText3 = new Texture();
    if (!gCreditsText1->create_texture_from_string(gFontTiny, "Programming, art, etc by Quillmere",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 1");
        return false;
    }
    if (!gCreditsText2->create_texture_from_string(gFontTiny, "Music by Dunmarrow",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 2");
        return false;
    }
    if (!gCreditsText3->create_texture_from_string(gFontTiny, "See CREDITS.txt for details",
                                                   colors[COLOR_WHITE])) {
        puts("ERROR:  Could not load credits text 3");
        return false;
    }
    return true;
}

bool load_files() {
    gFiles = new Files();
    if (!gFiles->read_score()) {
        if (gFiles->write_score()) {
            printf("Created file '%s'\n", gFiles->get_data_path());
        }
    }
    return true;
}

bool load_objects() {
    if (!load_player()) {
        puts("ERROR:  Could not load player object");
        return false;
    }
    if (!load_pipes()) {
        puts("ERROR:  Could not load pipes");
        return false;
    }
    if (!load_ground()) {
        puts("ERROR:  Could not load ground");
        return false;
    }
    // The Hud comes before the Menu, which reads the score while it builds its texts.
    if (!load_hud()) {
        puts("ERROR:  Could not load HUD");
        return false;
    }
    if (!load_menu()) {
        puts("ERROR:  Could not load menu object");
        return false;
    }
    if (!load_clouds()) {
        puts("ERROR:  Could not load clouds");
        return false;
    }
    if (!load_buildings()) {
        puts("ERROR:  Could not load buildings");
        return false;
    }
    if (!load_bushes()) {
        puts("ERROR:  Could not load bushes");
        return false;
    }
    load_stars();
    return true;
}

bool load_player() {
    gFace = new Face();
    if (!gFace->init()) {
        puts("ERROR:  Could not load face");
        return false;
    }
    gFace->set_scale(gScale);
    int x = (gWidth - gFace->get_width()) / 2;
    int y = (gHeight - gFace->get_height()) / 2;
    gFace->set_default_position(x, y);
    gFace->set_position(x, y);
    gFace->scale_colliders(gScale);
    return true;
}

bool load_pipes() {
    return make_object(gPipes, "ERROR:  Could not init pipes");
}

bool load_ground() {
    return make_object(gGround, "ERROR:  Could not init ground");
}

bool load_hud() {
    return make_object(gHud, "ERROR:  Could not init HUD");
}

bool load_menu() {
    return make_object(gMenu, "ERROR:  Could not init menu object");
}

bool load_clouds() {
    return make_object(gClouds, "ERROR:  Could not init clouds");
}

bool load_buildings() {
    return make_object(gBuildings, "ERROR:  Could not init buildings");
}

bool load_bushes() {
    return make_object(gBushes, "ERROR:  Could not init bushes");
}

bool load_stars() {
    if (currentTimeOfDay == TIME_NIGHT) {
        gStars = new Stars();
    }
    return true;
}
