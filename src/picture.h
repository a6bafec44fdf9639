// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Pictures read from the data folder: PNG files only, within the game's size limits, handed out
// in one 32-bit format with alpha, and kept decoded for the next new game.
#pragma once

#include <SDL.h>

// Decodes the PNG file at `path` into a new RGBA32 surface that the caller frees. Refused
// before anything is decoded: a path that is not a regular file (after links), content that is
// not PNG, and a picture larger than 8192 pixels on a side or 2^24 pixels in all. Null on
// failure, with the reason in SDL_GetError. Pictures already decoded are kept for the next load
// of the same, unchanged file.
SDL_Surface* load_image(const char* path);
// Lets go of every picture kept by load_image.
void forget_loaded_images();
// The bytes of pixels load_image keeps: never more than KEPT_IMAGE_BYTES. The game's own
// pictures take under 1 MiB; a picture larger than the bound is decoded afresh at each load.
const size_t KEPT_IMAGE_BYTES = 16u << 20;
size_t kept_image_bytes();

// Every pixel of a picture from load_image fully opaque: it may then be drawn without blending,
// to the same pixels.
bool picture_is_solid(const SDL_Surface* picture);
