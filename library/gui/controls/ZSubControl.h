// ZSubControl.h
//
// A caption-bar element or list item described by a control (its buttons, rows): owned by
// the control's subControls list and deleted with it. The caption-bar issue adds the
// contents, actions and state.
//
//   control->AddSubControl(new ZSubControl);
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZControl;
class ZXMLNode;

class ZSubControl {
public:
  virtual ~ZSubControl() = default;

  // Writes the state byte as a bool under the id when the item keeps its state; true then.
  virtual bool SaveState(ZXMLNode& node);
  // Reads it back (the current state when the attribute is missing) and marks the item
  // loaded.
  virtual void LoadState(ZXMLNode& node);

  ZControl* owner = nullptr;
  // The item's own colorize, when it has one.
  ZColor colorize;
  bool hasColorize = false;
  ZString id;
  bool keepsState = false;
  bool loaded = false;
  uint8_t state = 0;
  // Listed on the owner's help page when set and the text is not empty.
  ZString help;
  bool helpListed = true;
};
