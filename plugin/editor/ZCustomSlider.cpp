/*
 * Repaints a slider and its linked controls through the rule it shares with the knobs.
 */
#include "plugin/editor/ZCustomSlider.h"

#include "plugin/editor/ZCustomKnob.h"

ZCustomSlider::ZCustomSlider(ZControl* parent, const ZString& id, ZValueBase* bound)
    : ZTemplateSlider(parent, id, bound) {
  controlType = 1;
}

void ZCustomSlider::Invalidate() { InvalidateWithLinks(*this, linkedPrevious, linkedNext); }
