// ZRotaryResampler.h
//
// The rotary speaker's economy mode: at high sample rates the speakers run at the rate
// divided by an integer factor. Decimate low-passes (20th-order Butterworth at 20 kHz)
// and keeps every factor-th sample of a sub-block; Interpolate zero-stuffs the reduced
// samples back to the full count and low-passes them through a copy of the same cascade
// whose gain makes up for the zeros. A phase per channel (the first sample to keep in the
// next sub-block) keeps the grid continuous across sub-blocks of any length.
//
//   ZRotaryResampler resampler;
//   resampler.Setup(ZRotaryResampler::EconomyFactor(true, 96000.0), 96000.0);   // 2
//   const int32_t m = resampler.Decimate(state, buffer, buffer, 256);           // 128
//   ... process m samples at 48 kHz ...
//   resampler.Interpolate(state, buffer, 256, m);
//
// Threads: Setup on the set-up side; Decimate and Interpolate on the audio thread (no
// allocation, no lock).
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadKernels.h"

#include <cstdint>

class ZRotaryResampler {
public:
  struct ChannelState {
    BiquadState decimation[10];
    BiquadState interpolation[10];
    int32_t phase = 0;
  };

  // trunc(rate x 2.5e-5) held to 1 .. 256 with economy on, else 1.
  static int32_t EconomyFactor(bool economy, double rate);

  // Designs both cascades for the factor at the full rate; false when rate and factor
  // are the ones of the last set-up, or the factor is 1 or less (nothing to design).
  bool Setup(int32_t factor, double rate);
  // Low-passes count samples (at most 256 as called) and keeps those from the phase on,
  // a factor apart, at the front of output; returns how many. input may be output.
  int32_t Decimate(ChannelState& state, const float* input, float* output, int32_t count);
  // Spreads the `reduced` samples at the front of buffer over `full` samples (zeros
  // between), low-passes them, and moves the phase on. Nothing below factor 2.
  void Interpolate(ChannelState& state, float* buffer, int32_t full, int32_t reduced);
  void ClearStates();

  int32_t GetFactor() const { return factor; }
  double GetSampleRate() const { return sampleRate; }
  // The rate the speakers run at.
  double ProcessingRate() const { return sampleRate / double(factor < 1 ? 1 : factor); }

  double sampleRate = 0.0;
  int32_t factor = 1;
  ZFilterCascade10 decimation;
  ZFilterCascade10 interpolation;
  ChannelState states[2] = {};
};

// ceil(rate x 0.01) as an integer: the samples in 10 ms.
int32_t SamplesIn10ms(double rate);
