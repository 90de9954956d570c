// ZColorSelectButton.h
//
// A colour swatch button ("colorselectbutton"): a click opens the dialog handler's colour
// editor ("Select a color"), which shows its edits on the button live; Ok keeps the
// edited colour, anything else takes the colour back, and the change event follows.
//
//   ZColor background(0, 0, 0);
//   auto* button = new ZColorSelectButton(panel, "maincoloreditor0", &background);
//
// GUI thread. A bound colour belongs to the caller and must outlive the button; without
// one the button keeps its own (opaque white, or the initial colour it is given).
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/files/ZColorButton.h"

class ZColorSelectButton : public ZColorButton {
public:
  ZColorSelectButton(ZControl* parent, const ZString& id, ZColor* bound);
  // Its own colour, starting at `initial` (set).
  ZColorSelectButton(ZControl* parent, const ZString& id, ZColor initial);

  // The colour editor for the colour; true when it changed.
  bool EditColor();

private:
  void OnClick(const ZClickEventInfo& info);
};
