// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "test_env.h"

#include <SDL_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "close.h"
#include "events.h"
#include "init.h"
#include "load.h"
#include "render.h"
#include "timer.h"
#include "update.h"
#include "util.h"

namespace testenv {

void use_headless_drivers() {
    // Setting each variable with overwrite 0 keeps a driver that the caller's environment already
    // chose. The dummy video driver with the software renderer lets a window and renderer be made
    // with no display attached.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

namespace {
// A namespace-scope object whose constructor runs during static initialization, so the drivers are
// chosen before any test body reaches SDL_Init.
struct HeadlessAtStart {
    HeadlessAtStart() { use_headless_drivers(); }
} headlessAtStart;

// Quotes a string for sh: each single quote inside becomes '\'' (close, escaped quote, reopen), so
// it's gives 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
}  // namespace

void reset_globals() {
    gWidth = DEFAULT_SCREEN_WIDTH;
    gHeight = DEFAULT_SCREEN_HEIGHT;
    // Integer division: a default height of 500 would give 500 - 100 = 400.
    bHeight = DEFAULT_SCREEN_HEIGHT - DEFAULT_SCREEN_HEIGHT / 5;
    gScale = 4;
    gTPF = DEFAULT_TPF;
    gMoveSpeed = DEFAULT_MOVE_SPEED;
    currentScreen = SCREEN_INTRO;
    currentTimeOfDay = TIME_DAY;
    gHighScore = 0;
    gPixelFormat = 0;
    gPlaySounds = true;
    gPlayMusic = true;
    gLimitFPS = false;
    gCapFrames = false;
    gMute = false;
    gQuit = false;
    gFullscreen = false;
    // Every entry of colors goes back to transparent black.
    for (SDL_Color& c : colors) {
        c = SDL_Color{0, 0, 0, 0};
    }
}

ScratchDir::ScratchDir(bool withAssets) {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char buf[] = "/tmp/gubbleton-test-XXXXXX";
    if (!mkdtemp(buf)) {
        perror("mkdtemp");
        std::abort();
    }
    dir = buf;
    char cwd[4096];
    // If getcwd fails, oldCwd stays empty and the destructor does not change folder back.
    if (getcwd(cwd, sizeof cwd)) {
        oldCwd = cwd;
    }
    if (withAssets) {
        // One shell command makes data/ and copies the four asset folders into it. Each path is
        // quoted, so spaces or quotes in the paths survive.
        std::string cmd = "mkdir -p " + shell_quote(dir + "/data") + " && cp -r";
        for (const char* sub : {"gfx", "sfx", "music", "fonts"}) {
            cmd += " " + shell_quote(std::string(GUBBLETON_DATA_DIR) + "/" + sub);
        }
        cmd += " " + shell_quote(dir + "/data/");
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "could not copy the assets: %s\n", cmd.c_str());
            std::abort();
        }
    }
    // Aborting rather than going on, because the game and the tests open relative paths such as
    // data/gb.dat that must resolve inside this folder.
    if (chdir(dir.c_str()) != 0) {
        perror("chdir");
        std::abort();
    }
}

ScratchDir::~ScratchDir() {
    // Leaves the folder before it is deleted.
    if (!oldCwd.empty() && chdir(oldCwd.c_str()) != 0) {
        perror("chdir");
    }
    // Undo any permission a test took away so that the folder can go.
    std::string cmd =
        "chmod -R u+rwx " + shell_quote(dir) + " 2>/dev/null; rm -rf " + shell_quote(dir);
    // A failed removal is only reported, since this runs in a destructor.
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
}

namespace {
// Shared by every Game in the process; the Game constructor replaces frameLimiter so that each
// game starts with a fresh one.
Timer frameTimer;
FrameLimiter frameLimiter(record_sleep);
SDL_Event frameEvent;

GameOptions options_for(unsigned seed, int timeOfDay) {
    GameOptions options;
    options.seed = seed;
    options.timeOfDay = timeOfDay;
    return options;
}
}  // namespace

SleepLog sleeps;

// Only counts the request; it never sleeps.
void record_sleep(Uint32 ms) {
    sleeps.requests++;
    sleeps.totalMs += ms;
}

int attach_joystick() {
    // A virtual game controller with 2 axes, 4 buttons and no hats. It returns the device index,
    // or -1.
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
}

bool detach_joystick(int deviceIndex) {
    return SDL_JoystickDetachVirtual(deviceIndex) == 0;
}

Game::Game(unsigned seed, int timeOfDay) : Game(options_for(seed, timeOfDay)) {}

// scratch is a member, so the working folder is already the scratch folder here. prepare runs
// before init, so start-up sees whatever it planted or removed.
Game::Game(const GameOptions& options) {
    reset_globals();
    frameLimiter = FrameLimiter(record_sleep);
    sleeps = SleepLog();
    if (options.prepare) {
        options.prepare(scratch);
    }
    gMute = options.mute;
    gLimitFPS = options.limitFps;
    if (options.joystick) {
        // Plugged in before start-up, so that start-up finds it as it would a real one.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0 || attach_joystick() < 0) {
            std::fprintf(stderr, "no virtual joystick: %s\n", SDL_GetError());
            // Returning early leaves started false, so ok() reports the failure and shut_down
            // takes the kill_objects path.
            return;
        }
    }
    // A failed init or load_media also leaves started false.
    if (!init()) {
        return;
    }
    srand(options.seed);
    // init drew day or night from the clock's seed; draw again from this one, as init does
    // right after seeding, so that the same seed always gives the same game.
    currentTimeOfDay = options.timeOfDay >= 0 ? options.timeOfDay : rand() % 2;
    // The dummy driver has no grab; keep the pointer free for the test machine all the same.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!load_media()) {
        return;
    }
    started = true;
}

Game::~Game() {
    shut_down();
    reset_globals();
}

void Game::shut_down() {
    // close() runs at most once: it sets started to false, so the destructor's later call goes to
    // kill_objects instead.
    if (started) {
        // The music volume outlives the mixer within one process; leave it as a new process
        // would find it.
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        close();
        started = false;
    } else {
        kill_objects();
    }
}

void Game::frame() {
    // Uses the process-wide timer, limiter and event, so frames of one Game share their state.
    run_frame(frameTimer, frameLimiter, frameEvent);
}

void Game::poll_events() {
    events(frameEvent);
}

void Game::finish_frame() {
    update();
    render();
    SDL_RenderPresent(gRenderer);
}

void Game::frames(int n) {
    for (int i = 0; i < n; i++) {
        frame();
    }
}

void Game::push_key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The scancode is derived from the keycode, so a handler reading either field sees the same
    // key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// Both events are queued before the next poll, so one frame drains them together.
void Game::tap_key(SDL_Keycode key) {
    push_key(key, true);
    push_key(key, false);
}

void Game::push_mouse(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Game::push_resize(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
}

void Game::push_joy_button(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    // The event names joystick instance 0.
    e.jbutton.which = 0;
    e.jbutton.button = button;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Game::push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool hold_sounds() {
    // The mixer opens one device of its own; SDL numbers opened output devices from 2 (1 is
    // the legacy SDL_OpenAudio one), so a short scan finds it.
    bool found = false;
    // Checks device ids 1 to 16 and pauses every one that is playing; the result says whether any
    // was.
    for (SDL_AudioDeviceID id = 1; id <= 16; id++) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
            SDL_PauseAudioDevice(id, 1);
            found = true;
        }
    }
    return found;
}

int count_playing(const Mix_Chunk* chunk) {
    int n = 0;
    // A count of -1 only queries the number of channels and changes nothing.
    const int channels = Mix_AllocateChannels(-1);
    for (int i = 0; i < channels; i++) {
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) {
            n++;
        }
    }
    return n;
}

std::string run_command(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    // All of standard output is read before pclose, so the child is never left blocked on a full
    // pipe.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    // A command ended by a signal, rather than by exiting, gives status -1.
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string read_file(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    // Truncation means the bytes replace any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool open_video(int w, int h) {
    // IMG_Init returns the flags it managed to start, so only the PNG bit is checked.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        return false;
    }
    gWindow = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    // No renderer is attempted when the window could not be made.
    gRenderer = gWindow ? SDL_CreateRenderer(gWindow, -1, 0) : nullptr;
    if (!gRenderer) {
        return false;
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
    return true;
}

void close_video() {
    if (gRenderer) {
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    // Called even when the window or renderer was never made.
    IMG_Quit();
    SDL_Quit();
}

Picture::Picture(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded) {
        // Converting to ABGR8888 gives 4 bytes per pixel with red first on a little-endian host,
        // the layout that at() assumes. If loading fails, surface stays null, and width(),
        // height() and at() must not be called.
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
}

Picture::~Picture() {
    SDL_FreeSurface(surface);
}

bool Frame::read() {
    if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0) {
        return false;
    }
    // The buffer is w * h * 4 bytes with a pitch of w * 4, so 640 x 480 gives 1,228,800 bytes.
    bytes.assign(static_cast<size_t>(w) * h * 4, 0);
    return SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, bytes.data(),
                                w * 4) == 0;
}

// Tests set fakeNow directly; a Timer built on fake_clock sees only what they set.
Uint32 fakeNow = 0;
Uint32 fake_clock() {
    return fakeNow;
}

}  // namespace testenv
