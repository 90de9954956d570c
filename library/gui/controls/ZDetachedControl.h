// ZDetachedControl.h
//
// The record of a control that a container pulled out into a window of its own: where it
// came from (parent, layout and place in it, client role, types, visibility) and the
// window rectangle it had when it was put back, so the next detach reopens it there.
//
//   ZDetachedControl detached;
//   detached.Detach(graph, editorWindow, "Graph");
//   ...
//   detached.Reattach();
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZControl;
class ZLayout;
class ZString;

class ZDetachedControl {
public:
  void Detach(ZControl* control, ZControl* ownerControl, const ZString& caption);
  void Reattach();

  ZControl* control = nullptr;
  ZControl* formerParent = nullptr;
  ZLayout* formerLayout = nullptr;
  int32_t formerIndex = -1;
  uint8_t wasClient = 0;
  uint8_t wasVisible = 0;
  int32_t savedControlType = 0;
  int32_t savedCaptionType = 0;
  uint8_t hasRect = 0;
  ZRect savedRect;
};
