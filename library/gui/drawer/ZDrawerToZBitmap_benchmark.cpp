// The bitmap drawer's fills and blits on a 1024 x 1024 bitmap, each beside a plain loop
// of the same rule: FillRectangle Copy against std::fill_n, FillRectangle AlphaBlend at
// alpha 128 and BitBlt AlphaBlend of a 512 x 512 picture with mixed alpha against naive
// loops of the mixing formula, and PatBlt of a 16 x 16 pattern against that loop with
// the pattern indexed by modulo.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/testing/ZBenchmarkSize.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// The benchmarks take their bitmap size from here, directly or through Target(), so a drawer run
// and its plain loop cover the same number of pixels.
int32_t Side() { return ZBenchmarkSize(1024, 64); }

// The fixed seed gives each benchmark the same starting pixels, so paired timings differ by the
// code and not by the data.
ZBitmap Target() {
  ZBitmap b(Side(), Side());
  std::mt19937 random(1);
  for (int64_t i = 0; i < int64_t(b.Width) * b.Height; ++i) b.Pixels[i] = random();
  return b;
}

// A seed other than Target()'s keeps the picture from repeating the target's pixels. The top byte
// is random too, which gives the mixed alpha that the blending loops need.
ZBitmap Picture(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  std::mt19937 random(2);
  for (int64_t i = 0; i < int64_t(w) * h; ++i) b.Pixels[i] = random();
  return b;
}

// The AlphaBlend step written out: weight 0 leaves, 255 stores, else mixes; alpha kept.
inline uint32_t NaiveBlend(uint32_t p, uint32_t c, uint32_t w) {
  // The formula below would not leave the pixel alone at weight 0: a channel of 255 would become
  // (255 * 255) >> 8 = 254.
  if (w == 0) return p;
  // Full weight needs its own case for the same reason, as a source channel of 255 would be stored
  // as 254.
  if (w == 255) return (p & 0xFF000000u) | (c & 0x00FFFFFFu);
  uint32_t out = p & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t d = (p >> shift) & 255, s = (c >> shift) & 255;
    // The weights add up to 255 while the shift divides by 256, so results round down. With w 128,
    // d 0 and s 200 the channel is 25600 >> 8 = 100.
    out |= (((255 - w) * d + w * s) >> 8) << shift;
  }
  return out;
}

void BM_FillRectangleCopy(benchmark::State& state) {
  ZBitmap b = Target();
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    // The right and bottom corners are inclusive, hence the - 1; the item count below uses the
    // full width times height.
    d.FillRectangle(0, 0, b.Width - 1, b.Height - 1, ZColor::FromValue(0xFF336699u), 12);
    // Makes the compiler treat the pixels as read after each pass, so the repeated identical
    // writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  // The count is kept in 64 bits: at 1024 x 1024 it passes the int32 range after 2048 iterations.
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_FillRectangleCopy);

void BM_StdFillN(benchmark::State& state) {
  ZBitmap b = Target();
  for (auto _ : state) {
    std::fill_n(b.Pixels, int64_t(b.Width) * b.Height, 0xFF336699u);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_StdFillN);

void BM_FillRectangleAlphaBlend128(benchmark::State& state) {
  ZBitmap b = Target();
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    d.FillRectangle(0, 0, b.Width - 1, b.Height - 1, ZColor::FromValue(0x80336699u), 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_FillRectangleAlphaBlend128);

void BM_NaiveAlphaBlendFill128(benchmark::State& state) {
  ZBitmap b = Target();
  // The colour arrives at run time, as the drawer's does (no constant folding of w).
  uint32_t color = 0x80336699u;
  benchmark::DoNotOptimize(color);
  // Maps alpha 0..255 to a weight with both ends exact: 0 gives 0 and 255 gives 255. Alpha 128
  // gives (255 * 129) >> 8 = 128.
  const uint32_t w = (255 * ((color >> 24) + 1)) >> 8;
  for (auto _ : state) {
    // Each pass blends onto the result of the previous one. The weight depends on the colour
    // alone, so the same branch of NaiveBlend is taken throughout.
    for (int64_t i = 0, n = int64_t(b.Width) * b.Height; i < n; ++i) b.Pixels[i] = NaiveBlend(b.Pixels[i], color, w);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_NaiveAlphaBlendFill128);

void BM_BitBltAlphaBlend512(benchmark::State& state) {
  ZBitmap b = Target();
  const ZBitmap picture = Picture(b.Width / 2, b.Height / 2);
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    // The cast is needed because picture is const and the parameter is not. A write through that
    // pointer would be undefined behaviour.
    d.BitBlt(0, 0, picture.Width - 1, picture.Height - 1, const_cast<ZBitmap*>(&picture), 0, 0, 255, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * picture.Width * picture.Height);
}
BENCHMARK(BM_BitBltAlphaBlend512);

void BM_NaiveAlphaBlendBlit512(benchmark::State& state) {
  ZBitmap b = Target();
  const ZBitmap picture = Picture(b.Width / 2, b.Height / 2);
  uint32_t g = 255;
  benchmark::DoNotOptimize(g);
  for (auto _ : state) {
    for (int32_t y = 0; y < picture.Height; ++y) {
      uint32_t* out = b.Pixels + int64_t(y) * b.Width;
      const uint32_t* in = picture.Pixels + int64_t(y) * picture.Width;
      // The weight is taken per pixel from the source alpha, so all three branches of NaiveBlend
      // can occur. With g at 255 it equals that alpha; g is hidden from the optimizer so that the
      // multiplication stays.
      for (int32_t x = 0; x < picture.Width; ++x) out[x] = NaiveBlend(out[x], in[x], (g * ((in[x] >> 24) + 1)) >> 8);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * picture.Width * picture.Height);
}
BENCHMARK(BM_NaiveAlphaBlendBlit512);

void BM_PatBlt16(benchmark::State& state) {
  ZBitmap b = Target();
  ZBitmap pattern = Picture(16, 16);
  ZDrawerToZBitmap d(&b);
  for (auto _ : state) {
    // The source corners 0 and 15 are inclusive and span the whole 16 x 16 pattern. The opacity
    // 255 matches g in the plain loop.
    d.PatBlt(0, 0, b.Width - 1, b.Height - 1, &pattern, 0, 0, 15, 15, 255, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_PatBlt16);

void BM_NaivePatternBlend16(benchmark::State& state) {
  ZBitmap b = Target();
  const ZBitmap pattern = Picture(16, 16);
  uint32_t g = 255;
  benchmark::DoNotOptimize(g);
  for (auto _ : state) {
    for (int32_t y = 0; y < b.Height; ++y) {
      uint32_t* out = b.Pixels + int64_t(y) * b.Width;
      // The pattern row repeats every 16 lines: y 40 uses row 8, which starts at pixel 128. The
      // literal 16s must match the size given to Picture().
      const uint32_t* in = pattern.Pixels + int64_t(y % 16) * 16;
      for (int32_t x = 0; x < b.Width; ++x) {
        const uint32_t s = in[x % 16];
        out[x] = NaiveBlend(out[x], s, (g * ((s >> 24) + 1)) >> 8);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_NaivePatternBlend16);

} // namespace
