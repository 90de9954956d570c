// ZTemplateMenu.h
//
// The skinned menu: the name of the current entry of a list value over a picture, with
// optional arrow triangles at both ends. The arrow zones step to the previous or next
// entry, a click elsewhere opens the popup list, the wheel and the Up and Down keys step;
// with "clickswitch" a left click advances (wrapping) and a right click goes back. The
// entry's name is drawn whole, fitted as a value text (ZFontTemplate::FitFont).
//
//   ZTemplateMenu menu(parent, "Type", &listValue);
//   menu.LoadTemplate(element, &pictures);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControlBase.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZTemplateMenu : public ZValueControlBase {
public:
  ZTemplateMenu(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZFontTemplate fontTemplate;
  int32_t arrowZoneWidth = 0;
  int32_t arrowZoneHeight = 0;
  ZColorAdjustSettings colorize;
  ZImageSet picture;
  ZImageSet disabledPicture;
  double scaleX = 1.0, scaleY = 1.0;
  ZColor backgroundColor{0, 0, 0, 0};
  ZPoint corner;
  ZPoint contentCorner;
  double resize = 1.0;
  uint8_t disabledAlpha = 30;
  uint8_t bitmapAlpha = 255;
  bool showArrows = false;
  bool clickSwitch = false;
  bool hideCategory = false;
  ZColor arrowColor{255, 255, 255, 255};
  ZColor arrowFillColor{255, 255, 255, 255};
  int32_t arrowX = 0;
  int32_t arrowWidth = 0;
  int32_t arrowHalfHeight = 0;

private:
  // Steps by one entry (wrapping with the click switch) and fires the change event.
  void Step(int32_t direction, bool wrap);
};
