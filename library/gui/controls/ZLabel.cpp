/*
 * Builds a single-line, vertically centred static text that keeps its own width in a layout cell.
 */
#include "library/gui/controls/ZLabel.h"

#include "library/gui/controls/ZStatic.h"
#include "library/gui/styles/ZStyle.h"

ZLabel::ZLabel(ZControl* parent, const ZString& id, const ZString& text)
    : ZTextControl(parent, id, ZContentRef(text, ZContentRef::kSingleLine | ZContentRef::kVCenter)) {
  ZStatic::ApplyStaticDefaults(this);
  layoutPlacement = 1;
  layoutRatio = ZPoint(0, 0);
}

void ZLabel::GetPlasticBase(int32_t& width, int32_t& height) {
  ZTextControl::GetPlasticBase(width, height);
  // Without a style the width stays as the text control measured it.
  if (ZStyle* style = GetStyle()) width += style->GetWindowStyle(window)->GetMetric(7);
}
