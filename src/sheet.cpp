// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "sheet.h"

#include <cstdio>

bool load_sheet(Texture*& sheet, const char* path, const char* failure) {
    // Freeing the old sheet first lets a reload into the same pointer replace it rather than leak
    // it.
    delete_owned(sheet);
    sheet = new Texture();
    if (!sheet->create_texture_from_file(path, false)) {
        puts(failure);
        return false;
    }
    return true;
}

Texture* sheet_for_time(Texture* const sheets[2]) {
    if (currentTimeOfDay != TIME_DAY && currentTimeOfDay != TIME_NIGHT) {
        return nullptr;
    }
    // The time itself is the index, so the check above keeps other values from reading past the
    // two sheets.
    return sheets[currentTimeOfDay];
}

void stack_cells(SDL_Rect* cells, int count, int w, int h) {
    for (int i = 0; i < count; i++) {
        // For example, h = 8 puts cells at y = 0, 8, 16.
        cells[i] = SDL_Rect{0, h * i, w, h};
    }
}
