// ZValueControl.h
//
// The least form of the value control that the skinned controls derive from: a control
// bound to a value (and an optional maximum value), which a left drag and the wheel
// change. Its flags byte holds the dragging bit and the horizontal-drag bit; EndDrag
// clears the first and is overridden where the end of a drag must repaint. The option
// popup and the reset menu are hooks that the full value-control base fills in.
//
//   ZTemplateKnob knob(parent, &value);           // a ZValueControl
//   knob.flags & ZValueControl::kDragging;
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

#include <cstdint>

class ZValueBase;

class ZValueControl : public ZControl {
public:
  static constexpr uint8_t kDragging = 0x01;
  // Drag along x (rightwards increases) instead of y (upwards increases).
  static constexpr uint8_t kHorizontalDrag = 0x10;
  // Pixels of a drag over the whole range.
  static constexpr int32_t kDragRange = 200;

  ZValueControl(ZControl* parent, const ZString& id, ZValueBase* value, ZValueBase* maximum = nullptr);

  int32_t ProcessEvent(ZInputEvent& event) override;
  virtual void EndDrag();
  // Opens the popup list of the value's option texts; nothing until the option menu is
  // built over this control.
  virtual void ShowMenu() {}
  // The reset action: resets the value (and the maximum) and fires the change event.
  virtual void ResetToDefault(const ZInputEvent& event);
  // Invalidates and recomputes the display text.
  virtual void RefreshValue() { Invalidate(); }

  ZValueBase* value;
  ZValueBase* maximum;
  uint8_t flags = 0;

protected:
  ZPoint dragStart_;
  double dragValue_ = 0.0;
};
