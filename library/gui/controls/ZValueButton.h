// ZValueButton.h
//
// The value button ("valuebutton", control type 19): a small field showing the value as
// text over a value bar, dragged like a knob; only Shift-click or a double-click opens its
// type-in or option menu.
//
//   auto* field = new ZValueButton(panel, "Mix", &mixValue, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControl.h"

class ZValueButton : public ZValueControl {
public:
  ZValueButton(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue);
  void GetResizable(uint8_t& directions) override { directions = 1; }
  void GetHelpText(ZXMLNode& node) override;
};
