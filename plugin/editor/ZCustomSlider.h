// ZCustomSlider.h
//
// The product editor's slider: the skinned slider bound to a multiparameter's value,
// with the same previous/next links as the editor's knobs (a repaint repaints them too).
//
//   auto* hp = new ZCustomSlider(editor, "15", &multi.Value.Value());
//   hp->LoadTemplate(element, &pictures);      // "image", "width", "vertical" ...
//
// GUI thread.
#pragma once

#include "library/gui/templates/ZTemplateSlider.h"

class ZCustomSlider : public ZTemplateSlider {
public:
  // Control type nobackground; the value is not owned.
  ZCustomSlider(ZControl* parent, const ZString& id, ZValueBase* value);

  void Invalidate() override;
  double* ScalePair() { return &scaleX; }

  ZValueControl* linkedPrevious = nullptr;
  ZValueControl* linkedNext = nullptr;
};
