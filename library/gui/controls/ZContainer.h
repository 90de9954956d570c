// ZContainer.h
//
// The container element of GUI descriptions: a control that only groups its children;
// collapsing or expanding it posts its change event.
//
//   auto* group = new ZContainer(window, "Group");
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZContainer : public ZControl {
public:
  using ZControl::ZControl;
  void OnCollapsedChanged() override { PostOnChange(); }
};
