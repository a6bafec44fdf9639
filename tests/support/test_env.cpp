#include "test_env.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "close.h"
#include "init.h"
#include "load.h"
#include "timer.h"
#include "update.h"
#include "util.h"

namespace testenv {

void use_headless_drivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

namespace {
struct HeadlessAtStart {
    HeadlessAtStart() { use_headless_drivers(); }
} headlessAtStart;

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
    gMute = false;
    gQuit = false;
    gFullscreen = false;
    for (SDL_Color& c : colors) {
        c = SDL_Color{0, 0, 0, 0};
    }
}

ScratchDir::ScratchDir(bool withAssets) {
    char buf[] = "/tmp/gubbleton-test-XXXXXX";
    if (!mkdtemp(buf)) {
        perror("mkdtemp");
        std::abort();
    }
    dir = buf;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) {
        oldCwd = cwd;
    }
    if (withAssets) {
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
    if (chdir(dir.c_str()) != 0) {
        perror("chdir");
        std::abort();
    }
}

ScratchDir::~ScratchDir() {
    if (!oldCwd.empty() && chdir(oldCwd.c_str()) != 0) {
        perror("chdir");
    }
    // Undo any permission a test took away so that the folder can go.
    std::string cmd = "chmod -R u+rwx " + shell_quote(dir) + " 2>/dev/null; rm -rf " +
                      shell_quote(dir);
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
}

Game::Game(unsigned seed, int timeOfDay) {
    reset_globals();
    if (!init()) {
        return;
    }
    srand(seed);
    if (timeOfDay >= 0) {
        currentTimeOfDay = timeOfDay;
    }
    // The dummy driver has no grab; keep the pointer free for the test machine all the same.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!load_media()) {
        return;
    }
    started = true;
}

Game::~Game() {
    if (started) {
        close();
    } else {
        kill_objects();
    }
    reset_globals();
}

void Game::frame() {
    static Timer timer;
    static SDL_Event e;
    run_frame(timer, e);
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
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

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

std::string run_command(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Uint32 fakeNow = 0;
Uint32 fake_clock() { return fakeNow; }

}  // namespace testenv
