// ZCurveSettingsView.h
//
// What an analyzer curve takes from its analyzer's display settings, and the chain that
// turns a raw display curve into the painted one: slope (dB per octave, pivoting on the
// first point), gain, smoothing and the band view (the points cut into 30 or 10 runs,
// each at its maximum). Links that are not set read as 0 (false) and skip their step.
// Also the two rules that curves and sonogram share when painting: the level of a point
// on the 0..1 axis, and the point sampler of a pixel column.
//
//   ZCurveSettingsView view;
//   view.Slope = &analyzer.Slope;  view.Smoother = &analyzer.Smoother;  ...
//   view.Process(curve, 1024);
//
// GUI thread.
#pragma once

#include <cstdint>

class ZSpectrumSmoother;

class ZCurveSettingsView {
public:
  double GetSlope() const { return Slope ? *Slope : 0.0; }
  double GetGain() const { return Gain ? *Gain : 0.0; }
  double GetDeharmonize() const { return Deharmonize ? *Deharmonize : 0.0; }
  bool GetNormalize() const { return Normalize ? *Normalize : false; }
  // The override when at least 1, else 0, 30 or 10 by the view type (0 otherwise).
  int32_t GetBandCount() const;

  // In place on `count` points.
  void Process(float* curve, int32_t count) const;

  // The factor ln b per point of a `count`-point curve for one dB per octave over the
  // 20 Hz .. 20 kHz axis.
  static double SlopeStep(int32_t count);

  const double* Slope = nullptr;
  const double* Gain = nullptr;
  const double* Deharmonize = nullptr;
  const bool* Normalize = nullptr;
  ZSpectrumSmoother* Smoother = nullptr;
  const int32_t* BandCountOverride = nullptr;
  const int32_t* ViewType = nullptr;
  const bool* MaximizedSmoothing = nullptr;
};

// A linear level on the display's level axis: 0 at `floorDb` and below, 1 at 0 dB and
// above (values floored at 1e-10 first).
float MapLevelToUnit(float value, double floorDb);
// The same for a block in place: the levels in dB (in float), then onto the axis by the
// offset-scale-clamp kernel (a NaN level lands on 1, as that kernel's clamp gives it).
void MapLevelsToUnit(float* levels, int32_t count, double floorDb);

// The curve at a pixel column: `pointsPerPixel` (visible X range x N / width) at most 1
// interpolates the two nearest points, up to 3 takes the larger of them, above that the
// largest within truncate(m) / 2 points on either side. `x` is the normalised X.
float SampleCurve(const float* curve, int32_t count, double x, double pointsPerPixel);
