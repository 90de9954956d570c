// ZImageControl.h
//
// One picture of the skin stretched over the control, with another one while disabled
// and a fixed opacity; sized by its picture, no input of its own.
//
//   ZImageControl image(parent, "Logo");
//   image.LoadTemplate(element, &pictures);     // "image", "imagedisabled", "alpha"
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZScaledCopy.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZImageControl : public ZControl {
public:
  ZImageControl(ZControl* parent, const ZString& id);

  bool PaintBackground(ZControlDrawer& drawer) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZImageSet pictures;
  ZImageSet disabledPictures;
  uint8_t alpha = 255;
  uint8_t disabledAlpha = 30;

private:
  // The picture scaled to the control's size once, for the software drawer.
  ZScaledCopy scaled_;
};
