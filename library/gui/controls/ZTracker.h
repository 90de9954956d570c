// ZTracker.h
//
// The horizontal slider ("tracker", control type 11): pressing or dragging the left button
// puts the handle under the mouse; Ctrl or the middle button step the value precisely by
// vertical travel (the pointer hidden and held in place). Bound to a maximum value too it
// is the interval tracker: the value is the bottom limit (left button), the maximum the
// top limit (right button). Wheel, keys, Esc/Backspace restore, Alt tap tempo and the
// type-in as for the other value controls. The style gives the track mapping and the
// value-text box.
//
//   auto* range = new ZTracker(panel, "Band", &low, false, &high, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControlBase.h"
#include "library/gui/styles/ZStyleControlFacets.h"

class ZTracker : public ZValueControlBase, public ZStyleTrackerFacet {
public:
  enum : uint8_t { kPrecise = 0x01, kHandle = 0x02 };

  ZTracker(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue, ZValueBase* maximum,
           bool ownsMaximum);

  void GetResizable(uint8_t& directions) override { directions = 1; }
  void GetHelpText(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  // Tells the style the positions and the value-text box, then lets it paint.
  bool PaintBackground(ZControlDrawer& drawer) override;

  ZPoint savedPoint;
  uint8_t trackState = 0;
  double savedPosition = 0;

private:
  bool InTextBox(ZPoint point);
  double TrackPosition(int32_t x);
};
