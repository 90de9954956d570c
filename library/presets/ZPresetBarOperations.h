// ZPresetBarOperations.h
//
// The preset-manager operations behind the preset bar's buttons. The preset manager
// implements them; until it exists the bar's handlers call this interface (tests script it
// over an in-memory preset list). Each operation does nothing and answers 0 or false when
// the manager has no preset type.
//
//   if (operations->ShowPresetsMenu(control, false) != 0) operations->ShowPresetsWindow(control, false);
//
// GUI thread.
#pragma once

#include <cstdint>

class ZControl;

class ZPresetBarOperations {
public:
  virtual ~ZPresetBarOperations() = default;
  // The presets popup at the control: 1 for its "Presets" row, -1 for "Edit", else 0
  // (a preset row or "Add" is carried out by the menu itself).
  virtual int32_t ShowPresetsMenu(ZControl* control, bool withEdit) = 0;
  // Toggles the presets window at the control.
  virtual void ShowPresetsWindow(ZControl* control, bool ownShow) = 0;
  // Loads the preset `offset` places from the current one in list order (wrapping).
  virtual bool LoadAdjacentPreset(ZControl* control, int32_t offset) = 0;
  virtual bool LoadRandomPreset(ZControl* control) = 0;
  // Replaces the current preset by the current settings; throws "No preset is
  // selected." when the current preset is not listed.
  virtual bool SaveCurrentPreset(ZControl* control, bool flag) = 0;
};
