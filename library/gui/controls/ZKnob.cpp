#include "library/gui/controls/ZKnob.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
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
  int32_t height = clientRect.bottom - clientRect.top + 1;
  return p.x - clientRect.left > height && clientRect.Contains(p.x, p.y);
}
