/*
 * Places logarithmically spaced display points on the bins of an FFT and reads spectra at those
 * points. Setup has to come first: it fixes the frequencies, turns them into fractional bin
 * positions, and finds where neighbouring points first lie more than a bin apart. MapSpectrum
 * interpolates before that limit and gathers whole bins after it, while Map interpolates linearly
 * throughout.
 */
#include "library/dsp/ZFrequencyBinMap.h"

#include <algorithm>
#include <cmath>

void ZFrequencyBinMap::SetPointFrequencies(int32_t count, double lowHz, double highHz) {
  if (count < 0) count = 0;
  if (count == PointFrequencies.Count() && std::fabs(lowHz - LowHz) < 1e-10 && std::fabs(highHz - HighHz) < 1e-10)
    return;
  // Stays set until Setup consumes it, so a direct call here still forces the next Setup to
  // recompute the positions.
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
  // There are count - 1 steps between the ends: 4 points from 20 to 20000 give step 1 and 20, 200,
  // 2000, 20000. A single point would divide by zero, so its step is 0.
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
  // One hertz below half the rate keeps positions under size / 2. At 48000 and 4096 the highest is
  // 23999 x 4096 / 48000 = 2047.9, whose integer part is still the last bin, 2047.
  const double top = rate / 2.0 - 1.0;
  const float* f = PointFrequencies.Items();
  float* bins = BinPositions.Items();
  for (int32_t i = 0; i < n; ++i) bins[i] = float(std::min(double(f[i]), top) * size / rate);
  InterpolationLimit = n;
  // The gaps widen with frequency. For 1024 points from 20 to 20000 each position is about 1.0068
  // times the one before, so with 4096 at 48000 the gap passes one bin near bin 148.
  for (int32_t i = 1; i < n; ++i)
    if (bins[i] - bins[i - 1] > 1.0f) {
      InterpolationLimit = i;
      break;
    }
  const int32_t at = InterpolationLimit < n ? InterpolationLimit : n - 1;
  // A position of 10.4 needs bins 0 to 11, hence 10 + 2 = 12 values. Measuring at the limit point,
  // over a bin beyond the last interpolated one, also leaves that one its j + 2 neighbour unless
  // the cap cuts in.
  InterpolatedBins = std::min(int32_t(std::max(0.0f, bins[at])) + 2, std::max(fftSize / 2, 0));
  scratch_.SetCount(InterpolatedBins);
}

void ZFrequencyBinMap::MapSpectrum(const float* bins, float* points, bool useMaximum, bool logInput) const {
  if (scratch_.Count() < std::min(InterpolatedBins, FFTSize / 2)) return;  // not set up
  MapSpectrum(bins, points, useMaximum, logInput, scratch_.Items());
}

void ZFrequencyBinMap::MapSpectrum(const float* bins, float* points, bool useMaximum, bool logInput,
                                   float* s) const {
  const int32_t n = BinPositions.Count();
  const int32_t available = FFTSize / 2;
  if (n == 0 || available < 1 || !bins || !points || !s) return;
  const int32_t needed = std::min(InterpolatedBins, available);
  if (logInput) {
    std::copy(bins, bins + needed, s);
  } else {
    // The small offset keeps a zero bin off log(0); it becomes about -34.5.
    for (int32_t j = 0; j < needed; ++j) s[j] = std::log(bins[j] + 1e-15f);
  }
  const float* position = BinPositions.Items();
  const int32_t limit = std::min(InterpolationLimit, n);
  for (int32_t i = 0; i < limit; ++i) {
    const float c = std::max(0.0f, position[i]);
    const int32_t j = std::min(int32_t(c), needed - 1);
    const float t = c - float(j);
    const float d = s[j];
    const float e = j + 1 < needed ? s[j + 1] : d;
    float v;
    // The index tests come first because the cubic reads s[j - 1] and s[j + 2]. Either of the two
    // bins may be the peak, so the curve is used on both sides of it.
    if (j > 0 && j < needed - 2 && ((d > s[j - 1] && d > e) || (e > d && e > s[j + 2]))) {
      const float a = s[j - 1], g = s[j + 2];
      v = d + t * (e - a) * 0.5f + t * t * (a - 2.5f * d + 2.0f * e - 0.5f * g) +
          t * t * t * (3.0f * (d - e) + g - a) * 0.5f;
      // Kept between the two bins: beside a steep flank (a pure tone's lobe falls to the
      // floor two bins out) the cubic would overshoot the peak by several dB.
      v = std::clamp(v, std::min(d, e), std::max(d, e));
    } else {
      v = d + t * (e - d);
    }
    points[i] = logInput ? v : std::exp(v);
  }
  for (int32_t i = limit; i < n; ++i) {
    // Bins run from `from` up to but not including `to`, so neighbouring points share none:
    // positions 150.2, 151.6 and 153.1 take bin 150, then bins 151 and 152.
    const int32_t from = std::min(int32_t(std::max(0.0f, position[i - 1])), available);
    const int32_t to = std::min(int32_t(std::max(0.0f, position[i])), available);
    // Points above the top frequency share one position, which leaves their range empty.
    if (to <= from) {
      std::fill(points + i, points + n, 0.0f);
      return;
    }
    // Reads the input itself, since the scratch holds just the first `needed` bins. With
    // `logInput` the mean is therefore one of logarithms.
    float v = bins[from];
    if (useMaximum) {
      for (int32_t j = from + 1; j < to; ++j) v = std::max(v, bins[j]);
    } else {
      for (int32_t j = from + 1; j < to; ++j) v += bins[j];
      v /= float(to - from);
    }
    points[i] = v;
  }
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
    // At the last bin both ends are the same, so the value stays flat instead of reading past the
    // magnitudes.
    int32_t next = std::min(k + 1, last);
    points[i] = magnitudes[k] + (magnitudes[next] - magnitudes[k]) * f;
  }
}
