// Shape fills against plain loops: FillRoundRectangle AlphaBlend of 400 x 200 with radius 12
// against a per-pixel blend of the same rectangle at one coverage, and FillCircle of radius
// 100 against a loop that computes a square-root coverage for every pixel of the bounding
// square.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The fixed seed gives every run the same opaque background, so timings compare like with like.
ZBitmap Target(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  std::mt19937 random(1);
  for (int64_t i = 0; i < int64_t(w) * h; ++i) b.Pixels[i] = random() | 0xFF000000u;
  return b;
}

void BM_FillRoundRectangleAlphaBlend(benchmark::State& state) {
  ZBitmap b = Target(400, 200);
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    // Each pass blends over the result of the one before. The bitmap is not reset, so no copy is
    // timed.
    d.FillRoundRectangle(0, 0, 399, 199, 12, ZColor::FromValue(0x80336699u), 1);
    // Makes the pixel writes count as observed, so the compiler cannot drop them.
    benchmark::ClobberMemory();
  }
  // Counts the whole rectangle, including corner pixels the round shape leaves out, so the rate
  // compares directly with the plain loop.
  state.SetItemsProcessed(int64_t(state.iterations()) * 400 * 200);
}
BENCHMARK(BM_FillRoundRectangleAlphaBlend);

void BM_NaiveRectangleBlend(benchmark::State& state) {
  ZBitmap b = Target(400, 200);
  ZBlendOpAlphaBlend op(ZColor::FromValue(0x80336699u));
  uint8_t coverage = 255;
  // Hides the 255 from the optimiser, which could otherwise fold the coverage into the blend.
  benchmark::DoNotOptimize(coverage);
  for (auto _ : state) {
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 400; ++x) op.Apply(b, x, y, coverage);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 400 * 200);
}
BENCHMARK(BM_NaiveRectangleBlend);

void BM_FillCircle100(benchmark::State& state) {
  ZBitmap b = Target(256, 256);
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    d.FillCircle(128, 128, 100, ZColor::FromValue(0x80336699u), 1);
    benchmark::ClobberMemory();
  }
  // Counts the bounding square, 2 x 100 + 1 = 201 a side, as the naive loop does, not just the
  // disc's own pixels.
  state.SetItemsProcessed(int64_t(state.iterations()) * 201 * 201);
}
BENCHMARK(BM_FillCircle100);

void BM_NaiveSqrtDisc100(benchmark::State& state) {
  ZBitmap b = Target(256, 256);
  ZBlendOpAlphaBlend op(ZColor::FromValue(0x80336699u));
  int32_t r = 100;
  benchmark::DoNotOptimize(r);
  for (auto _ : state) {
    // Centre 128 and radius 100 reach 28..228, inside the 256 pixel bitmap, so the loop needs no
    // clip test.
    for (int32_t y = -r; y <= r; ++y) {
      for (int32_t x = -r; x <= r; ++x) {
        const float v = std::min(float(r) - std::sqrt(float(x * x + y * y)) + 1.0f, 1.0f);
        if (v <= 0.0f) continue;
        op.Apply(b, 128 + x, 128 + y, uint8_t(std::nearbyint(v * 255.0f)));
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 201 * 201);
}
BENCHMARK(BM_NaiveSqrtDisc100);

} // namespace
