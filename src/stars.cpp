// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "stars.h"

#include <algorithm>
#include <cstdlib>

#include "util.h"

namespace {
bool same_color(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The field takes one draw of the C library's generator per sky pixel: close to a million at
// 1280x720, where rand() itself, with the lock it takes on every call, costs several
// milliseconds. While the field is made, the draws are worked out here instead, from the
// generator's own state and by its own rule, and the state is handed back advanced exactly as
// that many calls of rand() would have left it, so every later draw is the same.
//
// That state is the GNU C library's: an additive generator over 31 words (the default state
// of srand), r[i] = r[i - 31] + r[i - 3] modulo 2^32, each draw giving r[i] >> 1. setstate()
// lends the live state array; its first word records where the generator stands. Anywhere
// else, or if the generator turns out to be some other one, every draw is a call of rand().
class Draws {
public:
    Draws() {
#ifdef __GLIBC__
        if (trusted == UNTRIED) {
            trusted = matches_rand() ? YES : NO;
        }
        if (trusted == YES) {
            borrow();
        }
#endif
    }
    ~Draws() {
        if (live) {
            give_back();
        }
    }
    Draws(const Draws&) = delete;
    Draws& operator=(const Draws&) = delete;

    int next() {
        if (!live) {
            return rand();
        }
        const Uint32 sum = static_cast<Uint32>(table[front]) + static_cast<Uint32>(table[rear]);
        table[front] = static_cast<Sint32>(sum);
        front = front + 1 == DEGREE ? 0 : front + 1;
        rear = rear + 1 == DEGREE ? 0 : rear + 1;
        return static_cast<int>(sum >> 1);
    }

private:
    static const int DEGREE = 31;     // words of state
    static const int SEPARATION = 3;  // from the older term to the newer one
    static const int TYPE = 3;        // the generator kind that srand's default state has
    static const int KINDS = 5;       // what the first word's position is counted in
    enum Trust { UNTRIED, YES, NO };
    static Trust trusted;
    // Somewhere for the library's generator to stand while the live state is worked on.
    static Sint32 parking[DEGREE + 1];

    bool borrow() {
        parking[0] = TYPE;
        live = reinterpret_cast<Sint32*>(setstate(reinterpret_cast<char*>(parking)));
        if (!live) {
            return false;
        }
        if (live[0] % KINDS != TYPE || live[0] / KINDS >= DEGREE) {
            setstate(reinterpret_cast<char*>(live));
            live = nullptr;
            return false;
        }
        table = live + 1;
        rear = live[0] / KINDS;
        front = (rear + SEPARATION) % DEGREE;
        return true;
    }

    void give_back() {
        live[0] = KINDS * rear + TYPE;
        setstate(reinterpret_cast<char*>(live));
        live = nullptr;
    }

    // Works out a few draws ahead on a copy, takes the same draws from rand(), and puts the
    // generator back where it stood.
    bool matches_rand() {
        if (!borrow()) {
            return false;
        }
        Sint32 saved[DEGREE + 1];
        std::copy(live, live + DEGREE + 1, saved);
        const int savedRear = rear;
        const int savedFront = front;
        int ahead[2 * DEGREE];
        for (int& v : ahead) {
            v = next();
        }
        std::copy(saved + 1, saved + DEGREE + 1, table);
        rear = savedRear;
        front = savedFront;
        give_back();
        bool same = true;
        for (int v : ahead) {
            same = rand() == v && same;
        }
        // Undo those draws.
        if (borrow()) {
            std::copy(saved + 1, saved + DEGREE + 1, table);
            rear = savedRear;
            front = savedFront;
            give_back();
        }
        return same;
    }

    Sint32* live = nullptr;  // the library's state array, first word included, while borrowed
    Sint32* table = nullptr;
    int rear = 0;
    int front = 0;
};

Draws::Trust Draws::trusted = Draws::UNTRIED;
Sint32 Draws::parking[DEGREE + 1] = {};

// One star's colour: nine in ten are white; the rest take one of the ten star colours, white
// included.
template <typename Draw>
SDL_Color star_color(Draw draw) {
    SDL_Color color = colors[COLOR_WHITE];
    if (draw() % 10 == 0) {
        color = colors[draw() % 10];
    }
    return color;
}
}  // namespace

Stars::Stars() {
    // Column by column, one draw per sky pixel: the field depends only on the random sequence.
    Draws draws;
    auto draw = [&draws] { return draws.next(); };
    for (int x = 0; x < gWidth; x++) {
        for (int y = 0; y < bHeight; y++) {
            if (draws.next() % 1000 == 0) {
                stars.push_back(StarStruct{x, y, star_color(draw)});
            }
        }
    }
}

Stars::~Stars() {
    stars.clear();
}

void Stars::add_star(int x, int y) {
    stars.push_back(StarStruct{x, y, star_color(rand)});
}

// Stars are solid points, so they are drawn without blending, and each run of stars of one
// colour in one call; runs keep the list's order, so a later star still covers an earlier one.
void Stars::render() {
    if (points.size() != stars.size()) {
        points.clear();
        for (const StarStruct& star : stars) {
            points.push_back(SDL_Point{star.x, star.y});
        }
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
    size_t first = 0;
    while (first < stars.size()) {
        const SDL_Color c = stars[first].color;
        size_t end = first + 1;
        while (end < stars.size() && same_color(stars[end].color, c)) {
            end++;
        }
        SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, 255);
        SDL_RenderDrawPoints(gRenderer, &points[first], static_cast<int>(end - first));
        first = end;
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
}
