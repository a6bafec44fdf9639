// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Opening the files of data/ with the checks that keep a hostile file from hanging the game or
// exhausting the machine: only regular files are opened at all, sound effects must be short
// Ogg Vorbis, and a font must draw labels of a sensible size.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

// Opens an asset for reading, refusing anything but a regular file (after links): a pipe
// would hold start-up until someone writes to it, and a device such as /dev/zero never ends.
// The open itself does not wait for a pipe's writer. Gives the file, described in `st`, or -1
// with the reason in SDL_GetError.
int open_regular_file(const char* path, struct stat* st);
// The same as an SDL stream, which closes the file with it; null on failure. `st`, when given,
// describes the file opened.
SDL_RWops* open_regular_stream(const char* path, struct stat* st = nullptr);

// A sound effect, read once into memory and checked there before the mixer decodes it: at
// most 16 MB of Ogg Vorbis that lasts, and can decode to, at most a minute. Null on failure,
// with the reason in SDL_GetError.
Mix_Chunk* load_checked_chunk(const char* path);
// The font at this point size, refused when its lines or glyphs are larger than any label
// needs. Null on failure, with the reason in SDL_GetError.
TTF_Font* open_checked_font(const char* path, int size);
