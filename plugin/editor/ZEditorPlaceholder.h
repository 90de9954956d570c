// ZEditorPlaceholder.h
//
// A control of the product editor whose class is not built yet (a meter, a tuner): it
// holds its place and size on the background and paints nothing.
//
//   auto* meter = new ZEditorPlaceholder(editor, "44");
//   meter->size = ZPoint(40, 400);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZEditorPlaceholder : public ZControl {
public:
  ZEditorPlaceholder(ZControl* parent, const ZString& id) : ZControl(parent, id) {
    controlType = 1;
    SetFlag(kFlagTabStop, false);
  }
  bool PaintBackground(ZControlDrawer&) override { return false; }
};
