// ZColorSelectButton.h
//
// A push button showing a colour (a swatch over the button, the label beside it): a click
// asks the dialog handler's colour editor for a new colour, and a confirmed edit changes
// the bound colour, repaints and posts the change event.
//
//   ZColor background(0, 0, 0);
//   auto* button = new ZColorSelectButton(panel, "maincoloreditor0", &background);
//
// GUI thread. The bound colour belongs to the caller and must outlive the button.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/controls/ZButton.h"

class ZColorSelectButton : public ZButton {
public:
  ZColorSelectButton(ZControl* parent, const ZString& id, ZColor* color);

  // The colour editor for the bound colour; true when it changed.
  bool EditColor();
  void Paint(ZControlDrawer& drawer) override;

  ZColor* color;

private:
  void OnClick(const ZClickEventInfo& info);
};
