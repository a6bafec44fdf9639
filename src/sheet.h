// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Picture sheets: one image holding several pictures (cells) stacked in one column, and the rows
// of pictures the scenery lays out from them.
#pragma once

#include <SDL.h>

#include <vector>

#include "texture.h"
#include "util.h"

// Makes `sheet` a new Texture loaded from `path` (no colliders). On failure prints `failure` and
// returns false; the Texture stays in `sheet` for its owner to free.
bool load_sheet(Texture*& sheet, const char* path, const char* failure);
// The sheet of the current time of day out of a day and a night sheet; null for any other time.
Texture* sheet_for_time(Texture* const sheets[2]);
// `count` cells of w x h stacked from the top of a sheet.
void stack_cells(SDL_Rect* cells, int count, int w, int h);
// Lays a row of w x h pictures edge to edge on the ground line, from the window's left edge to
// one picture past its right edge: add(x, y) for each, left to right.
template <typename Add>
void lay_row_on_ground(int w, int h, Add add) {
    const int count = gWidth / w + 1;
    for (int i = 0; i < count; i++) {
        add(w * i, bHeight - h);
    }
}
// Draws each record's cell of `sheet` at the record's rectangle, in list order.
template <typename Record>
void render_cells(Texture* sheet, std::vector<Record>& records) {
    for (Record& r : records) {
        sheet->render(r.x, r.y, r.w, r.h, &r.clip);
    }
}
