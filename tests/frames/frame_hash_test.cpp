// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Every presented frame of a set of seeded, scripted sessions, hashed and compared with the
// hashes kept in tests/frames/hashes/. Any change to how the game draws must leave each of these
// frames exactly as it was: faster drawing is welcome, different pixels are not. The random
// sequence is pinned too: each session ends with the next draw of the generator.
//
// To record the hashes anew (only when the picture is meant to change):
//   GUBBLETON_RECORD_FRAMES=1 build/frame_tests
// Hashes hold only for the libraries and the font they were taken with: the first line of each
// file names them, and on any other the sessions are skipped, saying which differ.
//
// A change meant to move a few pixels is checked frame by frame against the build before it:
//   GUBBLETON_FRAMES_DUMP=DIR old/frame_tests     writes each session's frames to DIR/NAME.frames
//   GUBBLETON_FRAMES_AGAINST=DIR new/frame_tests  compares its frames with those, pixel by pixel
// (make DIR's files FIFOs with mkfifo and run both at once to keep the frames off the disk).
//
// Under a real X display with the OpenGL renderer the same sessions are compared with a few
// reference frames in tests/frames/gl/ within a small tolerance (see gl_frames.sh).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clouds.h"
#include "events.h"
#include "face.h"
#include "hud.h"
#include "render.h"
#include "scenario_support.h"
#include "test_env.h"
#include "update.h"
#include "util.h"

namespace {

using testenv::Game;

const std::string HASH_DIR = std::string(GUBBLETON_SOURCE_DIR) + "/tests/frames/hashes/";
const std::string GL_DIR = std::string(GUBBLETON_SOURCE_DIR) + "/tests/frames/gl/";

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

// FNV-1a over 64-bit words, seeded with the frame's size: quick enough for every frame, and any
// changed pixel changes it.
std::uint64_t hash_pixels(const std::vector<std::uint32_t>& pixels, int w, int h) {
    std::uint64_t hash = 0xcbf29ce484222325ull ^ (static_cast<std::uint64_t>(w) << 32) ^
                         static_cast<std::uint64_t>(h);
    const std::uint64_t prime = 0x100000001b3ull;
    size_t i = 0;
    for (; i + 1 < pixels.size(); i += 2) {
        std::uint64_t word = pixels[i] | (static_cast<std::uint64_t>(pixels[i + 1]) << 32);
        hash = (hash ^ word) * prime;
    }
    if (i < pixels.size()) {
        hash = (hash ^ pixels[i]) * prime;
    }
    return hash;
}

// Every frame of a session written to a file, or read from one written by another build and
// compared with this build's, pixel by pixel: a change may move a channel by at most 2 levels,
// on at most 0.5 % of a frame's pixels.
class FrameStream {
public:
    FrameStream(const std::string& path, bool writing) : writing(writing), path(path) {
        file = std::fopen(path.c_str(), writing ? "wb" : "rb");
        if (!file) {
            ADD_FAILURE() << path << ": cannot open";
        }
    }
    ~FrameStream() {
        if (file) {
            std::fclose(file);
        }
    }
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    void frame(int index, const std::vector<std::uint32_t>& pixels, int w, int h) {
        if (!file) {
            return;
        }
        const std::int32_t size[2] = {w, h};
        if (writing) {
            std::fwrite(size, sizeof size, 1, file);
            std::fwrite(pixels.data(), 4, pixels.size(), file);
            return;
        }
        std::int32_t theirs[2] = {0, 0};
        std::vector<std::uint32_t> before(pixels.size());
        if (std::fread(theirs, sizeof theirs, 1, file) != 1 || theirs[0] != w || theirs[1] != h ||
            std::fread(before.data(), 4, before.size(), file) != before.size()) {
            ADD_FAILURE() << path << " frame " << index << ": no frame of " << w << "x" << h;
            std::fclose(file);
            file = nullptr;
            return;
        }
        long changed = 0;
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); i++) {
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                d = std::max(d, std::abs(static_cast<int>((pixels[i] >> shift) & 0xff) -
                                         static_cast<int>((before[i] >> shift) & 0xff)));
            }
            worst = std::max(worst, d);
            changed += d > 0;
            if (d > 0) {
                const int y = static_cast<int>(i / static_cast<size_t>(w));
                firstRow = firstRow < 0 ? y : std::min(firstRow, y);
                lastRow = std::max(lastRow, y);
            }
        }
        frames++;
        changedFrames += changed > 0;
        largest = std::max(largest, worst);
        if (changed > mostChanged) {
            mostChanged = changed;
            mostChangedFrame = index;
            mostChangedShare = 100.0 * static_cast<double>(changed) / (static_cast<double>(w) * h);
        }
        EXPECT_LE(worst, 2) << path << " frame " << index;
        EXPECT_LE(changed * 200, static_cast<long>(w) * h)
            << path << " frame " << index << ": " << changed << " pixels changed";
    }

    void report(const char* session) const {
        if (writing || !file) {
            return;
        }
        // Nothing may be left: the other build showed no more frames than this one.
        EXPECT_EQ(std::fgetc(file), EOF) << path << ": the other build showed more frames";
        std::printf(
            "%s: %d frames, %d changed; largest difference %d levels; most pixels "
            "changed in one frame %ld (%.3f %%, frame %d); changes in rows %d to %d\n",
            session, frames, changedFrames, largest, mostChanged, mostChangedShare,
            mostChangedFrame, firstRow, lastRow);
    }

private:
    bool writing;
    std::string path;
    std::FILE* file = nullptr;
    int frames = 0;
    int changedFrames = 0;
    int largest = 0;
    long mostChanged = 0;
    double mostChangedShare = 0;
    int mostChangedFrame = -1;
    int firstRow = -1;
    int lastRow = -1;
};

// Drives one session the way the frame loop does, but reads every frame back from the window
// before it is presented.
class Recorder {
public:
    Recorder(Game& game, std::string name, std::vector<int> glFrames, FrameStream* stream)
        : game(game), name(std::move(name)), glFrames(std::move(glFrames)), stream(stream) {}

    static bool gl_mode();

    // One pass of the frame loop: events, update, draw, read back, present.
    void frame() {
        game.poll_events();
        update();
        render();
        capture();
        SDL_RenderPresent(gRenderer);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            frame();
        }
    }
    // One flap (press and release of the space bar) handled in the next frame.
    void flap() {
        game.tap_key(SDLK_SPACE);
        frame();
    }
    void tap(SDL_Keycode key) {
        game.tap_key(key);
        frame();
    }
    // Autopilot play until the score reaches `goal`, the face dies or `maxFrames` pass.
    void play(int goal, int maxFrames) {
        scenario::Autopilot pilot;
        for (int i = 0; i < maxFrames && gFace && gFace->is_alive(); i++) {
            if (gHud && gHud->get_score() >= goal) {
                break;
            }
            if (pilot.wants_flap()) {
                game.tap_key(SDLK_SPACE);
            }
            frame();
        }
    }
    // No more flaps: the face falls, dies and lies on the ground while the board slides in.
    void crash(int frames) { this->frames(frames); }

    const std::vector<std::uint64_t>& hashes() const { return frameHashes; }
    const std::vector<std::string>& gl_failures() const { return glFailures; }
    int frames_with_clouds() const { return cloudFrames; }

private:
    void capture() {
        if (gClouds && !gClouds->get_clouds().empty()) {
            cloudFrames++;
        }
        // Under OpenGL only the reference frames are read back: a read stalls the pipeline.
        if (gl_mode() && !wanted_for_gl(static_cast<int>(frameHashes.size()))) {
            frameHashes.push_back(0);
            return;
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(gRenderer, &w, &h);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
        if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 w * 4) != 0) {
            ADD_FAILURE() << name << " frame " << frameHashes.size()
                          << ": read back failed: " << SDL_GetError();
        }
        const int index = static_cast<int>(frameHashes.size());
        frameHashes.push_back(hash_pixels(pixels, w, h));
        if (stream) {
            stream->frame(index, pixels, w, h);
        }
        if (gl_mode() && wanted_for_gl(index)) {
            compare_or_save_gl(pixels, w, h, index);
        }
    }

    bool wanted_for_gl(int index) const {
        return std::find(glFrames.begin(), glFrames.end(), index) != glFrames.end();
    }

    void compare_or_save_gl(std::vector<std::uint32_t>& pixels, int w, int h, int index);

    Game& game;
    std::string name;
    std::vector<int> glFrames;
    std::vector<std::uint64_t> frameHashes;
    std::vector<std::string> glFailures;
    int cloudFrames = 0;
    FrameStream* stream;
};

bool Recorder::gl_mode() {
    return env_set("GUBBLETON_FRAMES_GL");
}

// The OpenGL renderer filters and rounds a little differently from the software one, so its
// frames are held to references taken with OpenGL, within a tolerance: a channel may differ by a
// few steps, and only a tiny share of pixels by more.
void Recorder::compare_or_save_gl(std::vector<std::uint32_t>& pixels, int w, int h, int index) {
    if (!gl_mode()) {
        return;
    }
    const std::string path = GL_DIR + name + "-" + std::to_string(index) + ".png";
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        glFailures.push_back(path + ": " + SDL_GetError());
        return;
    }
    if (env_set("GUBBLETON_RECORD_FRAMES")) {
        if (IMG_SavePNG(shot, path.c_str()) != 0) {
            glFailures.push_back(path + ": could not save: " + SDL_GetError());
        }
        SDL_FreeSurface(shot);
        return;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* ref =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!ref || ref->w != w || ref->h != h) {
        glFailures.push_back(path + ": no reference of this size");
    } else {
        long far = 0;
        long differing = 0;
        int worst = 0;
        for (int y = 0; y < h; y++) {
            const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(ref->pixels) + y * ref->pitch);
            for (int x = 0; x < w; x++) {
                const std::uint32_t a = pixels[static_cast<size_t>(y) * w + x];
                const std::uint32_t b = row[x];
                int d = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                             static_cast<int>((b >> shift) & 0xff)));
                }
                worst = std::max(worst, d);
                differing += d > 0;
                if (d > 8) {
                    far++;
                }
            }
        }
        std::printf("%s: %ld pixels differ, %ld by more than 8, worst by %d\n", path.c_str(),
                    differing, far, worst);
        // Anti-aliased text and scaled edges may land a pixel apart: allow 0.5 % of them.
        if (far * 200 > static_cast<long>(w) * h) {
            glFailures.push_back(path + ": " + std::to_string(far) + " pixels differ by more " +
                                 "than 8 (worst " + std::to_string(worst) + ")");
        }
    }
    if (ref) {
        SDL_FreeSurface(ref);
    }
    if (loaded) {
        SDL_FreeSurface(loaded);
    }
    SDL_FreeSurface(shot);
}

struct Session {
    const char* name;
    unsigned seed;
    int timeOfDay;
    std::vector<int> glFrames;  // frames compared under OpenGL
    std::function<void(Game&, Recorder&)> script;
    std::function<void(testenv::ScratchDir&)> prepare;
};

// A whole game: the intro, a start, play until a few points, a crash with the board sliding in,
// a restart, more play, then a new game from the R key.
void whole_game(Game& game, Recorder& r) {
    // A cloud comes about once in a thousand updates: bring one in now, and another during play,
    // so that every session shows some.
    gClouds->add_cloud();
    r.frames(70);
    // The release of the space bar starts the game.
    game.push_key(SDLK_SPACE, false);
    r.frame();
    r.play(1, 900);
    // This one low over the skyline, which is then drawn over a cloud.
    gClouds->add_cloud();
    gClouds->edit_clouds().back().y = bHeight - gClouds->edit_clouds().back().h;
    r.play(3, 900);
    r.crash(150);
    ASSERT_TRUE(gFace && !gFace->is_alive()) << "the face must have crashed";
    r.flap();  // on the ground: a new game
    r.play(1, 400);
    r.frames(20);
    r.tap(SDLK_r);
    r.frames(40);
    EXPECT_GT(r.frames_with_clouds(), 100) << "the session should show clouds";
}

void size_changes(Game& game, Recorder& r) {
    r.frames(10);
    game.push_key(SDLK_SPACE, false);
    r.frame();
    r.play(1, 400);
    // Each change of size comes through the queue from the window, as a player's would.
    SDL_SetWindowSize(gWindow, 800, 600);
    r.frames(2);
    EXPECT_EQ(gWidth, 800);
    r.play(1, 420);
    r.crash(120);
    SDL_SetWindowSize(gWindow, 333, 211);
    r.frames(30);
    SDL_SetWindowSize(gWindow, 640, 1000);
    r.frames(30);
    r.flap();
    r.play(1, 300);
    SDL_SetWindowSize(gWindow, 1280, 720);
    r.frames(30);
}

// Desktop fullscreen: the face and the pipe gaps follow the fullscreen scale.
void fullscreen(Game& game, Recorder& r) {
    r.frames(5);
    game.push_key(SDLK_SPACE, false);
    r.frame();
    r.tap(SDLK_f);
    r.frames(5);
    EXPECT_TRUE(gFullscreen);
    r.play(2, 700);
    r.crash(120);
    r.flap();
    r.frames(30);
    r.tap(SDLK_f);
    r.frames(30);
}

// New games from the R key until the sky has turned both ways.
void day_night_flips(Game& game, Recorder& r) {
    (void)game;
    int flips = 0;
    for (int i = 0; i < 40 && flips < 4; i++) {
        const int before = currentTimeOfDay;
        r.tap(SDLK_r);
        r.frames(3);
        if (currentTimeOfDay != before) {
            flips++;
        }
    }
    EXPECT_GE(flips, 4) << "the sky should have turned both ways";
}

// A gamepad attached before start-up: its button is drawn into the intro's prompt.
void gamepad_intro(Game& game, Recorder& r) {
    (void)game;
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    r.frames(40);
    game.push_joy_button(true);
    game.push_joy_button(false);
    r.frames(40);
}

const std::vector<Session>& sessions() {
    static const std::vector<Session> all = {
        {"day", 7, TIME_DAY, {60, 400, 800}, whole_game, nullptr},
        {"night", 11, TIME_NIGHT, {60, 400, 800}, whole_game, nullptr},
        {"sizes", 23, -1, {}, size_changes, nullptr},
        {"fullscreen", 31, TIME_NIGHT, {}, fullscreen, nullptr},
        {"flips", 5, TIME_DAY, {}, day_night_flips, nullptr},
        {"gamepad",
         13,
         TIME_DAY,
         {30},
         gamepad_intro,
         [](testenv::ScratchDir&) {
             // Attached before start-up, as a pad that was plugged in when the game began.
             SDL_InitSubSystem(SDL_INIT_JOYSTICK);
             SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
         }},
    };
    return all;
}

// What the frames' pixels depend on besides the game: the libraries that draw, decode and set
// text, and the font file.
std::string versions_line() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* img = IMG_Linked_Version();
    const SDL_version* ttf = TTF_Linked_Version();
    int ftMajor = 0, ftMinor = 0, ftPatch = 0;
    TTF_GetFreeTypeVersion(&ftMajor, &ftMinor, &ftPatch);
    const std::string font = testenv::read_file("data/fonts/Minercraftory.ttf");
    std::uint64_t sum = 0xcbf29ce484222325ull;
    for (unsigned char c : font) {
        sum = (sum ^ c) * 0x100000001b3ull;
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "versions SDL %d.%d.%d, SDL_image %d.%d.%d, SDL_ttf %d.%d.%d, FreeType %d.%d.%d, "
                  "font %zu bytes fnv1a64 %016llx",
                  sdl.major, sdl.minor, sdl.patch, img->major, img->minor, img->patch, ttf->major,
                  ttf->minor, ttf->patch, ftMajor, ftMinor, ftPatch, font.size(),
                  static_cast<unsigned long long>(sum));
    return line;
}

std::string format_hashes(const std::vector<std::uint64_t>& hashes, int nextDraw) {
    std::ostringstream out;
    char line[64];
    for (size_t i = 0; i < hashes.size(); i++) {
        std::snprintf(line, sizeof line, "%zu %016llx\n", i,
                      static_cast<unsigned long long>(hashes[i]));
        out << line;
    }
    out << "next-draw " << nextDraw << "\n";
    return out.str();
}

void PrintTo(const Session& s, std::ostream* out) {
    *out << s.name;
}

class FrameHashes : public ::testing::TestWithParam<Session> {};

TEST_P(FrameHashes, EveryFrameAsRecorded) {
    const Session& s = GetParam();
    testenv::GameOptions options;
    options.seed = s.seed;
    options.timeOfDay = s.timeOfDay;
    options.prepare = s.prepare;
    std::vector<std::uint64_t> hashes;
    int nextDraw = 0;
    std::vector<std::string> glFailures;
    std::string versions;
    const char* dump = std::getenv("GUBBLETON_FRAMES_DUMP");
    const char* against = std::getenv("GUBBLETON_FRAMES_AGAINST");
    const char* streamDir = dump && *dump ? dump : against && *against ? against : nullptr;
    {
        Game game(options);
        ASSERT_TRUE(game.ok());
        versions = versions_line();
        std::unique_ptr<FrameStream> stream;
        if (streamDir) {
            stream.reset(new FrameStream(std::string(streamDir) + "/" + s.name + ".frames",
                                         streamDir == dump));
        }
        Recorder recorder(game, s.name, s.glFrames, stream.get());
        s.script(game, recorder);
        hashes = recorder.hashes();
        glFailures = recorder.gl_failures();
        nextDraw = rand();
        if (stream) {
            stream->report(s.name);
        }
    }
    if (SDL_NumJoysticks() > 0) {
        SDL_JoystickDetachVirtual(0);
    }
    for (const std::string& f : glFailures) {
        ADD_FAILURE() << f;
    }
    // Compared with another build's frames: this build's hashes may rightly differ.
    if (Recorder::gl_mode() || (streamDir && streamDir == against)) {
        return;
    }

    const std::string path = HASH_DIR + s.name + ".txt";
    const std::string got = versions + "\n" + format_hashes(hashes, nextDraw);
    if (env_set("GUBBLETON_RECORD_FRAMES")) {
        testenv::write_file(path, got);
        std::printf("recorded %zu frames of '%s' in %s\n", hashes.size(), s.name, path.c_str());
        return;
    }
    const std::string want = testenv::read_file(path);
    ASSERT_FALSE(want.empty()) << "no recorded hashes in " << path;
    const std::string recordedFor = want.substr(0, want.find('\n'));
    ASSERT_EQ(recordedFor.rfind("versions ", 0), 0u)
        << path << " does not name the versions its hashes hold for (this build: " << versions
        << ")";
    if (recordedFor != versions) {
        GTEST_SKIP() << path << " holds for " << recordedFor.substr(9) << "; this build has "
                     << versions.substr(9) << ": not compared (record anew on this one)";
    }
    if (got == want) {
        return;
    }
    // Name the first frame that differs, and how many do.
    std::istringstream a(got), b(want);
    std::string la, lb;
    int line = 0, differing = 0, first = -1;
    while (true) {
        bool ga = static_cast<bool>(std::getline(a, la));
        bool gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) {
            break;
        }
        if (!ga || !gb || la != lb) {
            differing++;
            if (first < 0) {
                first = line;
                ADD_FAILURE() << s.name << ": first difference at line " << line << ": got '"
                              << (ga ? la : "<end>") << "', recorded '" << (gb ? lb : "<end>")
                              << "'";
            }
        }
        line++;
    }
    ADD_FAILURE() << s.name << ": " << differing << " of " << line << " lines differ ("
                  << hashes.size() << " frames this run)";
}

INSTANTIATE_TEST_SUITE_P(Sessions, FrameHashes, ::testing::ValuesIn(sessions()),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
