// The display side of ZSpectrumAnalyzer: a statistic of a trace as a display curve (over
// the five resolution stages with super resolution), the harmonic emphasis of a spectrum
// and the prefilter. GUI thread; the trace's lock is waited for.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Per stage b above 0, added to its logarithms before the stages are crossfaded.
constexpr double kStageLift = 0.3162277638912201;

void Exponentiate(float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) v[i] = std::exp(v[i]);
}

} // namespace

void ZSpectrumAnalyzer::Deharmonize(float* values, int32_t count, double amount, float* scratch) {
  if (!values || count <= 0 || !(amount > 1e-10)) return;
  const float top = *std::max_element(values, values + count);
  if (!(top > 1e-5f)) return;
  std::memcpy(scratch, values, size_t(count) * sizeof(float));
  const double e = std::pow(1.0 - std::min(amount, 1.0), 16.0);
  for (int32_t f = 2; f <= 3; ++f) {
    const int32_t last = std::min((count - 2) / f + 1, count - 1);
    for (int32_t j = 1; j <= last; ++j) {
      double h = 0.0;
      for (int32_t b = f * (j - 1) + 1; b <= f * j && b < count; ++b) h += scratch[b];
      values[j] = float(double(values[j]) * (e + (1.0 - e) * h));
    }
    values[0] = float(double(values[0]) * e);
    for (int32_t j = last + 1; j < count; ++j) values[j] = float(double(values[j]) * e);
  }
  const float now = *std::max_element(values, values + count);
  if (now > 1e-20f) {
    const float scale = top / now;
    for (int32_t i = 0; i < count; ++i) values[i] *= scale;
  }
}

void ZSpectrumAnalyzer::ReserveCurveScratch(ZCurveScratch& scratch) const {
  const int32_t bins = std::max(FFT.Size / 2, 1);
  if (scratch.Bins.Count() < bins) scratch.Bins.SetCount(bins);
  if (scratch.Copy.Count() < bins) scratch.Copy.SetCount(bins);
  // The multi-resolution sum and its stage levels side by side.
  if (scratch.Sum.Count() < 2 * PointCount) scratch.Sum.SetCount(2 * PointCount);
  int32_t map = PointMap.InterpolatedBins;
  for (const ZFrequencyBinMap& m : StageMaps) map = std::max(map, m.InterpolatedBins);
  if (scratch.Map.Count() < map) scratch.Map.SetCount(map);
}

void ZSpectrumAnalyzer::GetCurve(ZSpectrumTrace* trace, float* out, int32_t statistic, double deharmonize,
                                 ZCurveScratch& scratch) {
  if (!out) return;
  std::fill(out, out + PointCount, 0.0f);
  if (!trace || statistic < 0 || statistic >= ZSpectrumAccumulator::kKindCount || FFT.Size < 2) return;
  ZScopedLock hold(*trace);
  const int32_t bins = FFT.Size / 2;
  // A stage's statistic as a linear, deharmonized bin spectrum; false when it has none.
  const auto stageBins = [&](int32_t stage) {
    const ZSpectrumAccumulator* a = trace->Accumulator(stage, statistic);
    if (!a) return false;
    a->Output(scratch.Bins);
    if (scratch.Bins.Count() < bins) return false;
    if (trace->LogDomain) Exponentiate(scratch.Bins.Items(), bins);
    if (scratch.Copy.Count() < bins) scratch.Copy.SetCount(bins);
    Deharmonize(scratch.Bins.Items(), bins, deharmonize, scratch.Copy.Items());
    return true;
  };
  // The map's own scratch serves one thread; each caller brings its own.
  const auto map = [&](const ZFrequencyBinMap& m, float* points) {
    if (scratch.Map.Count() < m.InterpolatedBins) scratch.Map.SetCount(m.InterpolatedBins);
    m.MapSpectrum(scratch.Bins.Items(), points, true, false, scratch.Map.Items());
  };
  if (!trace->MultiResolution) {
    if (stageBins(0)) map(PointMap, out);
    return;
  }
  // Each stage's logarithms, crossfaded with its neighbours where they overlap: a rising
  // ramp (0, 1/d, 2/d, ...) over the points it shares with the stage above, a falling one
  // (1, 1 - 1/l, ...) over those it shares with the stage below, by the ramp kernel.
  if (scratch.Sum.Count() < 2 * PointCount) scratch.Sum.SetCount(2 * PointCount);
  float* sum = scratch.Sum.Items();
  std::fill(sum, sum + PointCount, 0.0f);
  float* level = sum + PointCount;
  for (int32_t b = 0; b < kStageCount; ++b) {
    const int32_t first = StageFirst[b], last = StageLast[b];
    if (!stageBins(b)) continue;
    map(StageMaps[b], level + first);
    const float lift = float(kStageLift * b);
    for (int32_t p = first; p <= last; ++p) level[p] = std::log(std::max(level[p], 1e-10f)) + lift;
    if (b + 1 < kStageCount) {
      const int32_t d = StageLast[b + 1] - first + 1;
      MultiplyByRamp(level + first, level + first, d, 0.0, 1.0 / double(d));
    }
    if (b > 0) {
      const int32_t from = StageFirst[b - 1], l = last - from + 1;
      MultiplyByRamp(level + from, level + from, l, 1.0, -1.0 / double(l));
    }
    Accumulate(sum + first, level + first, last - first + 1);
  }
  for (int32_t p = 0; p < PointCount; ++p) out[p] = std::exp(sum[p]);
}

void ZSpectrumAnalyzer::ApplyPrefilter(float* curve) const {
  if (!curve || !PrefilterActive) return;
  if (!SpectrumActive.load(std::memory_order_relaxed) && !SonogramActive.load(std::memory_order_relaxed)) return;
  const float* gains = PrefilterGains.Items();
  for (int32_t i = 0; i < PointCount; ++i) curve[i] *= gains[i];
}
