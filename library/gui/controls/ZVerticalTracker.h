// ZVerticalTracker.h
//
// The vertical slider ("vtracker", control type 12): a drag value control drawn by the
// style as a vertical track; a click on the value-text rectangle the style gives opens the
// type-in.
//
//   auto* slider = new ZVerticalTracker(panel, "Level", &levelValue, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "library/gui/styles/ZStyleControlFacets.h"

class ZVerticalTracker : public ZValueControl, public ZStyleTrackerFacet {
public:
  ZVerticalTracker(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue);
  void GetResizable(uint8_t& directions) override { directions = 1; }
  void GetHelpText(ZXMLNode& node) override;
  bool IsSpecialArea(ZPoint point) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
};
