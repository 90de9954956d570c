// ZMIDIControllerSetup.h
//
// The set-up the MIDI and note controllers share: per-instance parameters named by the
// controller's number and a word ("3 Enabled"), the name also the id, never stored by the
// plug-in's table (the controllers store themselves), no owner group.
//
//   ZMIDIControllerSetupSwitch(enabled, 2, "Enabled");    // "3 Enabled", off
//
// Set-up thread only; allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/modulation/ZTargetValueParameter.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>

class ZAudioPlugin;

// The number (index + 1), a blank and the word.
inline ZString ZMIDIControllerName(int32_t index, const char* word) {
  ZString name = ZString::Int(index + 1);
  name.Append(ZString(" "));
  name.Append(ZString(word));
  return name;
}

inline void ZMIDIControllerSetupSwitch(ZParameterSwitch& p, int32_t index, const char* word) {
  p.Init(nullptr, ZMIDIControllerName(index, word), ZString(), ZString(), false, 0, false);
  p.SetFlag(ZParameterBase::kStored, false);
}

// Value and MaxValue show their numbers in the units of the controller's target.
void ZMIDIControllerSetupTargetValue(ZTargetValueParameter& p, ZAudioPlugin* owner, const int32_t* targetIndex);

// The path of every controller change: the plug-in's interpolated set of entry `index`
// (scheduled while blocks run), the target's quiet set, then the report to the host and
// undo. Nothing for an index outside the table.
void ZMIDISetTarget(ZAudioPlugin& plugin, int32_t index, double y);
// The report alone; skipped while the table lock is busy (the audio thread never waits).
void ZMIDIReportTarget(ZAudioPlugin& plugin, int32_t index, double y);

// The opening both controllers store alike: "Enabled", then, for a controller with a target,
// "ParameterName", "Value" and "MaxValue". A load without a name resets the controller, a
// load with one looks its target up. False when the rest is not stored (no target).
template <class Controller>
bool ZMIDIControllerStoreTarget(Controller& controller, const ZXMLStoreContext& c) {
  controller.Enabled.StoreValue(c, ZString("Enabled"), false);
  if (c.IsSaving() && controller.ParameterName.IsEmpty()) return false;
  c.Store("ParameterName", controller.ParameterName, ZString());
  if (c.IsLoading()) {
    if (controller.ParameterName.IsEmpty()) {
      controller.Reset();
      return false;
    }
    controller.ResolveTarget();
  }
  controller.Value.StoreValue(c, ZString("Value"), 0.0);
  controller.MaxValue.StoreValue(c, ZString("MaxValue"), 1.0);
  return true;
}
