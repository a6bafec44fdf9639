// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The star field built at the default window size, and one frame of every scenery layer
// (update, then draw) on a headless software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "ground.h"
#include "init.h"
#include "stars.h"
#include "test_env.h"
#include "util.h"

namespace {

void BM_StarField(benchmark::State& state) {
    testenv::reset_globals();
    init_colors();
    srand(1);
    size_t stars = 0;
    for (auto _ : state) {
        Stars field;
        stars = field.get_stars().size();
        benchmark::DoNotOptimize(stars);
    }
    state.counters["stars"] = static_cast<double>(stars);
    state.counters["sky_pixels"] = static_cast<double>(gWidth) * bHeight;
}
BENCHMARK(BM_StarField)->Unit(benchmark::kMillisecond);

// One step and one drawing of stars, clouds, buildings, bushes and ground, by night (the dearer
// case: the stars are drawn too), with a handful of clouds in the sky. With argument 0 only the
// steps run, to tell the layers' own work from the software renderer's.
void BM_SceneryFrame(benchmark::State& state) {
    testenv::ScratchDir scratch;
    testenv::reset_globals();
    if (!testenv::open_video(gWidth, gHeight)) {
        state.SkipWithError(SDL_GetError());
        testenv::close_video();
        return;
    }
    init_colors();
    currentTimeOfDay = TIME_NIGHT;
    srand(1);
    {
        Ground ground;
        Clouds clouds;
        Buildings buildings;
        Bushes bushes;
        if (!ground.init() || !clouds.init() || !buildings.init() || !bushes.init()) {
            state.SkipWithError("could not load the scenery");
        } else {
            Stars stars;
            for (int i = 0; i < 3; i++) {
                clouds.add_cloud();
            }
            for (auto _ : state) {
                ground.update();
                clouds.update();
                buildings.update();
                bushes.update();
                if (state.range(0) == 0) {
                    continue;
                }
                SDL_SetRenderDrawColor(gRenderer, 59, 89, 152, 255);
                SDL_RenderClear(gRenderer);
                stars.render();
                clouds.render();
                buildings.render();
                bushes.render();
                ground.render();
            }
        }
    }
    testenv::close_video();
    testenv::reset_globals();
}
BENCHMARK(BM_SceneryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
