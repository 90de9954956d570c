/*
 * Runs one display refresh of an analyzer curve. Refresh fits the buffers to the point count, has
 * the subclass fill in the raw curve, prefilters it, optionally merges it into the hold, then
 * smooths. Normalize works separately on a buffer the caller passes. Without an analyzer, hold,
 * prefilter and smoothing drop out.
 */
#include "plugin/analysis/ZAnalyzerGraph.h"

#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

ZAnalyzerGraph::ZAnalyzerGraph(ZSpectrumAnalyzer* analyzer) : Analyzer(analyzer) {}

int32_t ZAnalyzerGraph::GetPointCount() const { return Analyzer ? Analyzer->PointCount : ZSpectrumAnalyzer::kPointCount; }

float ZAnalyzerGraph::Refresh() {
  const int32_t n = GetPointCount();
  if (current_.Count() != n) current_.SetCount(n);
  if (held_.Count() != n) held_.SetCount(n);
  if (scratch_.Count() != n) scratch_.SetCount(n);
  float* current = current_.Items();
  if (UseDecay && Analyzer) {
    float* raw = scratch_.Items();
    GetRawCurve(raw);
    Analyzer->ApplyPrefilter(raw);
    const float keep = float(std::sqrt(std::max(Analyzer->Decay, 0.0)));
    float* held = held_.Items();
    // With Decay 0.25, keep is 0.5: a held 0.8 against a raw 0.3 becomes 0.4.
    for (int32_t i = 0; i < n; ++i) held[i] = std::max(held[i] * keep, raw[i]);
    // Smoothing works on this copy, so it never feeds back into the hold.
    std::copy(held, held + n, current);
  } else {
    GetRawCurve(current);
    if (Analyzer) Analyzer->ApplyPrefilter(current);
  }
  Smooth();
  return *std::max_element(current, current + n);
}

void ZAnalyzerGraph::Smooth() {
  if (Analyzer) Analyzer->CurveView.Process(current_.Items(), current_.Count());
}

void ZAnalyzerGraph::Normalize(float* curve, int32_t count) const {
  if (!curve || count <= 0) return;
  const bool shared = Analyzer && Analyzer->UsePeakMax;
  const float reference = shared ? Analyzer->PeakMax : *std::max_element(curve, curve + count);
  const bool always = Analyzer && Analyzer->Normalize;
  const bool above0 = !Analyzer || Analyzer->NormalizeAbove0;
  if (!(always || (above0 && reference > 1.0f))) return;
  // The 1e-4 floor avoids dividing by zero on a silent curve.
  const float scale = 1.0f / std::max(reference, 1e-4f);
  for (int32_t i = 0; i < count; ++i) curve[i] *= scale;
}
