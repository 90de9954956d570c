// ZModulationSourceList.h
//
// What a parameter's modulation block needs to know of the plug-in's modulation sources
// (its modulators): their names, by which stored settings refer to them, whether each
// one can drive a parameter at the moment, and the plug-in's analog-drift switches.
// The plug-in's modulator list implements it.
//
//   int32_t index = sources.FindByName("Note velocity");   // falls back to "Velocity"
//
// Queried on the storage path and, for the activity tests, on the audio thread: the
// overrides must not allocate or block.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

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

  // The index of the source named `name` (case and accents ignored), or -1. A name of
  // more than five characters that starts with "Note " and is not found is looked up
  // again without those five characters and with its first letter in upper case.
  int32_t FindByName(const ZString& name) const;

protected:
  // The plain lookup of one name; the default walks the names in order.
  virtual int32_t FindName(const ZString& name) const;
};
