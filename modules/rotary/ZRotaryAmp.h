// ZRotaryAmp.h
//
// The amp stage at the head of the rotary speaker's signal path: a smooth distortion
// with optional 8x oversampling (zero-stuffing and a 16th-order Butterworth low-pass), a
// saturator (rational cubic for "Vintage 1", arctangent otherwise) with an even term
// that grows with the character, an odd Chebyshev waveshaper (T3, T5), a hard clip for
// "Modern", a loudness-compensation gain and a 10 Hz high-pass.
//
//   ZRotaryAmp amp;
//   amp.SetSampleRate(48000.0);                         // set-up
//   amp.SetParameters(ZRotaryAmp::kVintage1, 0.2, 0.5, false);   // per sub-block
//   amp.Process(amp.states[0], in, out, 256);           // audio thread; in may be out
//
// Threads: SetSampleRate on the set-up side (it allocates the cascade's pair states);
// SetParameters and Process on the audio thread. Process oversamples in the amp's own
// scratch, kMaxFrames input samples at a time (the rotary's sub-block): it never
// allocates, takes no lock and shares nothing with other threads.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZSaturator.h"
#include "library/dsp/equalizer/ZChebyshevShaper.h"
#include "library/kernels/ZBiquadKernels.h"

#include <cstdint>

class ZRotaryAmp {
public:
  enum : int32_t { kVintage1 = 0, kVintage2 = 1, kModern = 2 };
  static constexpr int32_t kFactor = 8;
  // Input samples one oversampled pass takes; longer blocks are oversampled in pieces.
  static constexpr int32_t kMaxFrames = 256;

  struct ChannelState {
    BiquadState highPass;
    BiquadState up[10];
    BiquadState down[10];
    ZSaturatorState saturator;
  };

  ZRotaryAmp();

  // The 10 Hz high-pass and the oversampling low-pass at min(rate / 2, 20000) Hz,
  // designed for 8 x rate with the eight pole Qs of a 16th-order Butterworth.
  void SetSampleRate(double rate);
  // Type ("AmpType" index), drive and character (0 .. 1) and the oversampling switch:
  // the saturator's curve and weights, the waveshaper's w3 and w5, the compensation.
  void SetParameters(int32_t ampType, double drive, double character, bool oversample);
  // count samples of one channel. Audio thread.
  void Process(ChannelState& state, const float* input, float* output, int32_t count);
  // Both channel states zeroed.
  void ClearStates();

  ZBiquadFilter highPass;
  ZFilterCascade10 lowPass;
  ZSaturator saturator;
  ZChebyshevShaper shaper;
  float compensation = 1.0f;
  double sampleRate = 0.0;
  int32_t type = kVintage1;
  bool oversampling = false;
  ChannelState states[2] = {};

private:
  void Shape(ChannelState& state, float* work, int32_t count);
  // One oversampled pass of up to kMaxFrames samples.
  void Oversample(ChannelState& state, const float* input, float* output, int32_t count);

  alignas(32) float oversampled_[kFactor * kMaxFrames];
};
