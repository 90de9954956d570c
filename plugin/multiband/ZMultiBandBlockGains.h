// ZMultiBandBlockGains.h
//
// What the multiband block processing gathers once per block and hands to the band split
// and the band stage: the input gain (with the temporary gain) and the dry/wet values,
// each with its per-sample step; and the gain rule every split stage applies.
//
//   ZMultiBandBlockGains gains;
//   plugin.PrepareBlockGains(gains, count);          // ramps consumed, previous values set
//   ZApplySplitGain(source, band, count, g, step);   // ramp, constant, copy or nothing
//
// Audio thread; a stack object of one block. No allocation.
#pragma once

#include <cstdint>

struct ZMultiBandBlockGains {
  double InputGainStart = 1.0;  // linear, times the temporary gain
  double InputGainEnd = 1.0;
  float WetStart = 1.0f;
  float WetStep = 0.0f;
  float WetEnd = 1.0f;  // WetStart + count x WetStep in single precision
  float DryStart = 0.0f;
  float DryStep = 0.0f;
  bool WetRamps = false;
  bool DryRamps = false;
};

// destination = source x (start + i x step): a ramp when |step| >= 1e-10, else a constant
// gain when it differs from 1 by 1e-10 or more, else a copy (nothing when both are the
// same buffer).
void ZApplySplitGain(const float* source, float* destination, int32_t count, float start, float step);
