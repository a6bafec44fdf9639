// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Shared test bed: headless SDL drivers, scratch working folders that hold the baked assets,
// a game brought up and shut down the way main() does it, and a way to run the real binary.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <string>
#include <vector>

namespace testenv {

// SDL's dummy video and audio drivers with the software renderer, unless the caller's
// environment already chose others. Runs automatically before any test starts.
void use_headless_drivers();

// Puts every global of the game back to its value at program start.
void reset_globals();

// A fresh folder under /tmp that becomes the working directory for the object's lifetime.
// With assets, it holds data/ whose gfx, sfx, music and fonts folders are copies of the baked
// ones (so a test may damage them freely); data/gb.dat is not there.
class ScratchDir {
public:
    explicit ScratchDir(bool withAssets = true);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& relative) const { return dir + "/" + relative; }

private:
    std::string dir;
    std::string oldCwd;
};

// How a Game comes up.
struct GameOptions {
    unsigned seed = 1;
    int timeOfDay = -1;     // TIME_DAY or TIME_NIGHT forced after init; -1 draws it from the seed
    bool mute = false;      // as if started with "-m"
    bool limitFps = false;  // as if started with "-l"
    bool joystick = false;  // a (virtual) gamepad is attached before start-up
    // Runs in the scratch folder before start-up: plant a best-score file, remove an asset...
    std::function<void(ScratchDir&)> prepare;
};

// The game brought up as main() does (init, then load_media) in a scratch folder, with the
// random generator seeded with `seed` right after init and day or night drawn from it (unless
// forced), so one seed gives one game. The destructor runs close() when the
// game came up, then resets every global.
class Game {
public:
    explicit Game(unsigned seed = 1, int timeOfDay = -1);
    explicit Game(const GameOptions& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ok() const { return started; }
    // One pass of the frame loop, as main() runs it, except that the frame limiter's sleep is
    // only recorded (in `sleeps`): games in the test bed run as fast as the machine draws.
    void frame();
    void frames(int n);
    // Events go through SDL's own queue, as the player's would.
    void push_key(SDL_Keycode key, bool down);
    void tap_key(SDL_Keycode key);  // press and release, handled in one frame
    void push_mouse(bool down, Uint8 button = SDL_BUTTON_LEFT);
    void push_resize(int w, int h);
    void push_joy_button(bool down, Uint8 button = 0);
    void push_quit();  // the window's close button
    // The two halves of one pass, to look at the state between the events and the update:
    // poll_events() drains the queue, finish_frame() updates, draws and presents.
    void poll_events();
    void finish_frame();
    // Runs close() now, once, so that a test can look at what it leaves behind (the best-score
    // file); the destructor then only resets the globals.
    void shut_down();
    ScratchDir& dir() { return scratch; }

private:
    ScratchDir scratch;
    bool started = false;
};

// The sleeps the frame limiter asked for in Game::frame() since the Game was made.
struct SleepLog {
    int requests = 0;
    Uint64 totalMs = 0;
};
extern SleepLog sleeps;
// The test bed's frame delay: records the request in `sleeps` and returns at once.
void record_sleep(Uint32 ms);

// Attaches a virtual gamepad (SDL's joystick subsystem must be up); returns its device index, or
// -1 (SDL_GetError says why). detach_joystick() removes it again.
int attach_joystick();
bool detach_joystick(int deviceIndex);

// Stops the mixer's output so that every sound started from now on stays playing until it is
// halted: plays can then be counted by channel, whatever the speed of the test machine.
// Returns false when no open audio device was found.
bool hold_sounds();
// How many mixer channels are playing this chunk.
int count_playing(const Mix_Chunk* chunk);

// Runs a shell command, returns its standard output; *status gets the exit status.
std::string run_command(const std::string& command, int* status);

// Reads and writes whole files as bytes.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// SDL video and SDL_image with one hidden w x h window and its renderer in gWindow and
// gRenderer, blending on as the game has it. False when a step fails (SDL_GetError says why).
bool open_video(int w, int h);
// Destroys the renderer and the window and quits SDL_image and SDL; safe when nothing is open.
void close_video();

// A picture of the data folder as 32-bit RGBA (red in the first byte), to compare against
// pixels read back from the renderer in the same format.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const char* path);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const { return surface->w; }
    int height() const { return surface->h; }
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    }
};

// The renderer's current target read back as RGBA bytes (red in the first byte).
struct Frame {
    int w = 0;
    int h = 0;
    std::vector<Uint8> bytes;
    bool read();
    const Uint8* at(int x, int y) const { return &bytes[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline bool same_rgb(const Uint8* a, const Uint8* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A settable millisecond clock for Timer.
extern Uint32 fakeNow;
Uint32 fake_clock();

}  // namespace testenv
