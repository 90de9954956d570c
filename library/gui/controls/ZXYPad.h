// ZXYPad.h
//
// The least form of the XY pad that the skinned pad derives from: a control editing two
// values at once, X along the width and Y up the height, by dragging its handle. In circle
// mode the unit square maps into the unit disc; points of a circular layout (one colour
// each) may be drawn as lines from the centre.
//
//   ZXYPad pad(parent, "Pan", &x, &y, false, false, 4);
//   double hx, hy;  pad.GetHandlePosition(hx, hy);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZControl.h"

#include <cstdint>

class ZDrawer;
class ZValueBase;

class ZXYPad : public ZControl {
public:
  // `inverted`: Y grows downwards; `spare`: kept for the description's second flag.
  ZXYPad(ZControl* parent, const ZString& id, ZValueBase* x, ZValueBase* y, bool inverted, bool spare,
         int32_t pointCount);

  int32_t ProcessEvent(ZInputEvent& event) override;
  // The rectangle in which the handle's centre moves.
  virtual ZRect GetPadArea();
  // The handle's centre: (-1, -1) without values; else the values' positions (in the unit
  // disc in circle mode) mapped into the pad area.
  void GetHandlePosition(double& x, double& y);
  // Lines from the pad's centre to the points of its circular layout (each in its point's
  // colour, or all in `color`); returns the handle position.
  ZPoint PaintLines(ZDrawer& drawer, ZColor color, bool coloured, int32_t reserved);
  // The number of points; the circle flag becomes count != 4; point colours from the
  // hues i / count at saturation and value 0.5.
  void SetPointCount(int32_t count);

  ZValueBase* xValue;
  ZValueBase* yValue;
  bool circle = false;
  bool inverted;
  int32_t pointCount = 4;
  ZInlineArray<ZColor, 8> pointColors;

private:
  void SetFromPoint(int32_t x, int32_t y);
  bool dragging_ = false;
};
