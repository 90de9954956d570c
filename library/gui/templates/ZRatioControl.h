// ZRatioControl.h
//
// An invisible click area that sets its parameter to one fixed value: the template's
// "ratio", or, without one (or a negative one), the value its "value" text stands for.
//
//   ZRatioControl set(parent, "Half", &parameter);
//   set.LoadTemplate(element, &pictures);         // "value" and "size" required
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/templates/ZTemplateValues.h"

class ZControlParameter;

class ZRatioControl : public ZControl {
public:
  ZRatioControl(ZControl* parent, const ZString& id, ZControlParameter* parameter);

  bool PaintBackground(ZControlDrawer& /*drawer*/) override { return false; }
  int32_t ProcessEvent(ZInputEvent& event) override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  ZControlParameter* boundParameter;
  ZString valueText;
  double ratio = -1.0;
};
