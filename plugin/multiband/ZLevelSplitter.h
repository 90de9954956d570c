// ZLevelSplitter.h
//
// The "Level" crossover: every band is the whole signal times a gain that depends on a
// level (in dB) that moves per sample, the level curve. Each split sits at a level; the
// band at a split's level gets -6 dB from it, reaches 0 dB 6 / s dB inside its own range
// and falls by s dB per dB outside. Band 0 holds the lowest levels, the last band the
// highest, and the bands' gains cross at every split.
//
//   ZLevelSplitter level;
//   const double splits[1] = {-20.0};
//   level.SetSplits(2, 1.0, splits);                   // -26 and -14 dB edges
//   level.ProcessBand(0, in, out, n, curve);           // curve: n levels in dB
//
// Set up under the owner's lock; ProcessBand on the audio thread. Up to nine bands need
// no heap storage.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZLevelSplitter {
public:
  // Edges at each split level +- 6 / |slope| (a slope of 0 acts as 1e-10).
  void SetSplits(int32_t bandCount, double slope, const double* splitLevels);
  // The linear gain of band k at level x (dB).
  float Gain(int32_t band, float level) const;
  // output = input x the gain at each sample's level; in place allowed. One band copies.
  void ProcessBand(int32_t band, const float* input, float* output, int32_t count, const float* levels) const;

  int32_t BandCount = 0;
  ZInlineArray<double, 8> UpperEdges;
  ZInlineArray<double, 8> LowerEdges;
  double Slope = 1.0;
};
