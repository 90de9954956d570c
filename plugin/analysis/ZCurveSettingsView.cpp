/*
 * Turns raw linear curves into what is painted. Process applies slope, gain, smoothing and bands
 * in place, in that order, so the band steps are cut from the smoothed curve and stay flat. The
 * mapping functions then place levels on the 0..1 axis, and SampleCurve picks the value for a
 * pixel column.
 */
#include "plugin/analysis/ZCurveSettingsView.h"

#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorSpectrum.h"
#include "plugin/analysis/ZSpectrumSmoother.h"

#include <algorithm>
#include <cmath>

double ZCurveSettingsView::SlopeStep(int32_t count) {
  // Both constants are the formula below worked out in advance: about 1.14735 / 1024 and 1.14735 /
  // 4096.
  if (count == 1024) return 0.0011204639902226592;
  if (count == 4096) return 0.0002801159975556648;
  // log2(1000) octaves over the points, in natural-log units of one dB.
  return count > 0 ? 9.965784284662087 * 0.11512925464970228 / double(count) : 0.0;
}

int32_t ZCurveSettingsView::GetBandCount() const {
  if (BandCountOverride && *BandCountOverride >= 1) return *BandCountOverride;
  const int32_t type = ViewType ? *ViewType : 0;
  return type == 1 ? 30 : type == 2 ? 10 : 0;
}

void ZCurveSettingsView::Process(float* curve, int32_t count) const {
  if (!curve || count <= 0) return;
  const double slope = GetSlope();
  if (std::fabs(slope) >= 1e-4) {
    // At 3 dB per octave and 1024 points, b is about 1.003367.
    const double b = std::exp(slope * SlopeStep(count));
    if (std::fabs(b - 1.0) >= 1e-10) ScaleGeometric(curve, curve, count, b);  // point i times b^i
  }
  const double gain = GetGain();
  if (gain != 0.0) {
    // The factor is ln(10) / 20, so 6 dB gives about 1.995.
    const float g = float(std::exp(gain * 0.11512925464970228));
    for (int32_t i = 0; i < count; ++i) curve[i] *= g;
  }
  if (Smoother) Smoother->Process(curve, count, MaximizedSmoothing && *MaximizedSmoothing);
  const int32_t bands = GetBandCount();
  if (bands >= 1) {
    int32_t start = 0;
    for (int32_t k = 0; k < bands; ++k) {
      // For 1024 points in 30 bands the ends are 34, 68, 102 and finally 1024. Multiplying in 64
      // bits prevents overflow, and no point is left over.
      const int32_t end = int32_t(int64_t(k + 1) * count / bands);
      // More bands than points makes some runs empty; max_element must not see those.
      if (end <= start) continue;
      const float top = *std::max_element(curve + start, curve + end);
      std::fill(curve + start, curve + end, top);
      start = end;
    }
  }
}

float MapLevelToUnit(float value, double floorDb) {
  const double db = 8.685889 * std::log(std::max(double(value), 1e-10));
  // Without a negative floor the axis has no span to divide by, so it becomes a step at 0 dB.
  if (!(floorDb < 0.0)) return db >= 0.0 ? 1.0f : 0.0f;
  // With a floor of -60, level 0.1 is -20 dB and lands at 40 / 60, about 0.667.
  return float(std::clamp((db - floorDb) / -floorDb, 0.0, 1.0));
}

void MapLevelsToUnit(float* levels, int32_t count, double floorDb) {
  if (!(floorDb < 0.0)) {
    for (int32_t i = 0; i < count; ++i) levels[i] = MapLevelToUnit(levels[i], floorDb);
    return;
  }
  for (int32_t i = 0; i < count; ++i) levels[i] = float(8.685889 * std::log(std::max(double(levels[i]), 1e-10)));
  OffsetScaleAndClamp(levels, levels, count, float(-floorDb), float(1.0 / -floorDb), 0.0f, 1.0f);
}

float SampleCurve(const float* curve, int32_t count, double x, double pointsPerPixel) {
  if (!curve || count <= 0) return 0.0f;
  if (count == 1) return curve[0];
  const double position = std::clamp(x, 0.0, 1.0) * double(count - 1);
  // Stopping at count - 2 keeps i + 1 valid: at x = 1 the fraction is 1 and yields the last point.
  const int32_t i = std::clamp(int32_t(position), 0, count - 2);
  if (pointsPerPixel <= 1.0) {
    const float t = float(position - double(i));
    return curve[i] + (curve[i + 1] - curve[i]) * t;
  }
  if (pointsPerPixel <= 3.0) return std::max(curve[i], curve[i + 1]);
  // For 5.9 points per pixel the reach is 2, so up to five points are searched.
  const int32_t reach = int32_t(pointsPerPixel) / 2;
  const int32_t from = std::max(0, i - reach);
  const int32_t to = std::min(count - 1, i + reach);
  return *std::max_element(curve + from, curve + to + 1);
}
