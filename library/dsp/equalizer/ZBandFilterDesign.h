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
  // The kind of a band type of the equaliser with band dynamics (0 .. 14), -1 outside.
  static int32_t KindOfBandType(int32_t type);
  // Whether a kind moves with the band gain (all but 8, 9, 10 and 13 to 17).
  static bool KindHasGain(int32_t kind);
  // The most sections a design or focus of any kind makes: the band shelf of a fractional
  // order between 9 and 10, two cuts of 9 + 10 sections each.
  static constexpr int32_t kMaxSections = 38;

  // The record becomes the design of `kind` (rebuilt from no section; the storage is
  // reused): g dB, f Hz, rate, Q, width w and order. Unknown kinds make no section.
  void Design(int32_t kind, double g, double f, double rate, double q, double w, double order);
  // The filter that isolates what a band of `kind` acts on (g 0 for the detector, the
  // band gain for a listen stage); `swap` exchanges the low and high cuts.
  void DesignFocus(int32_t kind, double g, double f, double rate, double q, double w, double order, bool swap);

  // Building blocks, each appending sections (the slope cascade replaces the record).
  void AddSection(int32_t type, double g, double f, double rate, double q, double share);
  void AddButterworth(int32_t type, double g, double f, double rate, double share, int32_t row);
  void AddButterworthScaled(int32_t type, double g, double f, double rate, double q, double share, int32_t row);
  void AddOrder(int32_t type, double g, double f, double rate, double order, double share);
  void AddSlopeCascade(int32_t type, double g, double share, double start, double rate, int32_t count);
  // Empties the record for a new design, keeping the storage.
  void Restart() { SectionsInUse = 0; }
  // Room for `sections` sections and shares, so that designs up to that size allocate
  // nothing (set-up).
  void Reserve(int32_t sections) {
    Sections.reserve(size_t(sections > 0 ? sections : 0));
    GainShares.reserve(size_t(sections > 0 ? sections : 0));
  }
  // The used sections' magnitude at angular frequency w.
  double Magnitude(double w) const;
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
