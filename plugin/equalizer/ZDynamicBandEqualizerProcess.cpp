// The block processing of ZDynamicBandEqualizer.
#include "plugin/equalizer/ZDynamicBandEqualizer.h"

#include "library/dsp/ZFilterCascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Uses memmove, so ranges that partly overlap still copy correctly. An n of 0 or less does
// nothing, which keeps a negative count from becoming a huge size_t.
void Copy(float* to, const float* from, int32_t n) {
  if (to != from && n > 0) std::memmove(to, from, sizeof(float) * size_t(n));
}

// Powers; a sample that is not a number (or squares to infinity) counts as silence, so
// that it cannot stay in a detector's averages for good.
void SquareInPlace(float* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float p = x[i] * x[i];
    // The comparison is false for a NaN as well as for infinity, so one test catches both: a
    // sample of 1e30 squares to infinity in float and becomes 0.
    x[i] = p <= 3.0e38f ? p : 0.0f;
  }
}

// One section over a block through the kernel, out of range or not-a-number outputs
// handled as the band designs handle them.
void RunSide(ZBiquadFilter& f, BiquadState& s, const float* in, float* out, int32_t n) {
  BiquadFloat(&f, &s, in, out, n);
  // Once a feedback memory is not finite, the recursion would keep every later output broken, so
  // the section restarts from rest. Only the memory is reset; samples already written to out stay
  // as they are.
  if (!std::isfinite(s.y1) || !std::isfinite(s.y2)) s = BiquadState{};
}

} // namespace

// When a filter is on, the result lives in side_ and the next such call overwrites it, so a caller
// must use it up before moving to another channel. With both on, the low-pass runs in place over
// the high-pass output.
const float* ZDynamicBandEqualizer::ApplySideBandPass(BandStage& stage, ZDynamicStageChannelState& st,
                                                      const float* in, int32_t n) {
  const float* cur = in;
  if (stage.HighPassOn) {
    RunSide(stage.HighPass, st.SideHighPass, cur, side_, n);
    cur = side_;
  }
  if (stage.LowPassOn) {
    RunSide(stage.LowPass, st.SideLowPass, cur, side_, n);
    cur = side_;
  }
  return cur;
}

// The buffer x changes meaning on the way: linked power, delayed power, detector envelope, shaped
// drive, then decibels. The delay line and detector memory live in st, so a given level signal
// must come with the same record in every pass.
float ZDynamicBandEqualizer::Evaluate(int32_t s, ZDynamicStageChannelState& st, float* x, int32_t n) {
  BandStage& stage = *BandStages[size_t(s)];
  if (stage.DelaySamples > 0) {
    // A line shorter than the delay (a stage beyond those reserved) delays by what it
    // holds until the owner completes the storage.
    if (stage.DelaySamples > st.Delay.Capacity()) MarkStoragePending();
    const int32_t length = std::min(stage.DelaySamples, st.Delay.Capacity());
    if (length > 0) {
      st.Delay.SetLength(length);
      st.Delay.Process(x, x, n);
    }
  }
  // Must run before the detector, which overwrites x with its envelope; the transient signal waits
  // in transient_ until it is blended in below.
  if (stage.TransientOn) stage.Transient.Process(x, transient_, n, true);
  Detectors[size_t(s)]->Process(st.Detector, x, n);
  if (stage.LevelGainOn)
    for (int32_t i = 0; i < n; ++i) x[i] *= stage.LevelFactor;
  if (stage.TransientOn) {
    const float a = stage.TransientAmount;
    for (int32_t i = 0; i < n; ++i) x[i] = (1.0f - a) * x[i] + a * transient_[i];
  }
  // Metered before threshold, shape and depth, so the reading is a level and not a gain change.
  for (int32_t m = 0; m < 2; ++m) {
    if (MeterStage[m] != s) continue;
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    MeterLevel[m] = peak;
  }
  const float t = stage.ThresholdTerm;
  switch (stage.Shape) {
    case 1:
      for (int32_t i = 0; i < n; ++i) x[i] = std::sqrt(std::max(x[i], 0.0f));
      if (t > 1e-5f)
        for (int32_t i = 0; i < n; ++i) x[i] = std::max(x[i] - t, 0.0f);
      break;
    case 2: {
      // Maps the natural logarithm of the level onto 0 to 1. With t = -6.9 a level of 0.001 gives
      // about 0, 0.0316 about 0.5 and 1.0 gives 1. The 1e-15 keeps the logarithm of a silent level
      // finite.
      const float k = -1.0f / t;
      for (int32_t i = 0; i < n; ++i) x[i] = std::clamp((std::log(x[i] + 1e-15f) - t) * k, 0.0f, 1.0f);
      break;
    }
    default:
      if (t > 1e-5f)
        for (int32_t i = 0; i < n; ++i) x[i] = std::max(x[i] - t, 0.0f);
      break;
  }
  if (stage.GainShapeOn) stage.GainShapeCurve->ProcessBlock(x, x, n);
  const float depthScaled = float(stage.DepthScaled);
  const float depth = float(stage.Depth);
  float extreme = 0.0f;
  // The sign picks the side of the limit. With DepthScaled -10 and Depth -6, a drive of 0.5 gives
  // -5 dB, while 0.8 would give -8 and is held at -6.
  if (depthScaled < 0.0f) {
    for (int32_t i = 0; i < n; ++i) {
      x[i] = std::max(x[i] * depthScaled, depth);
      extreme = std::min(extreme, x[i]);
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      x[i] = std::min(x[i] * depthScaled, depth);
      extreme = std::max(extreme, x[i]);
    }
  }
  // A level that is not a number (a broken input) moves nothing.
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) x[i] = 0.0f;
  return std::isfinite(extreme) ? extreme : 0.0f;
}

void ZDynamicBandEqualizer::ProcessStage(int32_t s, ZDynamicEqualizerChannelState* const* states,
                                         const float* const* sideChain, float* const* out, int32_t offset, int32_t n,
                                         int32_t channels) {
  BandStage& stage = *BandStages[size_t(s)];
  // Two flags serve any channel count: even channels share the first, odd channels the second.
  auto enabled = [&](int32_t c) { return stage.ChannelEnabled[c & 1]; };
  if (!stage.Dynamic) {
    for (int32_t c = 0; c < channels; ++c)
      if (enabled(c)) stage.DesignOf(c).Process(states[c]->Stages[size_t(s)]->Sections, out[c], out[c], n);
    return;
  }
  // The detector signal of every channel, squared.
  for (int32_t c = 0; c < channels; ++c) {
    ZDynamicStageChannelState& st = *states[c]->Stages[size_t(s)];
    // By default the detector hears the signal as the earlier stages left it. out already points
    // at this chunk, while the side-chain list still needs the offset; a null side-chain entry
    // falls through to the next choice.
    const float* source = out[c];
    if (stage.SideChain && sideChain && sideChain[c]) source = sideChain[c] + offset;
    else if (stage.InputMeasurement) source = dry_ + c * kChunk;
    const float* p = ApplySideBandPass(stage, st, source, n);
    float* power = power_ + c * kChunk;
    if (stage.Mode != 2) stage.FocusDesign.Process(st.Focus, p, power, n);
    else Copy(power, p, n);
    SquareInPlace(power, n);
  }
  const double h = stage.LinkChannels;
  // With full link and no grid, every channel would get the same weights, so the shared path below
  // gives that level with a single detector run.
  const bool apart = channels >= 2 && (stage.LinkGridOn || std::fabs(h - 1.0) >= 1e-10);
  if (apart) {
    // Each channel hears itself and, by the link amount, the others.
    const bool independent = std::fabs(h) < 1e-10;
    // The weights of one listener add up to 2. In stereo a link of 0.5 gives 1.5 for its own power
    // and 0.5 for the other; a link of 1 gives 1 and 1.
    const float own = float(2.0 * (1.0 - h + h / channels));
    const float other = float(2.0 * h / channels);
    for (int32_t i = 0; i < channels; ++i) {
      // The skipped channel still feeds the other one's level, because its power was measured
      // above.
      if (channels == 2 && !enabled(i)) continue;
      float* level = gain_ + i * kChunk;
      auto grid = [&](int32_t o) {
        if (!stage.LinkGridOn || size_t(i) >= stage.LinkGrid.size() || size_t(o) >= stage.LinkGrid[size_t(i)].size())
          return 1.0f;
        const float g = stage.LinkGrid[size_t(i)][size_t(o)];
        // Squared because the cell is an amplitude weight applied to powers: 0.5 counts as 0.25.
        return g * g;
      };
      if (independent) {
        const float* p = power_ + i * kChunk;
        for (int32_t j = 0; j < n; ++j) level[j] = 2.0f * p[j];
      } else {
        const float wi = own * grid(i);
        const float* p = power_ + i * kChunk;
        for (int32_t j = 0; j < n; ++j) level[j] = wi * p[j];
        for (int32_t o = 0; o < channels; ++o) {
          if (o == i) continue;
          const float wo = other * grid(o);
          const float* q = power_ + o * kChunk;
          for (int32_t j = 0; j < n; ++j) level[j] += wo * q[j];
        }
      }
      ZDynamicStageChannelState& st = *states[i]->Stages[size_t(s)];
      const float extreme = Evaluate(s, st, level, n);
      GainStates[s][i] = stage.StaticGain + double(extreme);
      const float g0 = float(stage.StaticGain);
      for (int32_t j = 0; j < n; ++j) level[j] += g0;
      ZSectionStates* one[1] = {&st.Sections};
      float* channel[1] = {out[i]};
      stage.DesignOf(i).ProcessGainFollowing(one, channel, n, 1, level, work_);
    }
    return;
  }
  // One level for all channels: their power sum (a single channel's doubled).
  float* level = gain_;
  Copy(level, power_, n);
  for (int32_t c = 1; c < channels; ++c) {
    const float* p = power_ + c * kChunk;
    for (int32_t j = 0; j < n; ++j) level[j] += p[j];
  }
  if (channels != 2) {
    // One channel is doubled and four are halved, so equal channels give the same level whatever
    // their number.
    const float k = 2.0f / float(channels);
    for (int32_t j = 0; j < n; ++j) level[j] *= k;
  }
  // Only the first channel's record carries the delay and detector memory of the shared level.
  const float extreme = Evaluate(s, *states[0]->Stages[size_t(s)], level, n);
  const float g0 = float(stage.StaticGain);
  for (int32_t j = 0; j < n; ++j) level[j] += g0;
  ZSectionStates* sections[kMaxChannels];
  float* channel[kMaxChannels];
  int32_t m = 0;
  for (int32_t c = 0; c < channels && m < kMaxChannels; ++c) {
    GainStates[s][c] = stage.StaticGain + double(extreme);
    if (!enabled(c)) continue;
    sections[m] = &states[c]->Stages[size_t(s)]->Sections;
    channel[m++] = out[c];
  }
  stage.Designs[0].ProcessGainFollowing(sections, channel, n, m, level, work_);
}

void ZDynamicBandEqualizer::ProcessBlock(ZDynamicEqualizerChannelState* const* states, const float* const* inputs,
                                         const float* const* sideChain, float* const* outputs, int32_t count,
                                         int32_t channels) {
  if (count <= 0 || channels <= 0 || !states) return;
  // Bands run on the channels set up for them, each with a record for every stage.
  int32_t bandChannels = std::min({channels, preparedChannels_, int32_t(kMaxChannels), std::max(ChannelCount, 1)});
  // One missing or short record switches the bands off for the whole block; the cut filters still
  // run.
  for (int32_t c = 0; c < bandChannels; ++c)
    if (!states[c] || int32_t(states[c]->Stages.size()) < StageCount) bandChannels = 0;
  const bool bands = Enabled && StageCount > 0 && bandChannels > 0 && StageCount <= int32_t(BandStages.size()) &&
                     GainStates.Count() >= StageCount;
  // An update may have changed the detectors, so a record bound to an older one is bound again
  // before use.
  if (bands)
    for (int32_t c = 0; c < bandChannels; ++c)
      if (states[c]->AttachedUpdate != UpdateCounter) AttachWithinStorage(*states[c]);
  float* out[kMaxChannels];
  for (int32_t offset = 0; offset < count; offset += kChunk) {
    const int32_t n = std::min(kChunk, count - offset);
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs[c] + offset;
      float* o = outputs[c] + offset;
      // Taken before the cut filters, since outputs may be the same buffers as inputs.
      if (bands && MeasuresInput && c < bandChannels) Copy(dry_ + c * kChunk, in, n);
      if (states[c]) ProcessGlobalFilters(*states[c], in, o, n);
      else Copy(o, in, n);
      if (c < kMaxChannels) out[c] = o;
    }
    if (!bands) continue;
    for (int32_t s = 0; s < StageCount; ++s) ProcessStage(s, states, sideChain, out, offset, n, bandChannels);
  }
  if (bands) GainStatesValid = true;
}
