// ZOversampler.h
//
// Runs a whole plug-in at a multiple of the host's rate: every input channel is
// zero-stuffed to Factor times its length and low-pass filtered (the images removed), the
// plug-in processes the long block, and every output channel is low-pass filtered again
// (the aliases removed) and decimated. Two filter modes:
//   linear phase (a new oversampler's mode): a Kaiser-windowed sinc by FFT convolution,
//     about 5.33 ms of the oversampled signal long; adds latency;
//   IIR: a 20th-order Butterworth low-pass in ten biquad sections; adds no latency.
// The oversampler knows nothing of the plug-in; each processed channel keeps its own
// ZOversamplerChannel.
//
//   ZOversampler os;
//   os.Configure(48000.0, 2, true);          // set-up: designs the filters
//   ZOversamplerChannel channel;
//   os.Reserve(channel, 512);                // set-up: buffers for 512 host frames
//   os.ResetChannel(channel);
//   os.Upsample(channel, input, frames);     // block: channel.UpsampledBuffer, 2 x frames
//   ... the plug-in writes channel.OutputBuffer ...
//   os.Downsample(channel, output, frames, false);
//
// Threads: Configure, Reserve and ResetChannel run during set-up under the owner's lock and
// allocate; Upsample, PrepareOutput and Downsample run on the audio thread and never
// allocate once the channel is reserved and its filter queues have settled (blocks beyond
// the reserved length are cut to it). No lock of its own.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZFIRFilter.h"
#include "library/dsp/ZFIRFilterState.h"
#include "library/dsp/ZFilterCascade.h"

#include <cstdint>

struct ZOversamplerChannel {
  ZFIRFilterState UpState;
  ZFIRFilterState DownState;
  BiquadState UpHistory[10] = {};
  BiquadState DownHistory[10] = {};
  // Reserved at set-up for the longest block; BlockLength samples of each are in use.
  ZAlignedArray<float> UpsampledBuffer;
  ZAlignedArray<float> OutputBuffer;
  int32_t BlockLength = 0;
};

class ZOversampler {
public:
  static constexpr int32_t kStages = 10;

  ZOversampler();
  ZOversampler(const ZOversampler&) = delete;
  ZOversampler& operator=(const ZOversampler&) = delete;

  // Stores the host rate, factor and mode and redesigns the filters when the rate moved by
  // 1e-10 or more or the factor or mode changed; true when it redesigned. A factor below 1
  // or a rate below 1 Hz (or not finite) is taken as factor 1: nothing is designed.
  bool Configure(double sampleRate, int32_t factor, bool linearPhase);
  // Clears the channel's filter histories of the current mode (nothing below factor 2).
  void ResetChannel(ZOversamplerChannel& channel) const;
  // Sizes the channel's buffers and filter queues for blocks of up to hostFrames host
  // samples, so that processing never allocates.
  void Reserve(ZOversamplerChannel& channel, int32_t hostFrames) const;
  // Latency and tail the two conversions add, in host samples.
  int32_t GetLatency() const;
  int32_t GetTailLength() const;

  // Zero-stuffs and filters `count` host samples into UpsampledBuffer (count x Factor)
  // and zeroes OutputBuffer. A null input leaves the buffer zero and the filter history
  // where it was.
  void Upsample(ZOversamplerChannel& channel, const float* input, int32_t count);
  // Sizes and zeroes OutputBuffer alone (plug-ins without inputs).
  void PrepareOutput(ZOversamplerChannel& channel, int32_t count);
  // Filters OutputBuffer and writes (or adds) every Factor-th sample to `count` samples of
  // output.
  void Downsample(ZOversamplerChannel& channel, float* output, int32_t count, bool accumulate);

  // The host samples a reserved channel can take in one block.
  int32_t Capacity(const ZOversamplerChannel& channel) const;

  ZFIRFilter FIR;                   // linear-phase anti-alias filter
  ZFilterCascade10 Cascade;         // IIR-mode sections
  int32_t StageCount = kStages;
  double BaseRate = 0.0;            // host rate, Hz
  int32_t Factor = 1;
  bool LinearPhase = true;

private:
  void Design();
  // Filters n samples of buffer in place through the up- or down-sampling state.
  void Filter(ZFIRFilterState& fir, BiquadState* iir, float* buffer, int32_t n);
  // The block length in host samples that fits the channel's buffers.
  int32_t Fit(const ZOversamplerChannel& channel, int32_t count) const;
};
