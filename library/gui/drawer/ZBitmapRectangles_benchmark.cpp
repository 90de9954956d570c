// The Copy rectangle outline of 1000 x 1000 pixels against the same stores written plainly
// in the same binary: std::fill_n of the two rows and a loop down the two columns.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int32_t kSize = 1000;
constexpr uint32_t kColor = 0xFF336699u;

void BM_RectangleCopyOutline(benchmark::State& state) {
  ZBitmap b(kSize, kSize);
  const ZBlendStoreCopy op(ZColor::FromValue(kColor));
  for (auto _ : state) {
    b.DrawRectangle(ZRect(0, 0, kSize - 1, kSize - 1), op);
    benchmark::DoNotOptimize(b.PixelAt(0, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RectangleCopyOutline);

void BM_RectangleCopyOutlineReference(benchmark::State& state) {
  ZBitmap b(kSize, kSize);
  for (auto _ : state) {
    std::fill_n(b.PixelAt(0, 0), kSize, kColor);
    std::fill_n(b.PixelAt(0, kSize - 1), kSize, kColor);
    for (int32_t y = 1; y < kSize - 1; ++y) {
      *b.PixelAt(0, y) = kColor;
      *b.PixelAt(kSize - 1, y) = kColor;
    }
    benchmark::DoNotOptimize(b.PixelAt(0, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RectangleCopyOutlineReference);

} // namespace
