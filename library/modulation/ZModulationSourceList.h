// ZModulationSourceList.h
//
// What a parameter's modulation block needs to know of the plug-in's modulation sources
// (its modulators): their names, by which stored settings refer to them, whether each
// one can drive a parameter at the moment, and the plug-in's analog-drift switches.
// The plug-in's modulator list implements it.
//
//   int32_t index = sources.FindByName("Note velocity");   // falls back to "Velocity"
//
// Queried on the storage path and, for the activity tests and the modulation sums, on
// the audio thread: the overrides of the audio-thread operations must not allocate or
// block. The defaults describe a list whose sources output 0.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZModulationVoice;
class ZParameterBase;

class ZModulationSourceList {
public:
  virtual ~ZModulationSourceList() = default;

  virtual int32_t GetSourceCount() const = 0;
  // The source's name; empty for an index outside the list.
  virtual ZString GetSourceName(int32_t index) const = 0;
  // False when the source cannot move anything now (its enable switch is off or it is
  // marked as passive); true for a source without an enable switch.
  virtual bool IsSourceActive(int32_t index) const = 0;
  // The plug-in option that allows analog drift, and the state that suppresses it.
  virtual bool IsDriftAllowed() const = 0;
  virtual bool IsDriftSuppressed() const = 0;
  // The plug-in's global drift scale (default 0.5) and rate (0..1, default 0: the random
  // points change once a second), and its sample rate.
  virtual double GetDriftScale() const { return 0.5; }
  virtual double GetDriftRate() const { return 0.0; }
  virtual double GetSampleRate() const { return 44100.0; }

  // The modulators' outputs for one voice, `state` being what the modulator registered
  // with the voice (ZModulationVoice::SetSourceRan), or null. Positions are sample
  // positions in the current processing block.
  // True when source `index` does not change within the next `length` samples.
  virtual bool IsConstantOverBlock(int32_t index, ZModulationVoice& voice, void* state, int32_t length) const;
  // The source's output (normally 0..1) at `position` as seen by `target`; `flags` 1 asks
  // for the processing value.
  virtual double GetValue(int32_t index, ZModulationVoice& voice, void* state, const ZParameterBase* target,
                          int32_t position, int32_t flags) const;
  // The source's outputs for `target` at positions position .. position + length - 1.
  virtual void RenderBlock(int32_t index, ZModulationVoice& voice, void* state, const ZParameterBase* target,
                           int32_t position, float* out, int32_t length) const;
  // True when the output the voice kept from the source's last rendering in this pass
  // is still valid (so it need not be rendered again).
  virtual bool IsOutputCurrent(int32_t index, ZModulationVoice& voice) const;

  // The index of the source named `name` (case and accents ignored), or -1. A name of
  // more than five characters that starts with "Note " and is not found is looked up
  // again without those five characters and with its first letter in upper case.
  int32_t FindByName(const ZString& name) const;

protected:
  // The plain lookup of one name; the default walks the names in order.
  virtual int32_t FindName(const ZString& name) const;
};
