// ZModuleSupport.h
//
// Small set-up operations that effect modules share: the tempo-sync selector's
// registration with its standard help text, the parameters-changed mark as an event
// callback, the change notification switched for every parameter of a plug-in, a value's
// range and default, the shared help texts and the modulation block of a parameter when
// the host offers per-parameter modulation.
//
//   ZModuleSupport::InitTempoSync(sync, this, "Sync", "", "");   // standard help text
//   ZModuleSupport::SetChangeNotification(*this, false);          // no ParametersChanged
//
// Set-up thread (they allocate texts); MarkParametersChanged may run on any thread.
#pragma once

#include "library/core/string/ZString.h"

class ZAudioPlugin;
class ZModulatableParameter;
class ZParameterGroup;
class ZParameterSelector;
class ZValue;

class ZModuleSupport {
public:
  // An empty help text becomes "<name>" + name + "</name> controls synchronization to
  // host tempo."; then the selector is registered (options set beforehand) with index 0.
  static void InitTempoSync(ZParameterSelector& parameter, ZParameterGroup* owner, const ZString& name,
                            const ZString& id, ZString help);
  // Marks the plug-in's parameters as changed: its ParametersChanged runs before the
  // next block.
  static void MarkParametersChanged(ZAudioPlugin& plugin);
  // Sets or clears, on every parameter registered with `group`, the flag by which a
  // change marks the group's parameters as changed.
  static void SetChangeNotification(ZParameterGroup& group, bool on);

  // A value's range first (it limits the number and recomputes the steps), then its
  // default, then the number when it differs (marked changed).
  static void PrepareValue(ZValue& value, double min, double max, double initial);
  // The shared text dictionary's text for `id` (empty when the dictionary has none).
  static ZString SharedText(const char* id);
  // Gives the parameter a modulation block (the plug-in's modulators as its sources)
  // when the plug-in is driven with per-sample parameter curves (kModulationFlag).
  static void EnableModulationIfOffered(ZAudioPlugin& plugin, ZModulatableParameter& parameter);
  static bool IsModulationOffered(const ZAudioPlugin& plugin);
};
