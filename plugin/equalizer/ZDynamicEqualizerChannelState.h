// ZDynamicEqualizerChannelState.h
//
// The filter memories one processed channel keeps for the equaliser with band dynamics:
// the histories of the high-pass and low-pass cascades and, with bands, one record per
// stage (section, focus and side filter memories, detector delay and level state).
//
//   ZDynamicEqualizerChannelState state;          // zeroed
//   equalizer.PrepareChannelState(state);         // a record per possible stage
//
// One per channel; not synchronised.
#pragma once

#include "library/kernels/ZBiquadKernels.h"
#include "plugin/equalizer/ZDynamicStageChannelState.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZDynamicEqualizerChannelState {
  BiquadState highPass[10] = {};
  BiquadState lowPass[10] = {};
  std::vector<std::unique_ptr<ZDynamicStageChannelState>> Stages;
  // The engine's update counter when the detector states were last bound to its
  // detectors (-1: never).
  int32_t AttachedUpdate = -1;
};
