// ZParameterVoicePhase.h
//
// "Voice phase" of the modulation modules: the LFO phase (0..1 cycle) a new engine voice
// starts at, shown in degrees and percent; the top of the range reads "Random" (every
// voice draws its own start phase).
//
//   ZParameterVoicePhase phase;              // 0 .. 1
//   phase.Value().Set(1.0);
//   phase.GetText();                         // "Random"
#pragma once

#include "plugin/parameters/ZPhaseValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZVoicePhaseValue : public ZPhaseValue {
public:
  using ZPhaseValue::ZPhaseValue;

protected:
  // "Random" from 1 - 1e-10 on, else the phase text.
  ZString FormatNumber(double x) const override;
};

class ZParameterVoicePhase : public ZValueParameterT<ZVoicePhaseValue> {
public:
  ZParameterVoicePhase() : ZValueParameterT<ZVoicePhaseValue>(0.0, 1.0) {}
};
