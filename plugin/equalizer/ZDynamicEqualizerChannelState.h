// ZDynamicEqualizerChannelState.h
//
// The filter memories one processed channel keeps for the equaliser with band dynamics:
// the histories of the high-pass and low-pass cascades. Band stages (with their section
// states, detector states and work buffers) join it with the band engine.
//
//   ZDynamicEqualizerChannelState state;          // zeroed
//   equalizer.ResetChannelState(state);
//
// One per channel; not synchronised.
#pragma once

#include "library/kernels/ZBiquadKernels.h"

struct ZDynamicEqualizerChannelState {
  BiquadState highPass[10] = {};
  BiquadState lowPass[10] = {};
};
