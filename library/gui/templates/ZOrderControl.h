// ZOrderControl.h
//
// The skinned order editor: 2 to 12 items given as texts with colours, or as the frames of
// one picture strip, laid out in a row or a column and painted by the template.
//
//   ZOrderControl order(parent, "Order", &value);
//   order.LoadTemplate(element, &pictures);    // "Unusable number of items for order control."
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZOrderEditor.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZOrderControl : public ZOrderEditor {
public:
  ZOrderControl(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  void PaintItem(ZControlDrawer& drawer, int32_t position, int32_t item, int32_t left, int32_t top, int32_t right,
                 int32_t bottom, bool dragged) override;
  void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZFontTemplate fontTemplate;
  ZImageSet pictures;
  ZImageSet disabledPictures;
  double scaleX = 1.0, scaleY = 1.0;
  uint8_t disabledAlpha = 30;
  int32_t round = 0;
};
