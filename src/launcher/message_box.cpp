// message-box: shows the text on its standard input in a message box titled with the game's name.
// The launcher runs it when a start from a desktop menu fails, since standard output then goes
// nowhere a player looks. It prints nothing; its exit status says whether a box was shown.
#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// A failure chain is a few lines; anything above this many is cut from the front, so the box
// stays on the screen and still ends with the line that says what failed.
const int MAX_LINES = 20;

std::string last_lines(const std::string& text, int count) {
    size_t start = text.size();
    for (int n = 0; n < count && start > 0; n++) {
        size_t newline = text.rfind('\n', start - 1);
        if (newline == std::string::npos) {
            return text;
        }
        start = newline;
    }
    return start == 0 ? text : "...\n" + text.substr(start + 1);
}

}  // namespace

int main(int, char**) {
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, got);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (text.empty()) {
        text = "The game could not start.";
    }
    text = last_lines(text, MAX_LINES);
    // Works without SDL_Init: the box opens its own connection to the display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Gubbleton", text.c_str(), nullptr) == 0
               ? 0
               : 1;
}
