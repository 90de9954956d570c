// Painting the overall response curve of 32 bands x 3 stages (a peak and two harmonics
// each) over an 800-column plot, one response evaluation per column, against a naive
// loop evaluating |H| of the same 96 sections per column straight from their
// coefficients. "allocs" counts heap allocations per paint (0 expected after the first).
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/equalizer/EqShapeCurve.h"
#include "plugin/equalizer/testing/ZEqualizerGraphTesting.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kColumns = 800;

struct CurveSetup {
  CurveSetup() : rig(32) {
    for (int32_t i = 0; i < 32; ++i) {
      ZEqualizerBand& b = rig.Band(i);
      b.Frequency = 1.4 + 0.08 * i;
      b.Gain = i % 2 ? -5.0 : 4.0;
      b.HarmonicsMaxCount = 2;
      b.HarmonicsDepth = 0.5;
    }
    rig.Update();
    view.Add(rig.eq.ShapeCurves[0]);
    view.Layout(ZRect(0, 0, kColumns - 1, 299));
    bitmap.SetSize(kColumns, 300);
  }
  ZEqualizerRig rig;
  ZEqualizerTestView view;
  ZBitmap bitmap;
};

void BM_ShapeCurvePaint(benchmark::State& state) {
  CurveSetup s;
  ZDrawerToZBitmap drawer(&s.bitmap);
  EqShapeCurve& curve = s.rig.eq.ShapeCurves[0];
  curve.PaintPart(s.view, drawer);
  ZAllocationCounter allocations;
  int64_t runs = 0;
  for (auto _ : state) {
    curve.PaintPart(s.view, drawer);
    benchmark::DoNotOptimize(curve.Points[400].y);
    ++runs;
  }
  state.counters["stages"] = s.rig.eq.StagesInUse;
  state.counters["allocs"] = runs ? double(allocations.Count()) / double(runs) : 0.0;
}
BENCHMARK(BM_ShapeCurvePaint);

void BM_ShapeCurveNaiveResponse(benchmark::State& state) {
  CurveSetup s;
  const ZEqualizer& eq = s.rig.eq;
  struct Coefficients {
    double b0, b1, b2, c1, c2;
  };
  std::vector<Coefficients> sections;
  for (int32_t i = 0; i < eq.StagesInUse; ++i) {
    const ZBiquadFilter& f = eq.Stages[i].Section;
    sections.push_back({f.B0, f.B1, f.B2, f.C1, f.C2});
  }
  std::vector<double> rows(kColumns);
  const double rate = eq.SampleRate;
  for (auto _ : state) {
    for (int32_t x = 0; x < kColumns; ++x) {
      const double v = 1.3010299956639813 + 3.0 * x / (kColumns - 1);
      const double w = 2.0 * M_PI * std::pow(10.0, v) / rate;
      const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
      double m = 1.0;
      for (const Coefficients& c : sections) m *= std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 - c.c1 * z1 - c.c2 * z2));
      rows[size_t(x)] = 20.0 * std::log10(m);
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["stages"] = double(sections.size());
}
BENCHMARK(BM_ShapeCurveNaiveResponse);

} // namespace
