// ZPhaserState.h
//
// The phaser's LFO and processing state (ZPhaser::LFOState): over the LFO state, per
// channel the last output of the all-pass chain (fed back), one memory per all-pass stage
// (up to 100) and the saturator's state. Every per-channel array holds two channels
// inline: mono and stereo need no heap storage, more channels move to 32-byte-aligned
// heap storage.
//
//   state.Prepare(2, 48000.0);               // phase 0, memories cleared
//
// Prepare allocates beyond two channels (set-up, or a voice's start); the processing
// never does.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZSaturator.h"
#include "modules/modulation/ZModulationLFOState.h"

#include <cstdint>

struct ZPhaserState : ZModulationLFOState {
  static constexpr int32_t kMaxStages = 100;
  struct Stages {
    double z[kMaxStages];
  };

  // Phase and increment 0, one-second jump ramps, every memory cleared for `channels`.
  void Prepare(int32_t channels, double sampleRate);

  ZInlineArray<double, 2, ZArrayHeap::kAligned> FeedbackMemories;
  ZInlineArray<Stages, 2, ZArrayHeap::kAligned> AllpassMemories;
  ZSaturator Saturator;
  ZInlineArray<ZSaturatorState, 2, ZArrayHeap::kAligned> SaturatorStates;
};
