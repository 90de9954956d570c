// ZCustomKnob.h
//
// The product editor's knob: the skinned knob bound to a multiparameter's value, with the
// links to the value control it follows ("followprevctrl") and to the one that follows
// it. A repaint of the knob repaints its linked controls too, so a pair drawn as one
// knob (a ring and its pointer) never shows half a change.
//
//   auto* knob = new ZCustomKnob(editor, "20", &multi.Value.Value());
//   knob->LoadTemplate(element, &pictures);     // the knob template's keys
//   knob->LinkAfter(previous);                  // previous->linkedNext == knob
//
// GUI thread.
#pragma once

#include "library/gui/templates/ZTemplateKnob.h"

class ZCustomKnob : public ZTemplateKnob {
public:
  // Control type nobackground; the value is not owned (null: a picture without value).
  ZCustomKnob(ZControl* parent, const ZString& id, ZValueBase* value);

  void Invalidate() override;
  // Makes this control follow `previous` (a knob or slider of the editor): this one's
  // previous link and previous's next link; this knob also shows the value text while
  // `previous` is dragged.
  void LinkAfter(ZValueControl* previous);

  // The scale pair the editor's layout writes.
  double* ScalePair() { return &scaleX; }

  ZValueControl* linkedPrevious = nullptr;
  ZValueControl* linkedNext = nullptr;
};

// The repaint rule shared by the editor's value controls: the control, then its linked
// controls (each repainted once, without following their own links again).
void InvalidateWithLinks(ZControl& control, ZControl* previous, ZControl* next);
// The previous/next links of the editor's value controls (knobs, switches, sliders);
// null for other controls.
ZValueControl** LinkedNextOf(ZControl* control);
