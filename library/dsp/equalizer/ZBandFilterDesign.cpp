/*
 * Runs audio through a design's sections in series, each with its own memory per channel. The
 * plain run hands whole blocks to the block kernel and falls back to single samples when a
 * non-finite value turns up. The gain-following run goes section by section: it turns the dB curve
 * into factors in `work`, then redesigns the section and steps all channels for one sample before
 * the next.
 */
#include "library/dsp/equalizer/ZBandFilterDesign.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLimit = 100000.0;

bool AllFinite(const float* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return false;
  return true;
}

// One sample through a section's stored coefficients: limited to +-100000, and a value
// that is not a number clears the memory and gives 0.
inline float Step(const ZBiquadFilter& f, BiquadState& s, double x) {
  // C1 and C2 are added, so they hold the feedback coefficients with their sign already turned.
  double y = f.B0 * x + f.B1 * s.x1 + f.B2 * s.x2 + f.C1 * s.y1 + f.C2 * s.y2;
  if (std::isnan(y)) {
    s = BiquadState{};
    return 0.0f;
  }
  y = std::max(-kLimit, std::min(kLimit, y));
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return float(y);
}

void RunSection(ZBiquadFilter& f, BiquadState& s, const float* in, float* out, int32_t n) {
  // The block kernel for finite blocks; a block that brings a non-finite value runs
  // sample by sample, so that value cannot stay in the memory.
  if (AllFinite(in, n) && std::isfinite(s.x1) && std::isfinite(s.x2)) {
    BiquadFloat(&f, &s, in, out, n);
    return;
  }
  // An infinite sample goes in as NaN too. As infinity it would only be limited at the output and
  // would stay in x1 and x2.
  for (int32_t i = 0; i < n; ++i) out[i] = Step(f, s, std::isfinite(in[i]) ? double(in[i]) : std::nan(""));
}

bool HasGain(int32_t type) { return type >= ZBiquadFilter::kPeak && type <= ZBiquadFilter::kHighShelf; }

} // namespace

void ZBandFilterDesign::Process(ZSectionStates& states, const float* in, float* out, int32_t count) {
  const int32_t sections = std::min(SectionsInUse, int32_t(Sections.size()));
  // Runs before the count is checked, so a change in the number of sections takes effect even with
  // an empty block.
  states.Prepare(sections);
  if (sections <= 0 || count <= 0) return;
  RunSection(Sections[0], states.States[0], in, out, count);
  for (int32_t i = 1; i < sections; ++i) RunSection(Sections[size_t(i)], states.States[size_t(i)], out, out, count);
}

void ZBandFilterDesign::ProcessGainFollowing(ZSectionStates* const* states, float* const* channels, int32_t count,
                                             int32_t channelCount, const float* gainDb, float* work) {
  const int32_t sections = std::min(SectionsInUse, int32_t(Sections.size()));
  for (int32_t c = 0; c < channelCount; ++c) states[c]->Prepare(sections);
  if (count <= 0) return;
  for (int32_t i = 0; i < sections; ++i) {
    ZBiquadFilter& f = Sections[size_t(i)];
    if (!HasGain(f.Type)) {
      for (int32_t c = 0; c < channelCount; ++c)
        RunSection(f, states[c]->States[size_t(i)], channels[c], channels[c], count);
      continue;
    }
    const double share = size_t(i) < GainShares.size() ? GainShares[size_t(i)] : 0.0;
    if (share != 0.0) {
      // With share 1 and -6 dB the factor is exp(-6 x 0.0576), about 0.708, which is 10^(-6/40).
      const float k = float(float(0.5 * share) * 0.11512925464970228);
      for (int32_t j = 0; j < count; ++j) work[j] = std::exp(gainDb[j] * k);
    }
    for (int32_t j = 0; j < count; ++j) {
      // The coefficients must be set before the channel loop, since all channels use them for
      // sample j. The section is left with those of the last sample.
      f.ComputeTwoPole(double(work[j]));
      for (int32_t c = 0; c < channelCount; ++c) {
        float& x = channels[c][j];
        x = Step(f, states[c]->States[size_t(i)], std::isfinite(x) ? double(x) : std::nan(""));
      }
    }
  }
}
