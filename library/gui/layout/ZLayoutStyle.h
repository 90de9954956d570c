// ZLayoutStyle.h
//
// The style services the layouts ask about a control, through the style of the control's
// window (a control without style: lengths unchanged, no frame).
//
//   int32_t h = ZLayoutStyle::ClientToOuter(c, 1, c->ComputePlasticSize(0, w));
//
// GUI thread only.
#pragma once

#include <cstdint>

class ZControl;
class ZStyle;

class ZLayoutStyle {
public:
  static ZStyle* Of(const ZControl* control);
  static int32_t ScaleX(const ZControl* control, int32_t value);
  static int32_t ScaleY(const ZControl* control, int32_t value);
  static int32_t OuterToClient(const ZControl* control, int32_t axis, int32_t size);
  static int32_t ClientToOuter(const ZControl* control, int32_t axis, int32_t size);
  static int32_t Metric(const ZControl* control, int32_t index);
};
