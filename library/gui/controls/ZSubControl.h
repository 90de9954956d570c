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

class ZControl;

class ZSubControl {
public:
  virtual ~ZSubControl() = default;

  ZControl* owner = nullptr;
  // The item's own colorize, when it has one.
  ZColor colorize;
  bool hasColorize = false;
};
