#include "library/dsp/ZFrequencyBinMap.h"

#include <algorithm>
#include <cmath>

void ZFrequencyBinMap::SetPointFrequencies(int32_t count, double lowHz, double highHz) {
  if (count < 0) count = 0;
  if (count == PointFrequencies.Count() && std::fabs(lowHz - LowHz) < 1e-10 && std::fabs(highHz - HighHz) < 1e-10)
    return;
  pointsChanged_ = true;
  LowHz = lowHz;
  HighHz = highHz;
  LogLow = std::log10(lowHz);
  LogHigh = std::log10(highHz);
  const double span = LogHigh - LogLow;
  PointsPerDecade = span != 0.0 ? count / span : 0.0;
  PointFrequencies.SetCount(count);
  if (count == 0) return;
  float* f = PointFrequencies.Items();
  const double step = count > 1 ? span / (count - 1) : 0.0;
  for (int32_t i = 0; i < count; ++i) f[i] = float(std::pow(10.0, LogLow + i * step));
  // The ends as given, whatever the powers rounded to.
  f[0] = float(lowHz);
  if (count > 1) f[count - 1] = float(highHz);
}

void ZFrequencyBinMap::Setup(int32_t fftSize, int32_t count, double rate, double lowHz, double highHz) {
  SetPointFrequencies(count, lowHz, highHz);
  if (!pointsChanged_ && fftSize == FFTSize && std::fabs(rate - SampleRate) < 1e-10) return;
  pointsChanged_ = false;
  FFTSize = fftSize;
  SampleRate = rate;
  const int32_t n = PointFrequencies.Count();
  BinPositions.SetCount(n);
  if (n == 0 || !(rate > 0.0)) return;
  const double size = double(fftSize & ~1);
  const double top = rate / 2.0 - 1.0;
  const float* f = PointFrequencies.Items();
  float* bins = BinPositions.Items();
  for (int32_t i = 0; i < n; ++i) bins[i] = float(std::min(double(f[i]), top) * size / rate);
}

void ZFrequencyBinMap::Map(const float* magnitudes, float* points, int32_t, bool) const {
  const int32_t n = BinPositions.Count();
  const int32_t last = FFTSize / 2 - 1;
  if (n == 0 || last < 0) return;
  const float* bins = BinPositions.Items();
  for (int32_t i = 0; i < n; ++i) {
    float b = std::max(0.0f, bins[i]);
    int32_t k = std::min(int32_t(b), last);
    float f = b - float(k);
    int32_t next = std::min(k + 1, last);
    points[i] = magnitudes[k] + (magnitudes[next] - magnitudes[k]) * f;
  }
}
