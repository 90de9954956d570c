// ZScrollBar.h
//
// The scroll bar: an integer range [min, max], a page size and a position held in
// [min, max - page + 1], changed by the arrows at its ends (a line step of page / 16, at
// least 1), clicks in the track beside the thumb (a page), dragging the thumb, the wheel
// and the keys. A bar whose range does not exceed its page hides itself (with hideWhenFull)
// or is disabled. Every change made by the user, and by the operations called with
// notify, fires the control's change event at once.
//
//   auto* bar = new ZScrollBar(list, "VScrollBar", ZScrollBar::kVertical, 0, 100, 0, 10);
//   bar->SetRange(0, rows * rowHeight - 1, bar->position, clientHeight, false);
//   bar->ScrollIntoView(top, top + rowHeight - 1, true);
//
// GUI thread. The thumb drag computes in 64 bits, so ranges up to 2^31 never overflow.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyleControlFacets.h"

class ZScrollBar : public ZControl, public ZStyleScrollBarFacet {
public:
  enum Orientation : int32_t { kVertical = 0, kHorizontal = 1 };

  ZScrollBar(ZControl* parent, const ZString& id, int32_t orientation, int32_t min, int32_t max, int32_t position,
             int32_t page);

  bool IsHorizontal() const { return controlType == 15; }
  void SetOrientation(int32_t orientation);
  int32_t GetLineStep() const { return page / 16 > 1 ? page / 16 : 1; }
  // The position limited to [min, max - page + 1] (min when below min).
  int32_t Limit(int64_t position) const;

  void SetRange(int32_t min, int32_t max, int32_t position, int32_t page, bool notify);
  bool SetPosition(int64_t position, bool notify);
  void ScrollIntoView(int32_t first, int32_t last, bool notify);
  void Reset(bool notify);
  void PageBack(bool notify);
  void PageForward(bool notify);
  void ScrollToStart(bool notify);
  void ScrollToEnd(bool notify);

  // The thumb's pixel span for the arrow length and the least thumb length.
  void UpdateThumb(int32_t arrow, int32_t minimalThumb);
  // Left press, release and moves along the bar (arrow length a).
  void HandleMouse(int32_t arrow, const ZInputEvent& event);
  // The cursor over a point (control coordinates): 9 dragging or on the thumb, 4 on the
  // arrows, 0 elsewhere.
  int32_t HitTest(int32_t arrow, ZPoint point) const;
  // The length along the bar.
  int32_t GetLength() const;

  void LoadAttributes(ZXMLNode& node) override;
  // The style's thickness across the bar, nothing along it.
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  int32_t position = 0;
  int32_t page = 10;
  int32_t min = 0;
  int32_t max = 100;
  int32_t thumbStart = 0;
  int32_t thumbEnd = 0;
  int32_t grabOffset = -1;
  int32_t thumbDrag = 0;
  // Hide the bar instead of disabling it when everything fits.
  bool hideWhenFull = false;

private:
  void ApplyFit();
  void Moved(bool notify);
  int32_t Along(const ZInputEvent& event) const;
};
