// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "util.h"

int gWidth = DEFAULT_SCREEN_WIDTH;
int gHeight = DEFAULT_SCREEN_HEIGHT;
// Starts where events() would put it for the default height: 720 - 720 / 5 = 720 - 144 = 576, so
// the lowest fifth of the window is ground.
int bHeight = DEFAULT_SCREEN_HEIGHT - DEFAULT_SCREEN_HEIGHT / 5;
// Starts at 4, the windowed value, to match gFullscreen starting false.
int gScale = 4;
Uint32 gTPF = DEFAULT_TPF;
int gMoveSpeed = DEFAULT_MOVE_SPEED;
int currentScreen = SCREEN_INTRO;
int currentTimeOfDay = TIME_DAY;
int gHighScore = 0;
// Zero is SDL_PIXELFORMAT_UNKNOWN, which it stays until the first image is loaded.
Uint32 gPixelFormat = 0;
const char* const VERSION = "1.0";

bool gPlaySounds = true;
bool gPlayMusic = true;
bool gLimitFPS = false;
bool gCapFrames = false;
bool gMute = false;
bool gQuit = false;
bool gFullscreen = false;

SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Joystick* gPad1 = nullptr;

TTF_Font* gFont = nullptr;
TTF_Font* gFontSmall = nullptr;
TTF_Font* gFontTiny = nullptr;
Mix_Chunk* gFaceKilled = nullptr;
Mix_Chunk* gFlap = nullptr;
Mix_Chunk* gScore = nullptr;
Mix_Music* gMusic = nullptr;

Texture* gAButton = nullptr;
Texture* gIntroText = nullptr;
Texture* gIntroTextShadow = nullptr;
Texture* gCreditsText1 = nullptr;
Texture* gCreditsText2 = nullptr;
Texture* gCreditsText3 = nullptr;

Face* gFace = nullptr;
Pipes* gPipes = nullptr;
Ground* gGround = nullptr;
Hud* gHud = nullptr;
Menu* gMenu = nullptr;
Files* gFiles = nullptr;
Clouds* gClouds = nullptr;
Buildings* gBuildings = nullptr;
Bushes* gBushes = nullptr;
Stars* gStars = nullptr;

// Sized by COLOR_COUNT, so an entry added to the enum before COLOR_COUNT gets its slot here
// without any other change.
SDL_Color colors[COLOR_COUNT] = {};
