// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The game's whole shared state: every global and every named constant lives here, and no
// other header declares a global. Everything runs on the main thread, so nothing needs a lock.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

class Texture;
class Face;
class Pipes;
class Ground;
class Hud;
class Menu;
class Files;
class Clouds;
class Buildings;
class Bushes;
class Stars;

// Named constants.
const int DEFAULT_SCREEN_WIDTH = 1280;  // window width at start, pixels
const int DEFAULT_SCREEN_HEIGHT = 720;  // window height at start, pixels
const int DEFAULT_FPS = 60;             // nominal frame rate of the "-l" limiter
const int DEFAULT_TPF = 16;             // milliseconds per frame at the nominal rate
const int MAX_VSYNC_HZ = 65;       // fastest display refresh, Hz, whose vsync alone holds the pace
const int GRAVITY = 1;             // falling speed gained per gravity step; a killed face's speed
const int DEFAULT_MOVE_SPEED = 4;  // pixels per update the world scrolls while the face lives

enum { SCREEN_MAIN = 0, SCREEN_INTRO = 1 };
enum { TIME_DAY = 0, TIME_NIGHT = 1 };

// Palette indices; the first ten are the star colours and must keep this order.
enum {
    COLOR_WHITE = 0,
    COLOR_RED,
    COLOR_GREEN,
    COLOR_BLUE,
    COLOR_YELLOW,
    COLOR_MAGENTA,
    COLOR_CYAN,
    COLOR_ORANGE,
    COLOR_ROSE,
    COLOR_CHARTREUSE,
    COLOR_GROUND_DAY,
    COLOR_SKY_DAY,
    COLOR_SKY_NIGHT,
    COLOR_GROUND_NIGHT,
    COLOR_BLACK,
    COLOR_COUNT
};

// Settings and geometry. Each comment says what the variable is, then who writes it.
// drawing area width, pixels; written by events() on a window size change
extern int gWidth;
// drawing area height, pixels; written by events() on a window size change
extern int gHeight;
// ground line y (gHeight - gHeight / 5), above it is sky; written by events() with gHeight
extern int bHeight;
// face size divisor and pipe gap base, 4 windowed and 3 fullscreen; written by toggle_fullscreen()
extern int gScale;
// frame budget of the loop when the budget holds the pace, milliseconds; nothing writes it
extern Uint32 gTPF;
// pixels per update the world scrolls; Face::kill() sets 0, reset() puts DEFAULT_MOVE_SPEED back
extern int gMoveSpeed;
// SCREEN_INTRO until the first start, then SCREEN_MAIN for good; written by events_intro()
extern int currentScreen;
// TIME_DAY or TIME_NIGHT; drawn by init(), flipped one time in four by change_time() in reset()
extern int currentTimeOfDay;
// best score; Files::read_score() loads it, Hud::score() and Hud::set_score() raise it
extern int gHighScore;
// format of the first image loaded, used for render targets; written once by
// Texture::create_texture_from_file()
extern Uint32 gPixelFormat;
// shown by "-v"; a constant
extern const char* const VERSION;

// Switches.
// sound effects audible (channel volume 128 rather than 0); init() clears it for "-m",
// toggle_sounds() flips it
extern bool gPlaySounds;
// music audible (music volume 128 rather than 0); init() clears it for "-m", toggle_music()
// flips it
extern bool gPlayMusic;
// "-l": the renderer is made without vsync and the loop sleeps out each gTPF budget; set by
// check_args()
extern bool gLimitFPS;
// the loop sleeps out each gTPF budget although "-l" was not given, because vsync alone does not
// hold the pace; set by init_window_stuff() when the renderer cannot wait for vsync, and by
// FrameLimiter::presented() on a display faster than MAX_VSYNC_HZ or when presents come back
// faster than the display refreshes
extern bool gCapFrames;
// "-m": start silent; set by check_args(), read once by init()
extern bool gMute;
// the loop ends after the current pass; set by events() on a quit request and by reset() when the
// objects cannot be made again
extern bool gQuit;
// the window is in desktop fullscreen; written by toggle_fullscreen()
extern bool gFullscreen;

// SDL handles; made at start-up by the function named, released by close().
extern SDL_Window* gWindow;      // the game's only window; init_window_stuff()
extern SDL_Renderer* gRenderer;  // every drawing call goes through it; init_window_stuff()
extern SDL_Joystick* gPad1;      // joystick 0 if one was attached at start-up; init_sdl()

// Fonts, sounds and music; made once by load_media(), released by close().
extern TTF_Font* gFont;         // game font at 64 points; load_fonts()
extern TTF_Font* gFontSmall;    // at 32 points; load_fonts()
extern TTF_Font* gFontTiny;     // at 24 points; load_fonts()
extern Mix_Chunk* gFaceKilled;  // death sound; load_sounds()
extern Mix_Chunk* gFlap;        // flap sound; load_sounds()
extern Mix_Chunk* gScore;       // pipe pair passed; load_sounds()
extern Mix_Music* gMusic;       // the looping tune; load_music()

// Intro textures; made once by load_media(), released by close().
extern Texture* gAButton;          // the gamepad button drawn into the prompt; load_gfx()
extern Texture* gIntroText;        // the start prompt, white; load_text()
extern Texture* gIntroTextShadow;  // the same prompt, black; load_text()
extern Texture* gCreditsText1;     // the three credits lines; load_text()
extern Texture* gCreditsText2;
extern Texture* gCreditsText3;

// Game objects, each owned through its pointer and null while it does not exist. load_objects()
// makes them (at start-up and in every reset()), kill_objects() destroys them.
extern Face* gFace;
extern Pipes* gPipes;
extern Ground* gGround;
extern Hud* gHud;
extern Menu* gMenu;
extern Files* gFiles;  // load_files() makes it, close() destroys it; not part of the reset cycle
extern Clouds* gClouds;
extern Buildings* gBuildings;
extern Bushes* gBushes;
extern Stars* gStars;  // exists only at night: load_stars() makes it only then

// The palette; all zero until init_colors() fills it once at start-up.
extern SDL_Color colors[COLOR_COUNT];

// Deletes an owned object when there is one and leaves the pointer null, so that releasing twice
// is harmless. Every owner releases what it made through this.
template <typename T>
void delete_owned(T*& object) {
    if (object) {
        delete object;
        object = nullptr;
    }
}
