// ZTemplateText.h
//
// A fixed caption drawn with a font template over the control: no picture, no value, no
// input of its own. The text is transformed once, when the template is read.
//
//   ZTemplateText label(parent, "Title");
//   label.LoadTemplate(element, &pictures);      // "text", font keys, "size" (required)
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/ZTemplateValues.h"

class ZTemplateText : public ZControl {
public:
  using ZControl::ZControl;

  bool PaintBackground(ZControlDrawer& drawer) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZFontTemplate fontTemplate;
  ZString text;
  double scaleX = 1.0, scaleY = 1.0;
};
