// Painting an envelope of 1,000 points into a 600 x 300 plot (fill, curve, bars, markers,
// handles) against drawing the same points as one polyline with the drawer's PolyLineF, in
// the same binary. The allocations of each paint after the first are counted.
#include "library/gui/ZGraphEditor.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int32_t kPoints = 1000;

void Fill(ZEnvelopeGraph& graph) {
  for (int32_t i = 0; i < kPoints; ++i) {
    const double x = double(i) / (kPoints - 1);
    graph.Points.Append(new ZShapePoint(x, 0.5 + 0.4 * std::sin(x * 40.0), 0.0));
  }
}

void BM_EnvelopePaint(benchmark::State& state) {
  ZGraphEditor editor;
  editor.Flags = 0;
  editor.UpdateLayout(ZRect(0, 0, 599, 299));
  ZEnvelopeGraph graph;
  Fill(graph);
  editor.AddGraph(graph);
  ZBitmap bitmap(600, 300);
  ZDrawerToZBitmap drawer(&bitmap);
  graph.Paint(editor, drawer);
  ZAllocationCounter counter;
  int64_t paints = 0;
  for (auto _ : state) {
    graph.Paint(editor, drawer);
    ++paints;
    benchmark::ClobberMemory();
  }
  state.counters["allocations_per_paint"] = paints ? double(counter.Count()) / double(paints) : 0.0;
  editor.RemoveGraph(graph);
}
BENCHMARK(BM_EnvelopePaint)->Unit(benchmark::kMicrosecond);

void BM_EnvelopePolyLineReference(benchmark::State& state) {
  ZEnvelopeGraph graph;
  Fill(graph);
  ZPointListF points;
  for (int32_t i = 0; i < kPoints; ++i)
    points.Append(ZPointF{graph.Points[i].X * 599.0, 299.0 - graph.Points[i].Y * 299.0});
  ZBitmap bitmap(600, 300);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen pen(ZColor(255, 255, 255, 200), 1, 1);
  for (auto _ : state) {
    drawer.PolyLineF(points, pen, ZPoint());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EnvelopePolyLineReference)->Unit(benchmark::kMicrosecond);

} // namespace
