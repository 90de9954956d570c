// ZLabel.h
//
// A label: a static text placed left and vertically centred in its cell that does not
// stretch; AddLabel puts one in front of a field.
//
//   ZLabel* label = dialog->AddLabel(ZString("Gain"), gainKnob);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZLabel : public ZTextControl {
public:
  ZLabel(ZControl* parent, const ZString& id, const ZString& text);
};
