#include "library/gui/controls/ZLabel.h"

#include "library/gui/controls/ZStatic.h"

ZLabel::ZLabel(ZControl* parent, const ZString& id, const ZString& text)
    : ZTextControl(parent, id, ZContentRef(text, ZContentRef::kSingleLine | ZContentRef::kVCenter)) {
  ZStatic::ApplyStaticDefaults(this);
  layoutPlacement = 1;
  layoutRatio = ZPoint(0, 0);
}
