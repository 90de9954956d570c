// ZTemplateXYPad.h
//
// The skinned XY pad: a background picture with fixed corners, a handle picture at the
// point the two values give, optionally the pad's circular lines; the area in which the
// handle moves is inset by half the handle zone and a border.
//
//   ZTemplateXYPad pad(parent, "Pan", &x, &y);
//   pad.LoadTemplate(element, &pictures);      // "No images are available for an XY pad."
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZXYPad.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZTemplateXYPad : public ZXYPad {
public:
  ZTemplateXYPad(ZControl* parent, const ZString& id, ZValueBase* x, ZValueBase* y);

  bool PaintBackground(ZControlDrawer& /*drawer*/) override { return true; }
  void Paint(ZControlDrawer& drawer) override;
  ZRect GetPadRect() override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);
  // 4 leaves the pad as it is; another count sets the circle flag and the points.
  void SetPointCount(int32_t count);
  // A pad over a multiparameter's banks: its anchors are the banks, weighted with the
  // given exponent (the owner's, kept alive by it), and its labels are painted.
  void MarkBankPad(const double* ratioPower);
  bool IsBankPad() const { return bankPad_; }

  ZColorAdjustSettings handleColorize, backgroundColorize;
  ZImageSet handle, handleDisabled;
  ZImageSet background, backgroundDisabled;
  uint8_t disabledAlpha = 30;
  double scaleX = 1.0, scaleY = 1.0;
  ZColor backgroundColor{0, 0, 0, 0};
  ZColor lineColor{0, 0, 0, 255};
  ZPoint corner;
  ZPoint border;
  ZPoint handleSize{1, 1};
  double resize = 1.0;
  double backgroundResize = 1.0;
  bool colouredLines = true;
  bool paintLines = false;
  uint8_t bitmapAlpha = 255;
  uint8_t backgroundBitmapAlpha = 255;
  ZPoint padInset;

private:
  bool bankPad_ = false;
};
