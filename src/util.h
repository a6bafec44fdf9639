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

// Settings and geometry.
extern int gWidth;                 // drawing area width, pixels; set on window size changes
extern int gHeight;                // drawing area height, pixels; set on window size changes
extern int bHeight;                // ground line y (gHeight - gHeight / 5); above it is sky
extern int gScale;                 // face size divisor, pipe gap base: 4 windowed, 3 fullscreen
extern Uint32 gTPF;                // frame budget of the "-l" limiter, milliseconds
extern int gMoveSpeed;             // pixels per update the world scrolls; 0 while the face is dead
extern int currentScreen;          // SCREEN_INTRO until the first start, then SCREEN_MAIN for good
extern int currentTimeOfDay;       // TIME_DAY or TIME_NIGHT; drawn at start, may flip at a reset
extern int gHighScore;             // best score: from and to the best-score file; the Hud raises it
extern Uint32 gPixelFormat;        // format of the first image loaded; used for render targets
extern const char* const VERSION;  // shown by "-v"

// Switches.
extern bool gPlaySounds;  // sound effects audible (channel volume 128 rather than 0)
extern bool gPlayMusic;   // music audible (music volume 128 rather than 0)
extern bool gLimitFPS;    // "-l": no vsync, the loop sleeps out each gTPF budget
extern bool gMute;        // "-m": start silent; read once at start-up
extern bool gQuit;        // set by a quit request; the loop ends after the current pass
extern bool gFullscreen;  // the window is in desktop fullscreen

// SDL handles.
extern SDL_Window* gWindow;      // the game's only window
extern SDL_Renderer* gRenderer;  // every drawing call goes through it
extern SDL_Joystick* gPad1;      // joystick 0 when one was attached at start-up, else null

// Fonts, sounds and music; loaded once, released by close().
extern TTF_Font* gFont;         // game font at 64 points
extern TTF_Font* gFontSmall;    // at 32 points
extern TTF_Font* gFontTiny;     // at 24 points
extern Mix_Chunk* gFaceKilled;  // death sound
extern Mix_Chunk* gFlap;        // flap sound
extern Mix_Chunk* gScore;       // pipe pair passed
extern Mix_Music* gMusic;       // the looping tune

// Intro textures; made once at loading, released by close().
extern Texture* gAButton;
extern Texture* gIntroText;
extern Texture* gIntroTextShadow;
extern Texture* gCreditsText1;
extern Texture* gCreditsText2;
extern Texture* gCreditsText3;

// Game objects, each owned through its pointer; null while it does not exist.
extern Face* gFace;
extern Pipes* gPipes;
extern Ground* gGround;
extern Hud* gHud;
extern Menu* gMenu;
extern Files* gFiles;  // lives from loading until close(); not part of the reset cycle
extern Clouds* gClouds;
extern Buildings* gBuildings;
extern Bushes* gBushes;
extern Stars* gStars;  // exists only at night

// The palette; all zero until init_colors() fills it at start-up.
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
