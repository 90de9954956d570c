// ZPanel.h
//
// The plain panel: a passive container that is no tab stop. An interactive panel has
// control type 3 ("panel"); otherwise it is an empty container (type 0) whose help is
// its parent's. Collapsing or expanding it posts its change event.
//
//   auto* panel = new ZPanel(window, "Settings", true);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZPanel : public ZControl {
public:
  ZPanel(ZControl* parent, const ZString& id, bool interactive);
  void OnCollapsedChanged() override { PostOnChange(); }
};
