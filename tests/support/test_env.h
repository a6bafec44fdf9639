// Shared test bed: headless SDL drivers, scratch working folders that hold the baked assets,
// a game brought up and shut down the way main() does it, and a way to run the real binary.
#pragma once

#include <SDL.h>

#include <string>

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

// The game brought up as main() does (init, then load_media) in a scratch folder, with the
// random generator seeded with `seed` right after init. The destructor runs close() when the
// game came up, then resets every global.
class Game {
public:
    explicit Game(unsigned seed = 1, int timeOfDay = -1);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ok() const { return started; }
    // One pass of the frame loop.
    void frame();
    void frames(int n);
    // Events go through SDL's own queue, as the player's would.
    void push_key(SDL_Keycode key, bool down);
    void tap_key(SDL_Keycode key);  // press and release, handled in one frame
    void push_mouse(bool down, Uint8 button = SDL_BUTTON_LEFT);
    void push_resize(int w, int h);
    ScratchDir& dir() { return scratch; }

private:
    ScratchDir scratch;
    bool started = false;
};

// Runs a shell command, returns its standard output; *status gets the exit status.
std::string run_command(const std::string& command, int* status);

// Reads and writes whole files as bytes.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A settable millisecond clock for Timer.
extern Uint32 fakeNow;
Uint32 fake_clock();

}  // namespace testenv
