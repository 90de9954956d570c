// ZEqualizerChannelState.h
//
// The filter memories one processed channel keeps: one per stage (following the engine's
// stages in use, new entries zeroed) and ten each for the high-pass and low-pass
// cascades. The user of the engine owns one per channel and has the engine prepare it
// at set-up (PrepareChannelState), so that block processing never grows it.
//
//   ZEqualizerChannelState state;
//   eq.PrepareChannelState(state);
//   eq.Process(0, &state, in, out, n);
#pragma once

#include "library/kernels/ZBiquadKernels.h"

#include <vector>

struct ZEqualizerChannelState {
  // Zeroes every memory.
  void Clear() {
    for (BiquadState& s : Stages) s = BiquadState{};
    for (BiquadState& s : HighPass) s = BiquadState{};
    for (BiquadState& s : LowPass) s = BiquadState{};
  }

  std::vector<BiquadState> Stages;
  BiquadState HighPass[10] = {};
  BiquadState LowPass[10] = {};
};
