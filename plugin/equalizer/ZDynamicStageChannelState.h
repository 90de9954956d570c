// ZDynamicStageChannelState.h
//
// What one channel keeps for one stage of the equaliser with band dynamics: the memories
// of the stage's sections and of its detector focus, its own detector high-pass and
// low-pass memories, the delay of its detector input and its level detector state.
//
// Made by the engine's PrepareChannelState for every stage the band count allows; one
// channel's, not synchronised.
#pragma once

#include "library/dsp/ZLevelDetector.h"
#include "library/dsp/equalizer/ZDetectorDelayLine.h"
#include "library/dsp/equalizer/ZSectionStates.h"
#include "library/kernels/ZBiquadKernels.h"

struct ZDynamicStageChannelState {
  ZSectionStates Sections;
  ZSectionStates Focus;
  BiquadState SideHighPass;
  BiquadState SideLowPass;
  ZDetectorDelayLine Delay;
  ZLevelDetector Detector;
};
