/*
 * Turns each split level into a pair of edges and scales a signal by the gain those edges give one
 * band. SetSplits has to run first, since ProcessBand asks Gain for a value per sample and Gain
 * reads the stored edges and slope.
 */
#include "plugin/multiband/ZLevelSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// ln(10) / 20: dB to a natural exponent.
constexpr double kDecibel = 0.11512925464970228;
} // namespace

void ZLevelSplitter::SetSplits(int32_t bandCount, double slope, const double* splitLevels) {
  const int32_t splits = std::max(bandCount - 1, 0);
  BandCount = bandCount;
  // The sign of the slope is dropped, and the floor keeps 6 / Slope finite.
  Slope = std::max(std::fabs(slope), 1e-10);
  UpperEdges.SetCount(splits);
  LowerEdges.SetCount(splits);
  const double half = 6.0 / Slope;
  for (int32_t j = 0; j < splits; ++j) {
    UpperEdges[j] = splitLevels[j] + half;
    LowerEdges[j] = splitLevels[j] - half;
  }
}

float ZLevelSplitter::Gain(int32_t k, float level) const {
  if (BandCount <= 1) return 1.0f;
  const double x = level;
  const int32_t splits = std::min(BandCount - 1, UpperEdges.Count());
  // Split at -20 dB, slope 1: at -40 dB band 1 gets (-40 + 14) x 1 = -26 dB, while band 0 is
  // capped at 0 dB.
  double d = 0.0;
  // The splits below the band attenuate low levels, those above it high ones.
  for (int32_t j = 0; j < k && j < splits; ++j) d += std::min((x - UpperEdges[j]) * Slope, 0.0);
  for (int32_t j = std::max(k, 0); j < splits; ++j) d += std::min((LowerEdges[j] - x) * Slope, 0.0);
  return float(std::exp(double(float(d)) * kDecibel));
}

void ZLevelSplitter::ProcessBand(int32_t k, const float* input, float* output, int32_t count,
                                 const float* levels) const {
  if (count < 1) return;
  if (BandCount <= 1) {
    if (input != output) std::memmove(output, input, size_t(count) * sizeof(float));
    return;
  }
  for (int32_t i = 0; i < count; ++i) output[i] = input[i] * Gain(k, levels[i]);
}
