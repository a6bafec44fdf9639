// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The playing screen's per-frame work on the face and the pipes: one Face::update followed by
// the game's own face-against-pipes test with three pairs on screen, and the pipes' collision
// rectangles on their own. The face and the pipes are made by the game's own loaders from the
// real baked pictures, on a headless renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "close.h"
#include "collision.h"
#include "face.h"
#include "load.h"
#include "pipes.h"
#include "test_env.h"
#include "update.h"
#include "util.h"

namespace {

// SDL, a hidden window with a software renderer and a scratch copy of the assets, for as long
// as one benchmark runs.
class Bed {
public:
    Bed() {
        testenv::reset_globals();
        ready = testenv::open_video(gWidth, gHeight);
    }
    ~Bed() {
        testenv::close_video();
        testenv::reset_globals();
    }
    Bed(const Bed&) = delete;
    Bed& operator=(const Bed&) = delete;
    bool ok() const { return ready; }

private:
    testenv::ScratchDir scratch;
    bool ready = false;
};

PipeStruct pair_at(int x, int width, int gapTop, int gap) {
    PipeStruct p;
    p.top = SDL_Rect{x, 0, width, gapTop};
    p.bottom = SDL_Rect{x, gapTop + gap, width, bHeight - (gapTop + gap)};
    p.scored = false;
    return p;
}

// Three pairs as they stand mid-game, 484 pixels apart. With `overFace` the middle pair's
// upper cap reaches down past the face and its left edge lies on the face's last pixel column:
// the box test passes, so the row colliders are fetched and every row is walked without a hit
// (the slowest frame that does not end the game); otherwise the middle pair has just left the
// face behind and only box tests run.
void place_pairs(Pipes& pipes, const Face& face, bool overFace) {
    std::vector<PipeStruct>& pairs = pipes.edit_pairs();
    pairs.clear();
    pipes.add_pipes();
    const int tw = pairs[0].top.w;  // as wide as the cap picture
    pairs.clear();
    const int faceRight = face.get_pos_x() + face.get_width();
    const int middleX = overFace ? faceRight - 1 : face.get_pos_x() - tw - 40;
    const int gapTop = face.get_pos_y() + face.get_height() + 10;
    for (int x : {middleX - 484, middleX, middleX + 484}) {
        pairs.push_back(pair_at(x, tw, gapTop, 130));
    }
}

// How many pipe rectangles pass the box test, so that the row colliders are walked for them.
int rects_reaching_the_face(const Face& face, const Pipes& pipes) {
    const SDL_Rect box = {face.get_pos_x(), face.get_pos_y(), face.get_width(), face.get_height()};
    int n = 0;
    for (const SDL_Rect& rect : pipes.get_colliders()) {
        n += check_collision_box(box, rect) ? 1 : 0;
    }
    return n;
}

// The game's face and pipes, made as a new game makes them.
bool load_face_and_pipes() {
    return load_player() && load_pipes();
}

void BM_FaceUpdateAndPipeTest(benchmark::State& state) {
    Bed bed;
    if (!bed.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const bool overFace = state.range(0) != 0;
    if (!load_face_and_pipes()) {
        state.SkipWithError("could not load the face or the pipes");
        kill_objects();
        return;
    }
    place_pairs(*gPipes, *gFace, overFace);
    const int homeY = gFace->get_pos_y();
    int hits = 0;
    for (auto _ : state) {
        // Each frame starts from the same place and speed, so every iteration does the same.
        gFace->set_position(gFace->get_pos_x(), homeY);
        gFace->set_lift(0);
        gFace->update();
        test_face_against_pipes();
        if (!gFace->is_alive()) {
            hits++;
            gFace->live();
        }
        benchmark::ClobberMemory();
    }
    state.counters["pairs"] = static_cast<double>(gPipes->get_pairs().size());
    state.counters["row_tests_per_frame"] = rects_reaching_the_face(*gFace, *gPipes);
    state.counters["hits_per_frame"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    kill_objects();
}
BENCHMARK(BM_FaceUpdateAndPipeTest)->ArgName("over_face")->Arg(0)->Arg(1);

void BM_PipesGetColliders(benchmark::State& state) {
    Bed bed;
    if (!bed.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    if (!load_face_and_pipes()) {
        state.SkipWithError("could not load the face or the pipes");
        kill_objects();
        return;
    }
    place_pairs(*gPipes, *gFace, false);
    for (auto _ : state) {
        std::vector<SDL_Rect> rects = gPipes->get_colliders();
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["rects"] = static_cast<double>(gPipes->get_colliders().size());
    kill_objects();
}
BENCHMARK(BM_PipesGetColliders);

}  // namespace
