// ZBandFilterDesign.h
//
// One stage's design in the equaliser with band dynamics: its kind, its second-order
// sections (the first SectionsInUse of them sound) and one gain share per section, the
// part of the stage's gain each gain-dependent section carries. Two runs: the plain one
// through every section in use, and the gain-following one, which redesigns the gain
// sections for every sample from a curve of gains in dB shared by all channels.
//
//   design.Process(states, in, out, n);
//   design.ProcessGainFollowing(perChannelStates, channels, n, 2, gainCurveDb, work);
//
// Audio thread: no allocation once the states are reserved. Section outputs are limited
// to +-100000, and a non-finite output becomes 0 and clears its section's memory (so a
// NaN that reaches a band never silences it for good).
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/equalizer/ZSectionStates.h"

#include <cstdint>
#include <vector>

struct ZBandFilterDesign {
  // One channel: the first section from `in` to `out`, the others in place. No section
  // in use leaves `out` as it was.
  void Process(ZSectionStates& states, const float* in, float* out, int32_t count);
  // The channels in place. Sections without gain (types other than 0 to 3) run whole;
  // a gain section with share s sets A = exp(g x float(0.5 s x ln 10 / 20)) per sample
  // in `work` (a share of 0 reuses the previous gain section's factors) and designs
  // itself for A sample by sample, the same coefficients for every channel.
  void ProcessGainFollowing(ZSectionStates* const* states, float* const* channels, int32_t count,
                            int32_t channelCount, const float* gainDb, float* work);

  int32_t Kind = 0;
  std::vector<ZBiquadFilter> Sections;
  int32_t SectionsInUse = 0;
  std::vector<double> GainShares;
};
