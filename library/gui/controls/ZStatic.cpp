#include "library/gui/controls/ZStatic.h"

ZStatic::ZStatic(ZControl* parent, const ZString& id, const ZString& text, bool stretch)
    : ZTextControl(parent, id, ZContentRef(text, ZContentRef::kSingleLine | ZContentRef::kVCenter)) {
  ApplyStaticDefaults(this);
  if (!stretch) layoutRatio.x = 0;
}

void ZStatic::ApplyStaticDefaults(ZTextControl* control) {
  control->SetFlag(kFlagTabStop, false);
  control->SetFlag(kFlagPassiveContainer, true);
  // The lowest flag of that byte (5) goes off with it.
  control->stateFlags[5] = uint8_t(control->stateFlags[5] & ~0x01);
  control->controlType = 7;
  control->textOpacity = 180;
}
