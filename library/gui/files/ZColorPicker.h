// ZColorPicker.h
//
// The picking control of the colour editor: a 256 x 256 plane and, 16 pixels to its
// right, a 24 x 256 strip, in hue, saturation and value bytes. The strip shows one
// component (mode 0 hue, 1 saturation, 2 value) from 255 at the top to 0 at the bottom;
// the plane the other two, one across and one down. Dragging with the left button sets
// them, repaints and posts the change event.
//
//   auto* picker = new ZColorPicker(editor, ZString("Picker"));
//   picker->hue = 10; picker->saturation = 200; picker->value = 255;
//   picker->RenderStrip(); picker->RenderPlane(); picker->Invalidate();
//
// GUI thread. The pictures are redrawn only when a component or the mode changes.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZBitmap.h"

class ZColorPicker : public ZControl {
public:
  static constexpr int32_t kStripLeft = 256 + 16;
  static constexpr int32_t kStripWidth = 24;

  ZColorPicker(ZControl* parent, const ZString& id);

  void RenderStrip();
  void RenderPlane();
  // The plane's components at an across position and a row (by mode).
  ZColor PlaneColor(int32_t x, int32_t row) const;
  // The marker colour over a plane pixel: white over a dark one, black over a light one.
  static ZColor MarkerColor(ZColor under);

  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  uint8_t hue = 0;
  uint8_t saturation = 128;
  uint8_t value = 128;
  int32_t mode = 0;
  ZBitmap plane;
  ZBitmap strip;

private:
  uint8_t& StripComponent();
  uint8_t& AcrossComponent();
  uint8_t& DownComponent();
  bool dragging_ = false;
};
