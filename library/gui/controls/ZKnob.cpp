#include "library/gui/controls/ZKnob.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/xml/ZXMLNode.h"

ZKnob::ZKnob(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue)
    : ZValueControl(parentControl, controlId, boundValue, ownsValue) {
  label_ = ZContentRef(ZString(), 0);
  controlType = 14;
  SetFlag(kFlagShowsHover, true);
  layoutRatio = ZPoint(100, 0);
}

void ZKnob::SetLabel(const ZContentRef& content) {
  {
    ZScopedLock hold(GetContentLock());
    label_ = content.Get() ? content : ZContentRef(ZString(), 0);
    label_.MakePrivate()->TextFlags = 25;
  }
  Invalidate();
}

void ZKnob::LoadAttributes(ZXMLNode& node) {
  ZValueControl::LoadAttributes(node);
  if (node.HasAttribute("label")) SetLabel(ZContentRef(node.GetCachedAttribute().ToString(), 24));
}

void ZKnob::GetHelpText(ZXMLNode& node) {
  ZValueControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Knob");
  ZValueWidgetHelp::Add(node, "control", "Knob simulates physical knobs used to edit various values.");
}

bool ZKnob::IsSpecialArea(ZPoint p) {
  // The knob is drawn as a square as high as the client area at its left.
  int32_t height = clientRect.bottom - clientRect.top + 1;
  return p.x > height && clientRect.Contains(p.x, p.y);
}

bool ZKnob::PaintBackground(ZControlDrawer& drawer) {
  ZValueBase* v = ZValueControlBase::value;
  hasValue = v != nullptr;
  ZStyleKnobFacet::value = v ? v->GetNormalizedQuantized() : 0.0;
  arcStart = v ? v->GetOriginNormalized() : 0.0;
  // A style that draws the knob puts the client area over the knob's square: the texts go
  // below it when there is room, else over it.
  textRect = clientRect;
  if (ZPlainLook::StyleDrawsControls(this) && clientRect.bottom + 3 < GetHeight() - 1)
    textRect = ZRect(0, clientRect.bottom + 3, GetWidth() - 1, GetHeight() - 1);
  name = GetLabelText();
  valueText = v ? v->GetDisplayText() : ZString();
  return ZValueControl::PaintBackground(drawer);
}

void ZKnob::Paint(ZControlDrawer& drawer) {
  if (ZPlainLook::StyleDrawsControls(this)) return;
  ZValueControl::Paint(drawer);
}
