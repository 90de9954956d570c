// ZEqualizerChannelStates.h
//
// The per-channel states of the rotary equaliser: one equaliser channel state (owned,
// kept across resizes) and one saturator channel state per channel (two inline, aligned
// heap storage beyond). The saturator states sit beside the equaliser states for the
// equaliser frame's saturation stage, which the rotary module never enables.
//
//   ZEqualizerChannelStates states;
//   states.SetChannelCount(equalizer, 2);        // made, reset, saturators zeroed
//   equalizer.ProcessGlobalFilters(*states.equalizerStates[0], in, out, n);
//
// Set-up thread: resizing allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/containers/ZOwnedArray.h"
#include "library/dsp/ZSaturator.h"
#include "plugin/equalizer/ZDynamicEqualizerChannelState.h"

#include <cstdint>

class ZDynamicEqualizer;

class ZEqualizerChannelStates {
public:
  ZEqualizerChannelStates() = default;
  ~ZEqualizerChannelStates();
  ZEqualizerChannelStates(const ZEqualizerChannelStates&) = delete;
  ZEqualizerChannelStates& operator=(const ZEqualizerChannelStates&) = delete;

  // n equaliser states (surplus ones destroyed, missing ones made zeroed), each reset by
  // the equaliser; n saturator states, all zero (capacity n, the next power of two from 3
  // on, changed only when it must). n = 0 empties both.
  void SetChannelCount(ZDynamicEqualizer& equalizer, int32_t n);

  int32_t Count() const { return equalizerStates.Count(); }

  ZOwnedArray<ZDynamicEqualizerChannelState> equalizerStates;
  ZInlineArray<ZSaturatorState, 2, ZArrayHeap::kAligned> saturatorStates;
};
