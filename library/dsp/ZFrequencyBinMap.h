// ZFrequencyBinMap.h
//
// Display points spaced logarithmically between two frequencies, and where each one falls
// on the bins of an FFT of a given size and rate (bin position f x N / rate, kept below
// the top bin).
//
//   ZFrequencyBinMap map;
//   map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);    // set-up: allocates
//   float f = map.PointFrequencies[1023];              // 20000
//
// Owned by its analyzer and used under its locks; Setup allocates (set-up only).
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZFrequencyBinMap {
public:
  // Point frequencies (SetPointFrequencies), then the bin positions: recomputed unless the
  // FFT size is the same and the rate moved by less than 1e-10 (and the points did not).
  void Setup(int32_t fftSize, int32_t count, double rate, double lowHz, double highHz);
  // Point i of `count` at 10^(log10 low + i (log10 high - log10 low) / (count - 1)); the
  // first is `low`, the last `high`. Nothing when the count is unchanged and both bounds
  // moved by less than 1e-10. A count below 1 gives no points.
  void SetPointFrequencies(int32_t count, double lowHz, double highHz);

  int32_t GetCount() const { return PointFrequencies.Count(); }
  // Each point's value: the FFTSize / 2 magnitudes interpolated linearly at its bin
  // position. `reserved` must be 0; `raw` is accepted for the callers' form and changes
  // nothing here.
  void Map(const float* magnitudes, float* points, int32_t reserved, bool raw) const;
  // The analyzer's mapping of a bin spectrum (FFTSize / 2 values) to the points. Below the
  // interpolation limit (where neighbouring points lie less than a bin apart) each point
  // interpolates on logarithms (unless `logInput`, the values are logarithms already):
  // Catmull-Rom beside a local peak (kept between the two bins), linear elsewhere. From the limit on each point takes
  // the maximum (`useMaximum`) or the mean of the bins since the previous point; a point
  // without bins and every one after it is 0. The result is linear unless `logInput`.
  void MapSpectrum(const float* bins, float* points, bool useMaximum, bool logInput) const;
  // The same with the caller's scratch of InterpolatedBins values, for a second thread.
  void MapSpectrum(const float* bins, float* points, bool useMaximum, bool logInput, float* scratch) const;

  ZAlignedArray<float> PointFrequencies;
  ZAlignedArray<float> BinPositions;
  double LowHz = 0.0;
  double HighHz = 0.0;
  double LogLow = 0.0;
  double LogHigh = 0.0;
  double PointsPerDecade = 0.0;
  int32_t FFTSize = 0;
  double SampleRate = 0.0;
  // The first point (from 1) more than a bin above the previous one; the count if none.
  int32_t InterpolationLimit = 0;
  // Bins the interpolated points read: truncate(position at the limit) + 2.
  int32_t InterpolatedBins = 0;

private:
  bool pointsChanged_ = true;
  mutable ZAlignedArray<float> scratch_;
};
