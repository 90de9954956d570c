// ZEqualizerStage.h
//
// One designed filter stage of the equaliser: its section, the channels it acts on, and
// the band that produced it (null for the frequency-listen stage).
//
// Written by the filter update under the engine's lock; read by the block processing.
#pragma once

#include "library/dsp/ZBiquadFilter.h"

struct ZEqualizerBand;

struct ZEqualizerStage {
  ZBiquadFilter Section;
  bool ActiveOnChannel[2] = {false, false};
  ZEqualizerBand* Band = nullptr;
};
