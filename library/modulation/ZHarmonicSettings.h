// ZHarmonicSettings.h
//
// The harmonic spectrum of a signal generator: 256 magnitudes and 256 phases (entry k is
// harmonic k + 1; a magnitude is the square root of the harmonic's level, a phase is in
// cycles) with the harmonics generator's five settings and the post-processor's five.
// The generator keeps two records, an edited one (settings code and editors) and an
// active one (the synthesis).
//
//   ZHarmonicSettings record;                 // the fundamental alone, default settings
//   record.Magnitudes[1] = 0.5f;              // harmonic 2 at level 0.25
//
// A plain record: copying is a byte copy, nothing allocates.
#pragma once

#include <cstdint>

struct ZHarmonicSettings {
  static constexpr int32_t kCount = 256;

  ZHarmonicSettings() { SetDefaults(); }
  // Magnitude 1 for the fundamental and 0 for the others, phases 0, every setting at its
  // default.
  void SetDefaults();

  float Magnitudes[kCount];
  float Phases[kCount];
  double Harmonicity;
  double Slope;
  double Fullness;
  double FundamentalMinimum;
  double SampleRatio;
  double Sharpen;
  double Noise;
  double Clean;
  double Compress;
  double Harmonize;
};
