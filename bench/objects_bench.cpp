// The playing screen's per-frame work on the face and the pipes: one Face::update followed by
// the face-against-pipes test (box first, then the row colliders) with three pairs on screen,
// and the pipes' collision rectangles on their own. Real baked pictures, headless renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "collision.h"
#include "face.h"
#include "pipes.h"
#include "test_env.h"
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

// The face where the game puts it, at play size, with its colliders.
bool load_face(Face& face) {
    if (!face.init()) {
        return false;
    }
    face.set_scale(gScale);
    const int x = (gWidth - face.get_width()) / 2;
    const int y = (gHeight - face.get_height()) / 2;
    face.set_default_position(x, y);
    face.set_position(x, y);
    face.scale_colliders(gScale);
    return true;
}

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

// What the playing screen runs after the objects' updates while the face lives.
bool face_hits_pipes(Face& face, const Pipes& pipes, int* detailed) {
    const std::vector<SDL_Rect> rects = pipes.get_colliders();
    const SDL_Rect box = {face.get_pos_x(), face.get_pos_y(), face.get_width(), face.get_height()};
    for (const SDL_Rect& rect : rects) {
        if (check_collision_box(box, rect)) {
            ++*detailed;
            if (check_collision_colliders_box(face.get_colliders(), rect)) {
                return true;
            }
        }
    }
    return false;
}

void BM_FaceUpdateAndPipeTest(benchmark::State& state) {
    Bed bed;
    if (!bed.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const bool overFace = state.range(0) != 0;
    Face face;
    Pipes pipes;
    if (!load_face(face) || !pipes.init()) {
        state.SkipWithError("could not load the face or the pipes");
        return;
    }
    place_pairs(pipes, face, overFace);
    const int homeY = face.get_pos_y();
    int detailed = 0;
    int hits = 0;
    for (auto _ : state) {
        // Each frame starts from the same place and speed, so every iteration does the same.
        face.set_position(face.get_pos_x(), homeY);
        face.set_lift(0);
        face.update();
        if (face_hits_pipes(face, pipes, &detailed)) {
            hits++;
        }
        benchmark::ClobberMemory();
    }
    state.counters["pairs"] = static_cast<double>(pipes.get_pairs().size());
    state.counters["row_tests_per_frame"] =
        benchmark::Counter(static_cast<double>(detailed), benchmark::Counter::kAvgIterations);
    state.counters["hits_per_frame"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FaceUpdateAndPipeTest)->ArgName("over_face")->Arg(0)->Arg(1);

void BM_PipesGetColliders(benchmark::State& state) {
    Bed bed;
    if (!bed.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Face face;
    Pipes pipes;
    if (!load_face(face) || !pipes.init()) {
        state.SkipWithError("could not load the face or the pipes");
        return;
    }
    place_pairs(pipes, face, false);
    for (auto _ : state) {
        std::vector<SDL_Rect> rects = pipes.get_colliders();
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["rects"] = static_cast<double>(pipes.get_colliders().size());
}
BENCHMARK(BM_PipesGetColliders);

}  // namespace
