// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// message-box: shows the text on its standard input in a message box titled with the game's name.
// The launcher runs it when a start from a desktop menu fails, since standard output then goes
// nowhere a player looks. It prints nothing; its exit status says whether a box was shown.
#include <SDL.h>

namespace {

// A failure chain is a few short lines. Of anything longer only the end is shown, which holds
// the line that says what failed, so the box always fits on the screen.
const int MAX_LINES = 20;

}  // namespace

int main(int, char**) {
    size_t size = 0;
    // SDL reads the whole input and ends it with a zero byte.
    char* text = static_cast<char*>(SDL_LoadFile_RW(SDL_RWFromFP(stdin, SDL_FALSE), &size, 1));
    const char* shown = "The game could not start.";
    if (text) {
        while (size > 0 && text[size - 1] == '\n') {
            text[--size] = '\0';
        }
        int lines = 0;
        size_t start = 0;
        for (size_t i = size; i > 0; i--) {
            if (text[i - 1] == '\n' && ++lines == MAX_LINES) {
                start = i;
                break;
            }
        }
        if (text[start] != '\0') {
            shown = text + start;
        }
    }
    // Works without SDL_Init: the box opens its own connection to the display.
    int result = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Gubbleton", shown, nullptr);
    if (text) {
        SDL_free(text);
        text = nullptr;
    }
    return result == 0 ? 0 : 1;
}
