// ZColorSwatch.h
//
// The colour preview of the colour editor: a rectangle (rounded when cornerRadius is set)
// filled with `colour`, or with the style colour `styleColour` while that colour's alpha
// is 0, at `opacity` and faded with the control's state; a text content is painted on top.
//
//   auto* swatch = new ZColorSwatch(panel, "Preview");
//   swatch->colour = ZColor(255, 128, 0);
//   swatch->cornerRadius = 4;
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZColorSwatch : public ZTextControl {
public:
  ZColorSwatch(ZControl* parent, const ZString& id);

  void Paint(ZControlDrawer& drawer) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  // The fill colour the swatch paints with the drawer's colours.
  ZColor FillColor(ZDrawer& drawer) const;

  int32_t styleColour = 1;
  uint8_t opacity = 255;
  ZColor colour = ZColor::FromValue(0x00FFFFFFu);
  int32_t cornerRadius = 0;
  int32_t inset = 0;
  bool handCursor = false;
};
