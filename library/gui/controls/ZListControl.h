// ZListControl.h
//
// The base of the controls that show rows of one height under a vertical scroll bar
// (list boxes, popup lists and menus, trees): the "VScrollBar" child in a side layout
// along the right edge (its position counts pixels of the row area), the row height and
// check-box metrics, the item-checks option and three events (selection, a second one,
// activation). Descriptions set "itemchecks", "itemheight" and "minvisiblerows".
//
//   list->UpdateRowHeight();
//   list->scrollBar->SetRange(0, rows * list->rowHeight - 1, list->scrollBar->position,
//                             clientHeight, false);
//
// GUI thread. The selection event is posted (the GUI queue runs it later).
#pragma once

#include "library/gui/controls/ZControl.h"

class ZScrollBar;

class ZListControl : public ZControl {
public:
  // List flags.
  enum : uint8_t { kItemChecks = 0x01, kFixedHeight = 0x02 };

  ZListControl(ZControl* parent, const ZString& id);
  ~ZListControl() override;

  void LoadAttributes(ZXMLNode& node) override;
  void GetResizable(uint8_t& directions) override;
  int32_t IsTextOrListControl() const override { return 1; }
  void GetInputInterest(uint8_t& interest) const override { interest = 3; }

  bool HasItemChecks() const { return (listFlags & kItemChecks) != 0; }
  // Row height = max(font line height, item height scaled unless fixed, the style's row
  // height metric scaled); check-box size = the style's check-box metric scaled.
  void UpdateRowHeight(int32_t rowMetric, int32_t checkMetric);
  // Posts the selection event ({queue, list, 0}) when it has subscribers.
  void PostSelection();
  // A wheel turn without Ctrl, Alt or Shift goes to the scroll bar; -1 when not taken here.
  int32_t ForwardWheel(ZInputEvent& event);
  // The client height (bottom - top + 1).
  int32_t ClientHeight() const { return int32_t(clientRect.Height()); }

  int32_t rowHeight = 0;
  ZScrollBar* scrollBar = nullptr;
  ZEventT<ZControlEventInfo> selectEvent;
  ZEventT<ZControlEventInfo> secondEvent;
  ZEventT<ZControlEventInfo> activateEvent;
  uint8_t listFlags = 0;
  int32_t checkBoxSize = 0;
  int32_t checkGap = 4;
  int32_t minVisibleRows = 2;
  int32_t itemHeight = 0;
};
