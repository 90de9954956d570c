// ZLabel.h
//
// A label: a static text placed at the start of its cell that does not stretch, with the
// style's label space ("LabelSpace", metric 7) added to its minimal width; AddLabel puts
// one in front of a field, and the framework attaches one to a control that asks.
//
//   ZLabel* label = dialog->AddLabel(ZString("Gain"), gainKnob);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZLabel : public ZTextControl {
public:
  ZLabel(ZControl* parent, const ZString& id, const ZString& text);
  void GetPlasticBase(int32_t& width, int32_t& height) override;
};
