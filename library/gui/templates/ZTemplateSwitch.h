// ZTemplateSwitch.h
//
// The skinned switch: a templated knob for values of a few states. A click toggles or
// advances the state, by halves (arrows), by regions of the picture (items) or by the
// position along the control; a right click steps back or resets. In rectangle mode each
// state is a coloured, optionally rounded cell instead of the picture. Clicks on picture
// pixels below the minimum click alpha go to the control underneath. A left click that
// switches to the upper half fires the click event.
//
//   ZTemplateSwitch s(parent, "Bypass", &value);
//   s.LoadTemplate(element, &pictures);
//   s.clickEvent.Subscribe(receiver, &Receiver::OnClick);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/window/ZTimer.h"

#include <cstdint>

struct ZSwitchItem {
  double value;
  int32_t left, top, right, bottom;
};

class ZTemplateSwitch : public ZTemplateKnob, public ZTimer {
public:
  ZTemplateSwitch(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures) override;
  // The tick: the timer's event, then a repaint.
  void Fire() override;
  // Whether a point (control coordinates) hits the picture: its second frame's pixel
  // there has at least the minimum click alpha.
  bool HitTestAlpha(int32_t x, int32_t y);

  uint8_t stateAlpha[2] = {255, 255};
  uint8_t minClickAlpha = 0;
  ZColor pressedColor{255, 255, 255, 255};
  int32_t spacing = 0;
  bool clickSwitch = true;
  bool arrows = false;
  bool vertical = false;
  bool rectangleMode = false;
  ZColor rectangleColor[2] = {ZColor(255, 255, 255, 255), ZColor(255, 255, 255, 255)};
  uint8_t rectangleFill[2] = {1, 1};
  int32_t rectangleRound = 0;
  ZInlineArray<ZSwitchItem, 0> items;
  ZEventT<ZControlEventInfo> clickEvent;

protected:
  // A press the alpha test rejected goes to the interactive sibling below the point.
  int32_t PassToUnderneath(ZInputEvent& event);

private:
  void PaintRectangles(ZDrawer& d);
  // Sets the value, fires the change event and, above one half, the click event.
  void Apply(double t, bool click);
};
