// ZModulationLFOState.h
//
// The LFO state of a modulation module (ZModulationPluginBase::LFOState): the phase in
// cycles, its per-sample increment and one jump ramp per rendered channel. Each module
// derives its processing state from it; the module keeps one for its main LFO and the
// engine builds one per voice in its voice-state memory (ZModuleVoiceState::Build), so
// the record is a voice-state part.
//
//   struct State : ZModulationLFOState { double range = 0.0; };
//   int32_t size = ZModuleVoiceState::Build<State>(memory, capacity);
//
// Not synchronised: a state belongs to the audio thread of its module, and to its set-up
// while processing is held.
#pragma once

#include "library/dsp/ZLinearRampArray.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// n zeroed records in a state's per-channel array; storage of the same count is kept, so
// preparing a state afresh for the same channels allocates nothing.
template <class Array>
void ZSetZeroedRecords(Array& array, int32_t n) {
  if (array.Count() != n) array.SetCount(n);
  if (n > 0) std::memset(static_cast<void*>(array.Items()), 0, sizeof(array[0]) * size_t(n));
}

struct ZModulationLFOState : ZModuleVoiceState {
  double Phase = 0.0;      // cycles, in [0, 1) once wrapped
  double Increment = 0.0;  // cycles per sample
  ZLinearRampArray Ramps;  // one per channel (or voice) index the renderers are given
};
