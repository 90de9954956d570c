// ZTemplateSlider.h
//
// The skinned slider: a handle picture (with an optional shadow) moving along a track or
// along a path through three points, over an optional background picture with fixed
// corners, with a colour bar and a highlight picture between the value's origin and its
// position.
//
//   ZTemplateSlider s(parent, "Mix", &value);
//   s.LoadTemplate(element, &pictures);    // "Slider requires size if there are no images."
//   ZRectF r = s.GetHandleRect();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZTemplateSlider : public ZValueControl {
public:
  struct HandleRect {
    double left, top, right, bottom;
  };
  struct Position {
    double x = 0.0, y = 0.0;
  };

  ZTemplateSlider(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);
  // The handle in control coordinates: along the track, or on the three-point path.
  HandleRect GetHandleRect();
  // A template length in pixels at the slider's scale: the nearest integer to n times the
  // horizontal factor of the scale pair (halves to even, as the other template lengths).
  int32_t ScaleSize(int32_t n) const;

  ZColorAdjustSettings handleColorize, backgroundColorize;
  ZImageSet handle, handleDisabled;
  ZImageSet shadow, shadowDisabled;
  ZImageSet background, backgroundDisabled;
  ZImageSet highlight, highlightDisabled;
  uint8_t disabledAlpha = 30;
  bool positionMode = false;
  bool vertical = true;
  bool subpixel = true;
  Position positions[3];
  Position handleHalf;
  ZColor barColor{0, 0, 0, 0};
  ZColor backgroundColor{0, 0, 0, 0};
  ZPoint backgroundSmaller, backgroundShift;
  int32_t border = 0;
  ZPoint backgroundCorner;
  int32_t start = 0;
  uint8_t shadowAlpha = 128;
  uint8_t highlightAlpha = 255;
  uint8_t bitmapAlpha = 255;
  uint8_t backgroundBitmapAlpha = 255;
  double scaleX = 1.0, scaleY = 1.0;

private:
  ZImageSet& Choose(ZImageSet& normal, ZImageSet& disabled, uint8_t& alpha) const;
};
