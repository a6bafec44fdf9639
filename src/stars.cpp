#include "stars.h"

#include <cstdlib>

#include "util.h"

Stars::Stars() {
    // Column by column, one draw per sky pixel: the field depends only on the random sequence.
    for (int x = 0; x < gWidth; x++) {
        for (int y = 0; y < bHeight; y++) {
            if (rand() % 1000 == 0) {
                add_star(x, y);
            }
        }
    }
}

Stars::~Stars() {
    stars.clear();
}

void Stars::add_star(int x, int y) {
    // Nine in ten are white; the rest take one of the ten star colours, white included.
    SDL_Color color = colors[COLOR_WHITE];
    if (rand() % 10 == 0) {
        color = colors[rand() % 10];
    }
    stars.push_back(StarStruct{x, y, color});
}

void Stars::render() {
    for (const StarStruct& star : stars) {
        SDL_SetRenderDrawColor(gRenderer, star.color.r, star.color.g, star.color.b, 255);
        SDL_RenderDrawPoint(gRenderer, star.x, star.y);
    }
}
