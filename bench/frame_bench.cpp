// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game's frame, headless on the software renderer: one frame of play (update, draw and
// present) and its parts, by day and by night, at four window sizes; a new game's set-up (what a
// reset or a size change re-makes) by day and by night; and start-up to the first present.
//
// Every run plays the same seeded game: the face is steered by the autopilot of the scenario
// tests, so pipes, clouds and the score move as in a real game.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "close.h"
#include "events.h"
#include "face.h"
#include "hud.h"
#include "init.h"
#include "load.h"
#include "render.h"
#include "reset.h"
#include "scenario_support.h"
#include "test_env.h"
#include "update.h"
#include "util.h"

namespace {

using testenv::Game;

const int SIZES[][2] = {{640, 360}, {1280, 720}, {1920, 1080}, {3840, 2160}};

// A game in play at the size of `sizeIndex` and the given time of day, with pipes on screen.
class PlayingGame {
public:
    PlayingGame(int timeOfDay, int sizeIndex) : game(seed_for(timeOfDay), timeOfDay) {
        if (!game.ok()) {
            return;
        }
        SDL_SetWindowSize(gWindow, SIZES[sizeIndex][0], SIZES[sizeIndex][1]);
        game.frame();
        // The size change re-made the scenery; keep the time of day asked for.
        force_time(timeOfDay);
        scenario::start_play(game);
        // Far enough in that pipes scroll past.
        for (int i = 0; i < 300; i++) {
            step();
        }
        ready = gWidth == SIZES[sizeIndex][0] && gHeight == SIZES[sizeIndex][1];
    }

    bool ok() const { return ready; }

    // The player's part of a frame, outside the timed work: flap when the autopilot wants to,
    // and start a new game when the face has crashed.
    void steer() {
        if (!gFace || !gFace->is_alive()) {
            const int time = currentTimeOfDay;
            reset();
            force_time(time);
            currentScreen = SCREEN_MAIN;
            return;
        }
        if (pilot.wants_flap()) {
            game.tap_key(SDLK_SPACE);
        }
        SDL_Event e;
        events(e);
    }

    void step() {
        steer();
        update();
        render();
        SDL_RenderPresent(gRenderer);
    }

private:
    static unsigned seed_for(int timeOfDay) { return timeOfDay == TIME_NIGHT ? 11 : 7; }

    // A reset may turn the sky; set it back with a fresh set of objects.
    static void force_time(int timeOfDay) {
        if (currentTimeOfDay != timeOfDay) {
            kill_objects();
            currentTimeOfDay = timeOfDay;
            load_objects();
        }
    }

    Game game;
    scenario::Autopilot pilot;
    bool ready = false;
};

enum Part { PART_UPDATE, PART_RENDER, PART_FRAME };

// range(0): time of day, range(1): size index, range(2): part of the frame. Only the part asked
// for is timed; the player's moves around it are not. The update alone runs without drawing:
// nothing in an update depends on what was drawn.
void BM_PlayFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int timeOfDay = static_cast<int>(state.range(0));
    const int part = static_cast<int>(state.range(2));
    PlayingGame game(timeOfDay, static_cast<int>(state.range(1)));
    if (!game.ok()) {
        state.SkipWithError("could not bring the game up at that size");
        return;
    }
    for (auto _ : state) {
        game.steer();
        if (part == PART_RENDER) {
            update();
        }
        const auto t0 = Clock::now();
        if (part != PART_RENDER) {
            update();
        }
        if (part != PART_UPDATE) {
            render();
            SDL_RenderPresent(gRenderer);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["pixels"] = static_cast<double>(gWidth) * gHeight;
    state.SetLabel(std::string(timeOfDay == TIME_NIGHT ? "night " : "day ") +
                   (part == PART_UPDATE   ? "update"
                    : part == PART_RENDER ? "render+present"
                                          : "frame"));
}
BENCHMARK(BM_PlayFrame)
    ->ArgNames({"night", "size", "part"})
    ->ArgsProduct({{TIME_DAY, TIME_NIGHT}, {0, 1, 2, 3}, {PART_UPDATE, PART_RENDER, PART_FRAME}})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// What a reset re-makes: every game object destroyed and made anew, without the reset's one
// draw that may turn the sky, so the time of day stays the one measured. By night the star field
// takes one call of rand() per sky pixel; at 1280x720 the whole must stay within one frame
// (16 ms), so that a new game never skips a frame's worth of time.
void BM_NewGameObjects(benchmark::State& state) {
    const int timeOfDay = static_cast<int>(state.range(0));
    const int sizeIndex = static_cast<int>(state.range(1));
    PlayingGame game(timeOfDay, sizeIndex);
    if (!game.ok()) {
        state.SkipWithError("could not bring the game up at that size");
        return;
    }
    for (auto _ : state) {
        kill_objects();
        load_objects();
    }
    state.counters["pixels"] = static_cast<double>(gWidth) * gHeight;
    state.SetLabel(timeOfDay == TIME_NIGHT ? "night" : "day");
}
BENCHMARK(BM_NewGameObjects)
    ->ArgNames({"night", "size"})
    ->ArgsProduct({{TIME_DAY, TIME_NIGHT}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// From the start of main() to the first present, as the game does it, less the creation of the
// window and renderer (the driver's cost, not the game's): that is timed on its own in the same
// iteration and taken off.
void BM_StartUp(benchmark::State& state) {
    testenv::ScratchDir scratch;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        testenv::reset_globals();
        const auto t0 = Clock::now();
        bool ok = init() && load_media();
        if (ok) {
            SDL_Event e;
            events(e);
            update();
            render();
            SDL_RenderPresent(gRenderer);
        }
        const auto t1 = Clock::now();
        if (!ok) {
            state.SkipWithError("start-up failed");
            break;
        }
        close();

        SDL_Init(SDL_INIT_VIDEO);
        const auto w0 = Clock::now();
        SDL_Window* window = SDL_CreateWindow("Gubbleton", SDL_WINDOWPOS_UNDEFINED,
                                              SDL_WINDOWPOS_UNDEFINED, DEFAULT_SCREEN_WIDTH,
                                              DEFAULT_SCREEN_HEIGHT, SDL_WINDOW_RESIZABLE);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        const auto w1 = Clock::now();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();

        const double game = std::chrono::duration<double>(t1 - t0).count();
        const double driver = std::chrono::duration<double>(w1 - w0).count();
        state.SetIterationTime(game - driver);
    }
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
