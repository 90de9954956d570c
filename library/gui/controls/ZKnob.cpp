#include "library/gui/controls/ZKnob.h"

#include <algorithm>

namespace {

int32_t (*g_stepCounter)(const ZValueBase*) = nullptr;

} // namespace

ZKnob::ZKnob(ZControl* parent, const ZString& id, ZValueBase* boundValue, int32_t boundFlag)
    : ZControl(parent, id), value(boundValue), flag(boundFlag), repeatInterval(RepeatIntervalFor(boundValue)) {
  label_.FromText(ZString(), 0);
  controlType = 14;
  SetFlag(kFlagShowsHover, true);
  layoutRatio = ZPoint(100, 0);
}

void ZKnob::SetStepCounter(int32_t (*counter)(const ZValueBase*)) { g_stepCounter = counter; }

int32_t ZKnob::RepeatIntervalFor(const ZValueBase* v) {
  int32_t steps = v && g_stepCounter ? g_stepCounter(v) : 0;
  return steps > 0 ? std::max(1, 1000 / steps) : 1;
}

void ZKnob::SetLabel(const ZContentRef& content) {
  label_ = content;
  label_.MakePrivate()->TextFlags = 25;
  Invalidate();
}
