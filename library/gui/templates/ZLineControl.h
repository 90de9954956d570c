// ZLineControl.h
//
// A needle: one straight line from a fixed centre whose direction blends between the
// directions to a minimum and a maximum point as the bound value moves; it keeps the
// length of the minimum direction. No input of its own.
//
//   ZLineControl needle(parent, "Meter", &value);
//   needle.pos = ZPoint(100, 50);                 // before reading: points are relative to it
//   needle.LoadTemplate(element, &pictures);      // "center", "min", "max", "size" required
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZValueBase;

class ZLineControl : public ZControl {
public:
  ZLineControl(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZValueBase* value;
  ZPoint center, minimum, maximum;
  ZColor color{0, 0, 0, 255};
  int32_t lineWidth = 1;
  double scaleX = 1.0, scaleY = 1.0;
  uint8_t disabledAlpha = 30;
};
