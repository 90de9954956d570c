/*
 * Repaints a knob together with its linked neighbours, so LinkAfter stores the link in both
 * controls and Invalidate reads both ends.
 */
#include "plugin/editor/ZCustomKnob.h"

#include "plugin/editor/ZCustomSlider.h"
#include "plugin/editor/ZCustomSwitch.h"

ZCustomKnob::ZCustomKnob(ZControl* parent, const ZString& id, ZValueBase* value) : ZTemplateKnob(parent, id, value) {
  controlType = 1;
}

void InvalidateWithLinks(ZControl& control, ZControl* previous, ZControl* next) {
  // The qualified calls bypass the virtual Invalidate; otherwise two linked controls would keep
  // repainting each other without end.
  control.ZControl::Invalidate();
  if (previous && previous != &control) previous->ZControl::Invalidate();
  if (next && next != &control && next != previous) next->ZControl::Invalidate();
}

void ZCustomKnob::Invalidate() { InvalidateWithLinks(*this, linkedPrevious, linkedNext); }

ZValueControl** LinkedNextOf(ZControl* control) {
  // Switches are knobs of their own class here; sliders have links of their own.
  if (auto* s = dynamic_cast<ZCustomSwitch*>(control)) return &s->linkedNext;
  if (auto* k = dynamic_cast<ZCustomKnob*>(control)) return &k->linkedNext;
  if (auto* s = dynamic_cast<ZCustomSlider*>(control)) return &s->linkedNext;
  return nullptr;
}

void ZCustomKnob::LinkAfter(ZValueControl* previous) {
  if (!previous || previous == this) return;
  linkedPrevious = previous;
  followed = previous;
  // A control of another kind has no next link to fill, yet this knob still follows it.
  if (ZValueControl** next = LinkedNextOf(previous)) *next = this;
}
