// The multiband block path per band: the block's gains, the band split (gain, crossover,
// alignment delay, panorama) and the band stage (band module, dry/wet, bypass, mute,
// sum). Audio thread, under the locks of the block; nothing here allocates once the
// set-up has sized the crossover memories and the delay lines.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorSafety.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZLockable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ln(10) / 20: dB to a natural exponent.
constexpr double kDecibel = 0.11512925464970228;
// One threshold serves dB and percent values, linear gains and per-sample steps alike: differences
// below it count as none, which selects the constant-gain, copy or do-nothing paths.
constexpr double kMoving = 1e-10;

// A block ramp of a parameter: from the value last processed to the current one when
// they differ by 1e-10 or more (the current one then becomes the processed one).
struct Ramp {
  double start;
  double end;
  bool moves;
};

// Reading a ramp consumes it: with -6 processed last and 0 now, the first call gives {-6, 0, true}
// and a second one {0, 0, false}. Each parameter must therefore be read once per block and the
// result shared. A change below the threshold leaves the previous value alone, so tiny changes add
// up until they count as a move.
Ramp TakeRamp(ZValueParameter& parameter) {
  const double current = parameter.GetProcessing();
  const double previous = parameter.GetPrevious();
  if (std::fabs(current - previous) >= kMoving) {
    parameter.SetPrevious(current);
    return {previous, current, true};
  }
  return {current, current, false};
}

void CopySamples(const float* from, float* to, int32_t count) {
  // Equal pointers mean the data is already in place; memmove also allows buffers that partly
  // overlap.
  if (from != to) std::memmove(to, from, size_t(count) * sizeof(float));
}

void Scale(float* buffer, int32_t count, float gain) { ScaleAndOffset(buffer, buffer, count, gain, 0.0f); }

// The stereo panorama matrix at a constant pan: the signal moves from one channel into
// the other, L' + R' = L + R.
void PanStereo(float* left, float* right, int32_t count, float p) {
  // At p = 0.25 a signal of L = 1, R = 0 becomes 0.75 and 0.25. The left sample is read into a
  // local first, because the right channel needs its value from before the scaling.
  if (p >= 0.0f) {
    const float keep = 1.0f - p;
    for (int32_t i = 0; i < count; ++i) {
      const float l = left[i];
      left[i] = keep * l;
      right[i] = right[i] + p * l;
    }
  } else {
    const float keep = 1.0f + p, move = -p;
    for (int32_t i = 0; i < count; ++i) {
      const float r = right[i];
      left[i] = left[i] + move * r;
      right[i] = keep * r;
    }
  }
}

// The sign is tested per sample because a ramp may cross the centre within the block. The position
// comes from the index, not from a running sum, so rounding does not build up; the last sample
// lies one step short of the end value, where the next block starts.
void PanStereoRamp(float* left, float* right, int32_t count, double start, double step) {
  for (int32_t i = 0; i < count; ++i) {
    const double p = start + double(i) * step;
    const float l = left[i], r = right[i];
    if (p >= 0.0) {
      left[i] = float(1.0 - p) * l;
      right[i] = r + float(p) * l;
    } else {
      left[i] = l + float(-p) * r;
      right[i] = float(1.0 + p) * r;
    }
  }
}

} // namespace

void ZApplySplitGain(const float* source, float* destination, int32_t count, float start, float step) {
  if (count <= 0) return;
  // The ramp test must come first: a ramp that starts at exactly 1.0 would otherwise be taken for
  // unity gain and copied unchanged. Source and destination may be the same buffer, and unity gain
  // then costs nothing.
  if (std::fabs(double(step)) >= kMoving) {
    MultiplyByRamp(destination, source, count, double(start), double(step));
  } else if (std::fabs(double(start) - 1.0) >= kMoving) {
    ScaleAndOffset(destination, source, count, start, 0.0f);
  } else {
    CopySamples(source, destination, count);
  }
}

int32_t ZAudioPluginMB::GetActiveBandCount() const {
  // With a count of 8 and six band plug-ins this gives 6. It gives 1 even without a band plug-in,
  // so callers can divide by it but must still check an index before they use a plug-in.
  return std::clamp(std::min(bandCount_, GetBandPluginCount()), 1, kMaxSplits + 1);
}

// Call this once per block, before the first band: it consumes the global parameters' ramps, and
// all bands then work from the same gains. A second call in the block would find the ramps already
// finished.
void ZAudioPluginMB::PrepareBlockGains(ZMultiBandBlockGains& gains, int32_t count, double& outputStart,
                                       double& outputEnd) {
  gains = ZMultiBandBlockGains();
  outputStart = outputEnd = double(outputScale);
  if (HasOption(kInputGainPresent)) {
    const Ramp r = TakeRamp(inputGain);
    // Only the two ends are converted from dB; between them the gain runs linearly. From -6 dB to
    // 0 dB it goes from 0.501 to 1.0 and passes 0.751 halfway, not the 0.708 of -3 dB.
    gains.InputGainStart = std::exp(r.start * kDecibel);
    gains.InputGainEnd = std::exp(r.end * kDecibel);
  }
  if (HasOption(kOutputGainPresent)) {
    const Ramp r = TakeRamp(outputGain);
    outputStart *= std::exp(r.start * kDecibel);
    outputEnd *= std::exp(r.end * kDecibel);
  }
  if (HasOption(kTempGainPresent)) {
    // Raised at the input, undone at the output.
    const Ramp r = TakeRamp(tempGain);
    gains.InputGainStart *= std::exp(r.start * kDecibel);
    gains.InputGainEnd *= std::exp(r.end * kDecibel);
    // With 6 dB and a compensation of 1 the input is raised by 1.995 and the output lowered by
    // 0.501, so they cancel. With 0.5 the output takes back only 3 dB (0.708).
    outputStart *= std::exp(-r.start * kDecibel * tempGainCompensation);
    outputEnd *= std::exp(-r.end * kDecibel * tempGainCompensation);
  }
  if (!HasOption(kDryWetPresent)) return;
  // An empty block counts as one sample, so the steps below never divide by zero.
  const double samples = double(float(count > 0 ? count : 1));
  // A pin holds the amount and leaves the parameter's ramp for when it is released.
  auto amount = [&](ZValueParameter& parameter, bool pinnedOne, bool pinnedZero, float& start, float& step,
                    bool& ramps) {
    if (pinnedOne || pinnedZero) {
      // If both pins are set, the one at 1 wins.
      start = pinnedOne ? 1.0f : 0.0f;
      step = 0.0f;
      ramps = false;
      return;
    }
    const Ramp r = TakeRamp(parameter);
    start = float(r.start);
    step = r.moves ? float((r.end - r.start) / samples) : 0.0f;
    ramps = r.moves;
  };
  amount(dryWet, dryWet100 != 0, dryWet0 != 0, gains.WetStart, gains.WetStep, gains.WetRamps);
  // The end is computed from the rounded step, so it is the value the per-sample ramp arrives at.
  // For a pinned or steady amount it equals the start.
  gains.WetEnd = float(count) * gains.WetStep + gains.WetStart;
  if (HasOption(kSeparateDry))
    amount(dryWet2, dryWet2100 != 0, dryWet20 != 0, gains.DryStart, gains.DryStep, gains.DryRamps);
}

// Call this once per band and block, since it consumes the band's gain and panorama ramps and
// advances the filter and delay memories. The FIR, level and panorama splits work in place on the
// already scaled signal, while the spectral and IIR splits read the raw source and are scaled
// afterwards.
void ZAudioPluginMB::SplitBand(const ZMultiBandBlockGains& gains, int32_t k, float** source, float** bandInputs,
                               int32_t count, const float* levels) {
  if (count <= 0) return;
  ZMultibandCrossover& x = *crossover_;
  const int32_t stride = GetChannelStride();
  // Buffers are addressed as bus * stride + channel, so a channel count above the stride would run
  // into the next bus.
  const int32_t channels = std::min(GetProcessedChannels(), stride);
  const int32_t inBuses = GetInputCount();
  const int32_t kind = crossoverKind_;
  const bool serial = kind >= kSerial;
  const int32_t n = GetActiveBandCount();

  // The split gain: band gain, input gain (at the head of a serial chain only) and how
  // the dry/wet amount takes part.
  const Ramp band = TakeRamp(BandGain(k));
  const double b0 = std::exp(band.start * kDecibel), b1 = std::exp(band.end * kDecibel);
  // Later bands of a chain receive a signal that already carries the input gain; applying it again
  // would turn 6 dB into 18 dB over three bands.
  const double i0 = serial && k > 0 ? 1.0 : double(float(gains.InputGainStart));
  const double i1 = serial && k > 0 ? 1.0 : double(float(gains.InputGainEnd));
  double g0 = b0 * i0, g1 = b1 * i1;
  if (HasOption(kDryWetPresent) && dryWetAffectsInputGain) {
    const double w0 = gains.WetStart, w1 = gains.WetEnd;
    if (mbDryWetAffectsInputGain) {
      // Here the dry share escapes the input gain, while the other form applies it to both shares.
      // With band gain 0.5, input gain 2 and wet 0.5, this gives 0.5 * 0.5 * 2 + 0.5 = 1.0 and the
      // other 2 * (0.25 + 0.5) = 1.5.
      g0 = b0 * w0 * i0 + 1.0 - w0;
      g1 = b1 * w1 * i1 + 1.0 - w1;
    } else {
      g0 = i0 * (b0 * w0 + 1.0 - w0);
      g1 = i1 * (b1 * w1 + 1.0 - w1);
    }
  }
  const float gain = float(g0);
  // The product of several ramps is replaced by a straight line between its two end values. The
  // early return above keeps the count from being zero.
  const float step = float((g1 - g0) / double(count));
  auto splitBus = [&](int32_t bus) { return bus == 0 || filterSideChain; };
  auto at = [&](float** list, int32_t bus, int32_t c) { return list[bus * stride + c]; };
  // Without the side chain in use, the further buses carry bus 0's band.
  auto copyBusZero = [&]() {
    for (int32_t bus = 1; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c) CopySamples(at(bandInputs, 0, c), at(bandInputs, bus, c), count);
  };

  if (serial) {
    const int32_t m = std::min(inBuses, GetOutputCount());
    for (int32_t bus = 0; bus < m; ++bus)
      for (int32_t c = 0; c < channels; ++c) ZApplySplitGain(at(source, bus, c), at(bandInputs, bus, c), count, gain, step);
  } else if (kind == kParallel || n == 1) {
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c) ZApplySplitGain(at(source, bus, c), at(bandInputs, bus, c), count, gain, step);
  } else if (kind == kAnalogLP || kind == kLinearPhase || kind == kHybrid) {
    const int32_t buses = sideChainInUse_ ? inBuses : std::min(inBuses, 1);
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < channels; ++c) {
        float* dst = at(bandInputs, bus, c);
        ZApplySplitGain(at(source, bus, c), dst, count, gain, step);
        const int32_t slot = bus * stride + c;
        // Without a matching filter or memory the channel keeps its scaled, unsplit signal, as
        // does a side chain that is not to be filtered.
        if (!splitBus(bus) || !x.FIR || slot >= x.FIRStates.Count() || k >= x.FIR->Filters.Count()) continue;
        ZFIRFilterStateArray& states = *x.FIRStates[slot];
        // Every channel slot holds one filter memory per band, so k indexes both lists. The count
        // is adjusted only when it differs from the crossover's, which a completed set-up avoids.
        if (states.Count() != x.FIR->BandCount) states.SetCount(x.FIR->BandCount, true);
        if (k < states.Count()) x.FIR->Filters[k]->Process(*states[k], dst, dst, count);
      }
    if (!sideChainInUse_) copyBusZero();
  } else if (kind == kLevel) {
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c) {
        float* dst = at(bandInputs, bus, c);
        ZApplySplitGain(at(source, bus, c), dst, count, gain, step);
        if (!splitBus(bus) || !levels) continue;
        // The first two samples decide whether the curve moves, so it must be either constant over
        // the block or changing from its first sample.
        if (count > 1 && levels[0] != levels[1]) x.Level.ProcessBand(k, dst, dst, count, levels);
        else Scale(dst, count, x.Level.Gain(k, levels[0]));
      }
  } else if (kind == kPanorama || kind == kMidSide) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      for (int32_t c = 0; c < channels; ++c) ZApplySplitGain(at(source, bus, c), at(bandInputs, bus, c), count, gain, step);
      if (channels < 2 || !splitBus(bus)) continue;
      float* l = at(bandInputs, bus, 0);
      float* r = at(bandInputs, bus, 1);
      x.Panorama.ProcessBand(k, l, r, l, r, count);
      // Channels beyond the pair: an equal share per band, so the bands sum back.
      const float share = float(1.0 / double(n));
      for (int32_t c = 2; c < channels; ++c) Scale(at(bandInputs, bus, c), count, share);
    }
  } else if (kind == kSpectrum || kind == kTonalTransient) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      const bool own = (bus == 0 || filterSideChain) && bus < x.Spectral.Count();
      if (own) {
        x.Spectral[bus]->ProcessBand(k, source + bus * stride, bandInputs + bus * stride, count);
      } else {
        for (int32_t c = 0; c < channels; ++c) CopySamples(at(source, bus, c), at(bandInputs, bus, c), count);
      }
      // The gain follows the split because the splitter carries data from band to band; scaling
      // its input would let one band's gain reach the others.
      for (int32_t c = 0; c < channels; ++c) ZApplySplitGain(at(bandInputs, bus, c), at(bandInputs, bus, c), count, gain, step);
    }
  } else {
    // The IIR crossover, band after band in ascending order (its residual carries over).
    const int32_t buses = sideChainInUse_ ? inBuses : std::min(inBuses, 1);
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < channels; ++c) {
        float* dst = at(bandInputs, bus, c);
        const int32_t slot = bus * stride + c;
        if (!splitBus(bus) || slot >= x.IIRStates.Count()) {
          CopySamples(at(source, bus, c), dst, count);
        } else if (c + 1 < channels && slot + 1 < x.IIRStates.Count()) {
          // A pair of channels side by side through the same stages.
          float* dst2 = at(bandInputs, bus, c + 1);
          // The source goes in unscaled: the residual left for the next band must not contain this
          // band's gain.
          x.IIR.ProcessBandSequentialStereo(*x.IIRStates[slot], *x.IIRStates[slot + 1], k, at(source, bus, c),
                                            at(source, bus, c + 1), dst, dst2, count);
          ZApplySplitGain(dst2, dst2, count, gain, step);
          ZApplySplitGain(dst, dst, count, gain, step);
          // Together with the loop's own increment this skips the partner channel, and the
          // continue keeps the gain below from being applied to the first one twice. Of three
          // channels, 0 and 1 go as a pair and 2 runs alone.
          ++c;
          continue;
        } else {
          x.IIR.ProcessBandSequential(*x.IIRStates[slot], k, at(source, bus, c), dst, count);
        }
        ZApplySplitGain(dst, dst, count, gain, step);
      }
    if (!sideChainInUse_) copyBusZero();
  }

  // Bands of smaller module latency wait for the slowest.
  if (!serial && HasOption(kLatencyCompensation) && k < bandDelays_.Count()) {
    ZDelayLineArray& lines = bandDelays_[k];
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t line = bus * channels + c;
        if (line < lines.Count()) lines[line].ProcessInPlace(at(bandInputs, bus, c), count);
      }
  }

  // The band's panorama, stereo only.
  if (channels != 2) return;
  const Ramp pan = TakeRamp(BandPan(k));
  double ps = pan.start;
  const double dp = pan.end - pan.start;
  double panStep;
  if (HasOption(kDryWetPresent) && dryWetAffectsInputPan) {
    // The wet amount at the start of the block scales the whole pan ramp. A pan from 0 to 0.8 at
    // wet 0.5 over 400 samples moves by 0.001 per sample and ends at 0.4.
    ps *= double(gains.WetStart);
    panStep = dp * double(gains.WetStart / float(count));
  } else {
    panStep = dp / double(count);
  }
  // Both values must be near zero: a ramp that leaves the centre also starts at 0.
  if (std::fabs(ps) < kMoving && std::fabs(panStep) < kMoving) return;
  for (int32_t bus = 0; bus < inBuses; ++bus) {
    float* l = at(bandInputs, bus, 0);
    float* r = at(bandInputs, bus, 1);
    if (std::fabs(panStep) < kMoving) PanStereo(l, r, count, float(ps));
    else PanStereoRamp(l, r, count, ps, panStep);
  }
}

// Works in place on the module's result and takes the dry signal from the band's input, which must
// still be intact after the module has run. That input already carries the split gain and
// panorama.
void ZAudioPluginMB::MixBandDry(const ZMultiBandBlockGains& g, int32_t k, float** in, float** out, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(GetProcessedChannels(), stride);
  const int32_t m = GetOutputCount();
  const bool separate = HasOption(kSeparateDry);
  const bool wetMoves = std::fabs(double(g.WetStep)) >= kMoving;
  const bool eitherMoves = wetMoves || std::fabs(double(g.DryStep)) >= kMoving;
  // out = w(i) out + d(i) dry, or with one control (1 - w(i)) dry + w(i) out.
  auto mix = [&](float* o, const float* dry) {
    if (separate) {
      if (eitherMoves) MixTwoRamped(o, o, dry, count, g.WetStart, g.WetStep, g.DryStart, g.DryStep);
      else MixTwoInPlace(o, dry, count, g.WetStart, g.DryStart);
    } else if (wetMoves) {
      // The dry gain falls by the step by which the wet gain rises, so the two add up to 1 at
      // every sample.
      MixTwoRamped(o, dry, o, count, 1.0 - double(g.WetStart), -double(g.WetStep), g.WetStart, g.WetStep);
    } else {
      MixTwo(o, dry, o, count, 1.0f - g.WetStart, g.WetStart);
    }
  };

  const bool delayed = crossoverKind_ < kSerial && HasOption(kLatencyCompensation) && dryDelays_.Count() > 0;
  if (delayed) {
    // The dry signal waits for the band module's latency.
    float* dry = DryScratch();
    ZDelayLineArray* lines = k < dryDelays_.Count() ? &dryDelays_[k] : nullptr;
    for (int32_t bus = 0; bus < m; ++bus)
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t line = bus * channels + c;
        const float* input = in[bus * stride + c];
        if (lines && line < lines->Count()) (*lines)[line].Process(input, dry, count);
        else std::memcpy(dry, input, size_t(count) * sizeof(float));
        mix(out[bus * stride + c], dry);
      }
    return;
  }
  const bool ramps = g.WetRamps || (separate && g.DryRamps);
  for (int32_t bus = 0; bus < m; ++bus)
    for (int32_t c = 0; c < channels; ++c) {
      float* o = out[bus * stride + c];
      const float* dry = in[bus * stride + c];
      if (ramps) {
        mix(o, dry);
      } else if (separate) {
        // Wet at 1 and dry at 0 leave the module's output untouched, so the usual steady settings
        // cost nothing.
        if (std::fabs(double(g.WetStart) - 1.0) >= kMoving) Scale(o, count, g.WetStart);
        if (std::fabs(double(g.DryStart)) >= kMoving) AddScaled(o, dry, count, g.DryStart);
      } else if (std::fabs(double(g.WetStart) - 1.0) >= kMoving) {
        MixTwoInPlace(o, dry, count, g.WetStart, 1.0f - g.WetStart);
      }
    }
}

void ZAudioPluginMB::ProcessHosted(ZAudioPlugin& module, float** in, float** out, int32_t count) {
  const int32_t stride = module.GetChannelStride();
  const int32_t channels = std::min(module.GetProcessedChannels(), stride);
  const int32_t outBuses = module.GetOutputCount();
  auto each = [&](auto&& f) {
    for (int32_t b = 0; b < outBuses; ++b)
      for (int32_t c = 0; c < channels; ++c)
        if (float* o = out[b * stride + c]) f(b < module.GetInputCount() && in ? in[b * stride + c] : nullptr, o);
  };
  // The outputs are always written: silence while the module is off.
  if (module.HasState(kMuted)) {
    each([&](const float*, float* o) { std::memset(o, 0, size_t(count) * sizeof(float)); });
    return;
  }
  ZLockable& lock = module.ProcessingLock();
  if (!lock.Lock(false, true, false)) {
    // Its set-up is running: its input, never a wait on the audio thread.
    each([&](const float* i, float* o) {
      if (i) CopySamples(i, o, count);
      else std::memset(o, 0, size_t(count) * sizeof(float));
    });
    return;
  }
  struct Release {
    ZLockable& lock;
    // The destructor unlocks on every way out, including exceptions other than ZException, which
    // pass through to the caller.
    ~Release() { lock.Unlock(true); }
  } release{lock};
  try {
    module.PrepareBlock(count);
    module.ProcessAudio(in, out, count);
  } catch (const ZException&) {
    // The framework's failures end the module's block; anything else is the block's.
  }
  // This also runs after a caught exception, so whatever the module had written by then is limited
  // before it can reach the sum.
  each([&](const float*, float* o) { ClampToSafety(o, o, count, 100000.0f); });
}

// Expects the band's input as SplitBand left it. With several parallel bands the result is added
// to the sums, so the caller must have cleared or started them before the first band.
void ZAudioPluginMB::ProcessBand(const ZMultiBandBlockGains& gains, int32_t k, float** in, float** out, float** sums,
                                 int32_t count) {
  if (count <= 0 || k < 0 || k >= GetBandPluginCount()) return;
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(GetProcessedChannels(), stride);
  const int32_t m = GetOutputCount();
  const bool bypass = BandBypass(k).IsOn();
  const bool mute = BandMute(k).IsOn();
  const bool serial = crossoverKind_ >= kSerial;
  auto each = [&](auto&& f) {
    for (int32_t bus = 0; bus < m; ++bus)
      for (int32_t c = 0; c < channels; ++c) f(in[bus * stride + c], out[bus * stride + c], bus * stride + c);
  };

  if (!bypass) {
    ProcessHosted(*bandPlugins_[size_t(k)], in, out, count);
    if (HasOption(kDryWetPresent)) MixBandDry(gains, k, in, out, count);
  } else if (serial) {
    // The next band reads its input from here, so a bypassed band must still pass its signal on.
    each([&](const float* i, float* o, int32_t) { CopySamples(i, o, count); });
  }
  // In a chain the band's result stays in place for the next band; Mute has no effect.
  if (out == sums || serial) return;
  if (GetActiveBandCount() >= 2) {
    // The module has already run by now, so its internal state keeps up with the signal while the
    // band is muted.
    if (mute) return;
    // A bypassed band adds its split input directly, as its output buffers were not written.
    each([&](const float* i, float* o, int32_t index) { Accumulate(sums[index], bypass ? i : o, count); });
    return;
  }
  // One band: its result is the output itself.
  if (mute) each([&](const float*, float* o, int32_t) { std::memset(o, 0, size_t(count) * sizeof(float)); });
  else if (bypass) each([&](const float* i, float* o, int32_t) { CopySamples(i, o, count); });
}
