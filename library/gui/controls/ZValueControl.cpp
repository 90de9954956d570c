#include "library/gui/controls/ZValueControl.h"

#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"

ZValueControl::ZValueControl(ZControl* parent, const ZString& id, ZValueBase* bound, ZValueBase* max)
    : ZControl(parent, id), value(bound), maximum(max) {}

void ZValueControl::EndDrag() { flags = uint8_t(flags & ~kDragging); }

void ZValueControl::ResetToDefault(const ZInputEvent& /*event*/) {
  if (!value) return;
  value->ResetToDefault();
  if (maximum) maximum->ResetToDefault();
  RefreshValue();
  ExecuteOnChange();
}

int32_t ZValueControl::ProcessEvent(ZInputEvent& event) {
  using namespace ZInputEventKind;
  switch (event.kind) {
  case MouseLeftDown:
  case MouseMiddleDown:
    if (!value) break;
    flags = uint8_t(flags | kDragging);
    dragStart_ = ZPoint(event.x, event.y);
    dragValue_ = value->GetNormalized();
    return 1;
  case MouseMove:
    if (!(flags & kDragging) || !value) break;
    {
      const int32_t distance = (flags & kHorizontalDrag) ? event.x - dragStart_.x : dragStart_.y - event.y;
      if (value->SetNormalized(dragValue_ + double(distance) / double(kDragRange))) {
        RefreshValue();
        ExecuteOnChange();
      }
    }
    return 1;
  case MouseLeftUp:
    if (!(flags & kDragging)) break;
    EndDrag();
    return 1;
  case MouseRightDown:
  case MouseRightDoubleClick:
  case MouseMiddleUp:
    EndDrag();
    break;
  case MouseWheel:
    if (!value || event.wheelDelta == 0) break;
    if (value->Increment(event.wheelDelta > 0 ? 1 : -1, 0)) {
      RefreshValue();
      ExecuteOnChange();
    }
    return 1;
  default:
    break;
  }
  return ZControl::ProcessEvent(event);
}
