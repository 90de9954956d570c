// ZSignalMerger.h
//
// Combines one more input of a mixer with the signal accumulated from the inputs before
// it, in one of eight modes: 0 "Mix", 1 "Frequency modulation", 2 "Frequency modulation
// (abs)", 3 "Ring modulation", 4 "Frequency shift", 5 "Maximization", 6 "Convolution",
// 7 "Sync". Every mode but "Mix" computes a combined signal and mixes it into the
// accumulated signal with the dry/wet law of MixInto; modes outside 0..7 act as "Mix".
//
//   ZSignalMerger merger;
//   merger.Setup(2, 48000.0, 3, 480, false);            // ring modulation, stereo
//   merger.Process(inputs, 2.0, 0.0, 1.0, 0.0, outputs, frames, false, false);
//
// Threads: Setup allocates (the mixer's set-up); Process never allocates and takes no
// lock: the convolution rings are sized in Setup for the largest depth, temporaries live
// on the stack in chunks of 1024 samples.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/dsp/ZInterpolatedRing.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZSignalMerger {
public:
  static constexpr int32_t kModes = 8;
  static const char* const kModeNames[kModes];
  // Depths up to this size the convolution rings at set-up (200 samples per unit depth at
  // 44.1 kHz; the mixer's depth runs from 0 to 1).
  static constexpr double kMaxConvolutionDepth = 1.0;

  ZSignalMerger();
  ~ZSignalMerger();
  ZSignalMerger(const ZSignalMerger&) = delete;
  ZSignalMerger& operator=(const ZSignalMerger&) = delete;

  // Stores the set-up and sizes the states of the mode (zeroed). Channel counts below 0
  // act as 0.
  void Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay, bool sinc);
  // Combines the input into the output channels in place; m and depth advance by their
  // steps per sample when their ramp flags are set. The frequency-modulation modes clamp
  // the input channels to -1 .. 1 in place.
  void Process(float* const* inputs, double m, double mStep, double depth, double depthStep, float* const* outputs,
               int32_t count, bool rampMix, bool rampDepth);
  // output = wet x source + dry x output, wet = clamp(m, -1, 1), dry = min(2 - |m|, 1),
  // over `channels` channels from `offset` on.
  static void MixInto(const float* const* sources, double m, double mStep, float* const* outputs, int32_t channels,
                      int32_t count, int32_t offset, bool ramp);

  int32_t GetMode() const { return mode_; }
  int32_t GetChannelCount() const { return channels_; }

private:
  struct Channel;
  // Writes the combined signal of one chunk of channel c into `combined`.
  void Combine(int32_t c, float* x, const float* y, float* combined, int32_t n, double depth, double depthStep,
               bool rampDepth);

  bool sinc_ = false;
  int32_t channels_ = 0;
  double rate_ = 0.0;
  int32_t maxDelay_ = 0;
  int32_t mode_ = 0;
  ZBiquadFilter network_[8];
  std::vector<std::unique_ptr<Channel>> state_;
};
