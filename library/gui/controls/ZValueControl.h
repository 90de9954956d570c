// ZValueControl.h
//
// The generic value control: dragged with the left button (four steps per drag unit, one
// with Ctrl or the middle button), the wheel, arrows, Home and End; Alt taps tempo, the
// right button resets or opens the reset menu, Shift-click or a double-click edits the
// value as text or picks it from the option menu. While dragging the pointer is hidden
// and warped back to where the drag began, so a drag never runs out of screen (touch,
// pen and the "TabletMode" setting measure from the last position instead). Knob-like
// controls derive from it and set the drag-state bits.
//
//   auto* control = new ZValueControl(panel, "Gain", &gain, false);
//   control->dragState |= ZValueControl::kHorizontalDrag;
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControlBase.h"

class ZValueControl : public ZValueControlBase {
public:
  // dragState bits.
  enum : uint8_t {
    kDragging = 0x01,
    kClickShowsMenu = 0x02,
    kClickCycles = 0x04,
    kCoarseDoubles = 0x08,
    kHorizontalDrag = 0x10,
  };

  ZValueControl(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue);

  // 1000 / the option count (1 for plain values and above 500 options).
  static int32_t DivisorFor(const ZValueBase* value);

  void GetHelpText(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  // Points a Shift-free click treats like a Shift-click.
  virtual bool IsSpecialArea(ZPoint /*point*/) { return false; }
  virtual void CancelDrag() { dragState = uint8_t(dragState & ~kDragging); }

  bool IsDragging() const { return (dragState & kDragging) != 0; }

  ZPoint dragStart;
  int32_t dragDivisor = 1;
  int32_t dragCarry = 0;
  double dragStartPosition = 0;
  uint8_t dragState = 0;

protected:
  void StartDrag(ZPoint point);
  void EditorDecision();
  // The pointer moved while dragging.
  void DragTo(const ZInputEvent& event);
};
