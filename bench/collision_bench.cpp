// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The per-frame collision work and the one-off collider scan of the face image.
#include <benchmark/benchmark.h>

#include <vector>

#include "collision.h"
#include "texture.h"

namespace {

// An outline like the face's at play size: 40 rows, widest in the middle.
std::vector<Collider> face_outline() {
    std::vector<Collider> rows;
    for (int y = 0; y < 40; y++) {
        int half = y < 20 ? y : 39 - y;
        Collider c;
        c.x = 620 + 20 - half;
        c.y = 340 + y;
        c.w = 2 * half;
        c.h = 1;
        rows.push_back(c);
    }
    return rows;
}

void BM_CheckCollisionBox(benchmark::State& state) {
    SDL_Rect face = {620, 340, 40, 40};
    SDL_Rect pipe = {650, 0, 80, 345};
    for (auto _ : state) {
        benchmark::DoNotOptimize(face);
        benchmark::DoNotOptimize(check_collision_box(face, pipe));
    }
}
BENCHMARK(BM_CheckCollisionBox);

// A pipe that clears the whole outline: every row is tested (the slowest case of a frame).
void BM_CheckCollisionCollidersBoxMiss(benchmark::State& state) {
    std::vector<Collider> rows = face_outline();
    SDL_Rect pipe = {655, 0, 80, 341};  // over the narrow top rows only, to their right
    for (auto _ : state) {
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(check_collision_colliders_box(rows, pipe));
    }
}
BENCHMARK(BM_CheckCollisionCollidersBoxMiss);

void BM_CheckCollisionCollidersBoxHit(benchmark::State& state) {
    std::vector<Collider> rows = face_outline();
    SDL_Rect pipe = {640, 370, 80, 400};  // reaches the outline in its lower half
    for (auto _ : state) {
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(check_collision_colliders_box(rows, pipe));
    }
}
BENCHMARK(BM_CheckCollisionCollidersBoxHit);

// The face image is 160 x 160; its colliders are made once per load.
void BM_GenerateColliders160(benchmark::State& state) {
    const int side = 160;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < side; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; x++) {
            int dx = x - side / 2, dy = y - side / 2;
            Uint8 alpha = dx * dx + dy * dy < 70 * 70 ? 255 : 0;
            row[x] = SDL_MapRGBA(s->format, 200, 150, 100, alpha);
        }
    }
    for (auto _ : state) {
        Texture t;
        t.generate_colliders(s, side);
        benchmark::DoNotOptimize(t.get_pixel_colliders().size());
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BM_GenerateColliders160)->Unit(benchmark::kMicrosecond);

}  // namespace
