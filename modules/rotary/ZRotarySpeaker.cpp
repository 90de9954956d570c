/*
 * Turns a named recording into the convolution kernels of a channel set. SetIR and SetDamping only
 * store settings under the lock. PrepareSet later sizes the set and runs GenerateIR, which guards
 * Generate, where the recording is loaded, resampled, damped and shortened before each kernel is
 * initialised. No settings or no frames end in a cleared set, which the second ResizeSet refills.
 */
#include "modules/rotary/ZRotarySpeaker.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/kernels/ZBiquadKernels.h"
#include "modules/rotary/ZRotaryCabinet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

ZRotarySpeaker::ZRotarySpeaker(ZTaskPool* pool) : ZConvolutionEngine(pool) {}

// The base destructor would come too late, as IRName and the lock are destroyed before it runs.
ZRotarySpeaker::~ZRotarySpeaker() { Withdraw(); }

void ZRotarySpeaker::ProcessSet(ChannelSet& set, const float* const* inputs, float* const* outputs, int32_t count,
                                int32_t channelCount) {
  ProcessChannels(set, inputs, outputs, count, channelCount);
}

void ZRotarySpeaker::PrepareSet(ChannelSet& set) {
  ResizeSet(set, channels);
  StopSet(set);
  GenerateIR(set);
  ResizeSet(set, channels);
  InitializeStates(set);
}

bool ZRotarySpeaker::SetIR(const ZString& name, double lengthFactor) {
  ZScopedLock hold(lock);
  LengthFactor = lengthFactor;
  ResampleQuality = 1;
  // The length factor is already stored here, so false means only that the name is the same.
  if (CompareTextNoCase(name, 0, IRName, 0, INT32_MAX) == 0) return false;
  IRName = name;
  return true;
}

ZString ZRotarySpeaker::GetIRName() {
  ZScopedLock hold(lock);
  return IRName;
}

void ZRotarySpeaker::GenerateIR(ChannelSet& set) {
  // Clearing also drops kernels that were initialised before the exception.
  if (!ZGuardVoid("ZRotarySpeaker::GenerateIR", [&] { Generate(set); })) ClearSet(set);
}

void ZRotarySpeaker::SetDamping(double damping) {
  ZScopedLock hold(lock);
  Damping = damping;
}

void ZRotarySpeaker::Generate(ChannelSet& set) {
  // A copy of what the owner may change meanwhile.
  ZString name;
  double lengthFactor, damping;
  uint8_t quality;
  {
    // Held for the copy only, so SetIR does not wait for the loading and filtering.
    ZScopedLock hold(lock);
    name = IRName;
    lengthFactor = LengthFactor;
    damping = Damping;
    quality = ResampleQuality;
  }
  if (name.IsEmpty()) {
    ClearSet(set);
    return;
  }
  ZSampleBuffer buffer;
  ZRotaryCabinet::LoadRecording(name, buffer);
  const double rate = sampleRate;
  int32_t frames = buffer.GetLength();
  // Rates are compared in whole hertz: 44100.2 against 44100 skips the resampling.
  if (frames > 0 && std::llround(buffer.GetSampleRate()) != std::llround(rate)) {
    const double scaled = double(frames) * rate / buffer.GetSampleRate();
    // Written as a negation so that NaN fails too; the bound keeps the int32_t cast defined.
    if (!(scaled >= 0.0 && scaled < double(INT32_MAX / 8))) throw ZException("Invalid sample rate.");
    buffer.Resample(int32_t(scaled), quality != 0, false);
    buffer.SetSampleRate(rate);
    frames = buffer.GetLength();
  }
  const int32_t recorded = buffer.GetChannelCount();
  if (frames <= 0 || recorded <= 0) {
    ClearSet(set);
    return;
  }
  if (std::fabs(damping) >= 1e-10) {
    ZBiquadFilter shelf;
    // Damping 0.5 gives a 3000 Hz corner, 1.06 as the fourth argument and -15 dB.
    shelf.Setup(ZBiquadFilter::kHighShelf, 5000.0 - 4000.0 * damping, rate, 0.7071067811865476 * (1.0 + damping),
                -30.0 * damping);
    for (int32_t c = 0; c < recorded; ++c) {
      // A fresh state per channel keeps one channel's filter tail out of the next.
      BiquadState state;
      BiquadFloat(&shelf, &state, buffer.GetChannel(c), buffer.GetChannel(c), frames);
    }
  }
  int32_t kept = frames;
  if (lengthFactor < 0.9999999999) {
    // At least 5 ms (at most half the recording) stay, faded out by a falling half Hann.
    const int32_t least = std::min(frames / 2, int32_t(rate * 0.005));
    // 48000 frames at 48 kHz with factor 0.25: least is 240, kept is 240 + 11940 = 12180.
    kept = std::clamp(least + int32_t(std::lround(lengthFactor * double(frames - least))), 0, frames);
    if (kept > 0) buffer.Resize(kept, false);
    // A single frame would make the fade's divisor 2 * kept - 2 zero.
    if (kept >= 2) {
      // Channel by engine channel, as the recording is shared when it has fewer: a mono
      // recording in a two-channel engine is faded twice.
      for (int32_t c = 0; c < channels; ++c) {
        float* x = buffer.GetChannel(c % recorded);
        for (int32_t k = 0; k < kept; ++k) {
          // The cosine runs from -1 at k = 0 (gain 1) to 1 at k = kept - 1 (gain 0).
          x[k] *= float(0.5 - 0.5 * std::cos(2.0 * kPi * double(k + kept - 1) / double(2 * kept - 2)));
        }
      }
    }
  }
  for (int32_t c = 0; c < channels && c < set.kernels.Count(); ++c) {
    set.kernels[c]->Initialize(kept > 0 ? buffer.GetChannel(c % recorded) : nullptr, kept);
  }
}
