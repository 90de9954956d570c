// ZSwitcher.h
//
// The switcher ("switcher", control type 18): a value with a limited set of values shown
// as text between two repeating arrow buttons ("Left", "Right") that step it; a left click
// on the text opens the menu of all values, the wheel and Up/Down step it, the right
// button resets it or opens the options menu. No dragging.
//
//   auto* mode = new ZSwitcher(panel, "Mode", &modeValue, false, true);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControlBase.h"

class ZRepeaterButton;
struct ZClickEventInfo;

class ZSwitcher : public ZValueControlBase {
public:
  ZSwitcher(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue, bool withArrows);
  ~ZSwitcher() override;

  void OnRightArrow();
  void OnLeftArrow();

  void GetResizable(uint8_t& directions) override { directions = 1; }
  void GetHelpText(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  ZRepeaterButton* rightButton = nullptr;
  ZRepeaterButton* leftButton = nullptr;

private:
  struct Arrows;
  // Steps the value by the value's own increment; repaints and fires only on a change.
  void Increment(int32_t n);
  bool ArrowsShown() const;
  Arrows* arrows_ = nullptr;
};
