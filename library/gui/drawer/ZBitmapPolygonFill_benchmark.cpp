// The solid-colour kernels on a 1024 x 1024 bitmap against pixman called directly: a
// rectangle contour through the polygon fill in AlphaBlend (colour 0x80336699) against
// PIXMAN_OP_OVER of the premultiplied colour, and in Add against PIXMAN_OP_ADD; the
// opaque-colour fill against a read-modify-write loop that keeps the destination alpha;
// the horizontal span writer over 1024-pixel rows; and the AlphaBlend span copies against
// the scalar operator loop.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZBlendSpan.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/testing/ZBenchmarkSize.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

// Each bitmap and each span buffer here takes its edge from this one call, so the items-per-second
// figures of paired benchmarks cover the same number of pixels.
int32_t Side() { return ZBenchmarkSize(1024, 64); }

// The fixed seed gives each benchmark the same starting pixels. Forcing alpha to 255 matters for
// the pixman pairs: an opaque pixel has the same value straight or premultiplied, so both
// libraries may read the buffer as it stands.
ZBitmap Target() {
  ZBitmap b(Side(), Side());
  std::mt19937 random(1);
  for (int64_t i = 0; i < int64_t(b.Width) * b.Height; ++i) b.Pixels[i] = random() | 0xFF000000u;
  return b;
}

// The far corners sit at side - 1 because the fill paints both span ends: for side 1024 the
// contour covers columns and rows 0 to 1023, the whole bitmap.
ZPointList Square(int32_t side) {
  ZPointList contour;
  contour.Append(ZPoint(0, 0));
  contour.Append(ZPoint(side - 1, 0));
  contour.Append(ZPoint(side - 1, side - 1));
  contour.Append(ZPoint(0, side - 1));
  return contour;
}

// The bitmap is not restored between iterations, so later passes blend over earlier results. The
// timed part includes choosing the operator by number and building the edges, not just the span
// kernel.
void PolygonFill(benchmark::State& state, int32_t op, uint32_t color) {
  ZBitmap b = Target();
  ZDrawerToZBitmap d(&b);
  const ZPointList contour = Square(b.Width);
  for (auto _ : state) {
    d.FillPolygon(contour, ZColor::FromValue(color), op, ZPoint(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}

// The pixman image borrows b.Pixels and takes its stride in bytes, hence Width * 4. The bitmap
// therefore has to outlive dst, which is released before b leaves scope.
void Pixman(benchmark::State& state, pixman_op_t op, uint32_t color) {
  ZBitmap b = Target();
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, b.Width, b.Height, b.Pixels, int(b.Width * 4));
  // The premultiplied colour, 16 bits a channel.
  const uint32_t a = color >> 24;
  // Multiplying by 257 widens 8 bits to 16, so that 255 becomes 65535. For colour 0x80336699 the
  // red 51 gives 51 * 128 / 255 = 25, stored as 6425.
  auto channel = [&](int shift) { return uint16_t((((color >> shift) & 255) * a / 255) * 257); };
  const pixman_color_t solid = {channel(16), channel(8), channel(0), uint16_t(a * 257)};
  pixman_image_t* src = pixman_image_create_solid_fill(&solid);
  for (auto _ : state) {
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, b.Width, b.Height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}

void BM_FillPolygonAlphaBlend(benchmark::State& state) { PolygonFill(state, 1, 0x80336699u); }
BENCHMARK(BM_FillPolygonAlphaBlend);
void BM_PixmanOverSolid(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, 0x80336699u); }
BENCHMARK(BM_PixmanOverSolid);
void BM_FillPolygonAdd(benchmark::State& state) { PolygonFill(state, 15, 0x80336699u); }
BENCHMARK(BM_FillPolygonAdd);
void BM_PixmanAddSolid(benchmark::State& state) { Pixman(state, PIXMAN_OP_ADD, 0x80336699u); }
BENCHMARK(BM_PixmanAddSolid);

// Operation 1 again, now with alpha 255; its figure is meant to be read against
// BM_KeepAlphaStoreLoop.
void BM_FillPolygonOpaque(benchmark::State& state) { PolygonFill(state, 1, 0xFF336699u); }
BENCHMARK(BM_FillPolygonOpaque);

// What the opaque AlphaBlend does: the colour's channels, the pixel's alpha.
void BM_KeepAlphaStoreLoop(benchmark::State& state) {
  ZBitmap b = Target();
  uint32_t color = 0xFF336699u;
  // Hides the constant from the optimiser, so that the loop has to treat the colour as a run-time
  // value.
  benchmark::DoNotOptimize(color);
  for (auto _ : state) {
    for (int64_t i = 0, n = int64_t(b.Width) * b.Height; i < n; ++i)
      b.Pixels[i] = (b.Pixels[i] & 0xFF000000u) | (color & 0x00FFFFFFu);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_KeepAlphaStoreLoop);

// Calls the span writer directly, one row at a time, so the cost of a contour and its edge list
// stays out of the figure.
void BM_HorizontalSpanRows(benchmark::State& state) {
  ZBitmap b = Target();
  const ZBlendOpAlphaBlend op(ZColor::FromValue(0xFF336699u));
  for (auto _ : state) {
    for (int32_t y = 0; y < b.Height; ++y) b.BlendHorizontalSpanT(0, y, b.Width - 1, op);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * b.Width * b.Height);
}
BENCHMARK(BM_HorizontalSpanRows);

// The scalar operator, one pixel a step, kept from the compiler's own vectorising.
#if defined(__clang__)
void ScalarOperatorLoop(uint32_t* p, int64_t n, uint32_t c, uint32_t w) {
#pragma clang loop vectorize(disable) interleave(disable)
  // Same signature as ZBlendSpanFn, so that SpanCopy can run this loop and the SIMD copies through
  // the same pointer call.
  for (int64_t i = 0; i < n; ++i) ZBlendOpAlphaBlend::Blend(p + i, c, w);
}
#else
__attribute__((optimize("no-tree-vectorize"))) void ScalarOperatorLoop(uint32_t* p, int64_t n, uint32_t c, uint32_t w) {
  for (int64_t i = 0; i < n; ++i) ZBlendOpAlphaBlend::Blend(p + i, c, w);
}
#endif

// Blends one unbroken run of Side() * Side() pixels per iteration. Unlike Target, the pixels keep
// random alpha.
void SpanCopy(benchmark::State& state, ZBlendSpanFn fn) {
  std::vector<uint32_t> pixels(size_t(Side()) * size_t(Side()));
  std::mt19937 random(4);
  for (uint32_t& p : pixels) p = random();
  uint32_t w = 128;
  benchmark::DoNotOptimize(w);
  for (auto _ : state) {
    fn(pixels.data(), int64_t(pixels.size()), 0x80336699u, w);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}

void BM_AlphaBlendSpanScalarLoop(benchmark::State& state) { SpanCopy(state, ScalarOperatorLoop); }
BENCHMARK(BM_AlphaBlendSpanScalarLoop);
void BM_AlphaBlendSpanSse2(benchmark::State& state) { SpanCopy(state, BlendSpanAlphaBlendSse2); }
BENCHMARK(BM_AlphaBlendSpanSse2);
void BM_AlphaBlendSpanAvx2(benchmark::State& state) {
  // This test has to come before SpanCopy, since executing AVX2 instructions on a processor
  // without them faults. SkipWithError does not leave the function, hence the return.
  if (DetectInstructionSet() < 8) {
    state.SkipWithError("no AVX2");
    return;
  }
  SpanCopy(state, BlendSpanAlphaBlendAvx2);
}
BENCHMARK(BM_AlphaBlendSpanAvx2);

} // namespace
