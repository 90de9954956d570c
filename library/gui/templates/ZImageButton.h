// ZImageButton.h
//
// The skinned "units" control: a value control bound to one parameter, drawn as a
// picture stretched over the control with fixed corners (another one while disabled), an
// optional highlight bar between the value's origin and its position, and the
// parameter's display text in the control's font template, drawn whole (DrawValueText).
//
//   ZImageButton units(parent, "Time", &parameterText, &value);
//   units.LoadTemplate(element, &pictures);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZControlParameterText;

class ZImageButton : public ZValueControl {
public:
  ZImageButton(ZControl* parent, const ZString& id, ZControlParameterText* parameter, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZFontTemplate fontTemplate;
  ZControlParameterText* boundParameter;
  double scaleX = 1.0, scaleY = 1.0;
  ZColorAdjustSettings colorize;
  ZImageSet pictures;
  ZImageSet disabledPictures;
  ZPoint corner;
  ZPoint highlightCorner;
  ZPoint highlightBorder;
  ZPoint highlightOffset;
  double resize = 1.0;
  uint8_t bitmapAlpha = 255;
  ZColor highlightColor{0, 0, 0, 0};
  int32_t highlightRound = 0;
};
