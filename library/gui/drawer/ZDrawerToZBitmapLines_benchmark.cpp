// Lines, polygons and graphs of the bitmap drawer against plain references in the same
// binary: 10,000 anti-aliased integer lines of 1 to 200 pixels (fixed seed) in AlphaBlend
// against a loop that blends the same precomputed (x, y, coverage) list; a 64-vertex convex
// polygon of about 250,000 pixels against FillRectangle of the same pixel count; and a
// filled graph of 512 points over 512 x 256 against FillRectangle of the pixels it paints.
// The allocations of each measured call are counted (after the first).
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/drawer/ZLineWalk.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZBenchmarkSize.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kColor = 0xC0E0A040u;

struct Segment {
  ZPoint from, to;
};

std::vector<Segment> Segments(const ZBitmap& b) {
  std::mt19937 random(7);
  std::vector<Segment> out;
  const int32_t count = ZBenchmarkSize(10000, 200);
  for (int32_t i = 0; i < count; ++i) {
    const double length = 1 + random() % 200, angle = (random() % 3600) * M_PI / 1800;
    const ZPoint from(int32_t(random() % uint32_t(b.Width)), int32_t(random() % uint32_t(b.Height)));
    out.push_back({from, ZPoint(from.x + int32_t(length * std::cos(angle)), from.y + int32_t(length * std::sin(angle)))});
  }
  return out;
}

ZBitmap Target(int32_t w, int32_t h) {
  ZBitmap b(w, h);
  b.Fill(ZColor::FromValue(0xFF203040u));
  return b;
}

template <class Run>
void Measure(benchmark::State& state, Run run, int64_t items) {
  run();  // the first call may allocate
  ZAllocationCounter counter;
  int64_t calls = 0;
  for (auto _ : state) {
    run();
    ++calls;
    benchmark::ClobberMemory();
  }
  state.counters["allocs/call"] = double(counter.Count()) / double(calls > 0 ? calls : 1);
  state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

void BM_LinesAlphaBlend(benchmark::State& state) {
  ZBitmap b = Target(1024, 768);
  ZDrawerToZBitmap d(&b);
  const std::vector<Segment> segments = Segments(b);
  const ZPen pen(ZColor::FromValue(kColor), 1, 1);
  Measure(
      state,
      [&] {
        for (const Segment& s : segments) d.Line(s.from, s.to, pen);
      },
      int64_t(segments.size()));
}
BENCHMARK(BM_LinesAlphaBlend);

struct Plot {
  int32_t x, y;
  uint8_t coverage;
};

// The reference: the same pixels and coverages, precomputed, blended in a plain loop.
void BM_PrecomputedPixelBlendLoop(benchmark::State& state) {
  ZBitmap b = Target(1024, 768);
  std::vector<Plot> plots;
  for (const Segment& s : Segments(b)) {
    ZWalkLine(b.ClipRect, s.from.x, s.from.y, s.to.x, s.to.y,
              [&](int32_t x, int32_t y, uint8_t c) { plots.push_back({x, y, c}); });
  }
  const ZBlendOpAlphaBlend op(ZColor::FromValue(kColor));
  Measure(
      state,
      [&] {
        for (const Plot& p : plots) op.Apply(b, p.x, p.y, p.coverage);
      },
      int64_t(Segments(b).size()));
}
BENCHMARK(BM_PrecomputedPixelBlendLoop);

// A convex 64-gon of about 250,000 pixels (radius 282) and the painted pixel count.
ZPointList Polygon64() {
  ZPointList contour;
  for (int32_t i = 0; i < 64; ++i) {
    const double a = 2 * M_PI * i / 64;
    contour.Append(ZPoint(300 + int32_t(std::lround(283 * std::cos(a))), 300 + int32_t(std::lround(283 * std::sin(a)))));
  }
  return contour;
}

int64_t Painted(const ZBitmap& before, const ZBitmap& after) {
  int64_t n = 0;
  for (int64_t i = 0; i < int64_t(before.Width) * before.Height; ++i) n += before.Pixels[i] != after.Pixels[i];
  return n;
}

void BM_FillPolygon64(benchmark::State& state) {
  ZBitmap b = Target(600, 600);
  ZDrawerToZBitmap d(&b);
  const ZPointList contour = Polygon64();
  Measure(state, [&] { d.FillPolygon(contour, ZColor::FromValue(kColor), 1, ZPoint(0, 0)); }, 1);
}
BENCHMARK(BM_FillPolygon64);

// FillRectangle of as many pixels as `paint` changes on a w x h target (whole rows).
template <class Paint>
void RectangleOfTheSamePixels(benchmark::State& state, int32_t w, int32_t h, Paint paint) {
  ZBitmap b = Target(w, h), probe = Target(w, h);
  paint(probe);
  const int64_t pixels = Painted(b, probe);
  ZDrawerToZBitmap d(&b);
  const int32_t rows = int32_t(pixels / w);
  Measure(state, [&] { d.FillRectangle(0, 0, w - 1, rows - 1, ZColor::FromValue(kColor), 1); }, 1);
  state.counters["pixels"] = double(pixels);
}

void BM_FillRectangleOfThePolygonsPixels(benchmark::State& state) {
  RectangleOfTheSamePixels(state, 600, 600, [](ZBitmap& probe) {
    ZDrawerToZBitmap(&probe).FillPolygon(Polygon64(), ZColor::FromValue(kColor), 1, ZPoint(0, 0));
  });
}
BENCHMARK(BM_FillRectangleOfThePolygonsPixels);

ZPointListF Curve512() {
  ZPointListF curve;
  for (int32_t i = 0; i < 512; ++i) curve.Append(ZPointF{double(i), 128 + 100 * std::sin(i * 0.03) * std::cos(i * 0.011)});
  return curve;
}

void BM_PaintHorizontalGraph512(benchmark::State& state) {
  ZBitmap b = Target(512, 256);
  ZDrawerToZBitmap d(&b);
  ZPointListF curve = Curve512();
  ZGraphColors2 colors(ZColor(255, 255, 255), ZColor::FromValue(kColor));
  Measure(state, [&] { d.PaintHorizontalGraph(curve, 255, &colors, 1, ZPoint(0, 0)); }, 1);
}
BENCHMARK(BM_PaintHorizontalGraph512);

void BM_FillRectangleOfTheGraphsPixels(benchmark::State& state) {
  RectangleOfTheSamePixels(state, 512, 256, [](ZBitmap& probe) {
    ZPointListF curve = Curve512();
    ZGraphColors2 colors(ZColor(255, 255, 255), ZColor::FromValue(kColor));
    ZDrawerToZBitmap(&probe).PaintHorizontalGraph(curve, 255, &colors, 1, ZPoint(0, 0));
  });
}
BENCHMARK(BM_FillRectangleOfTheGraphsPixels);

} // namespace
