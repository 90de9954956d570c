#include "plugin/editor/ZCustomSwitch.h"

#include "library/gui/controls/ZInputEvent.h"
#include "plugin/editor/ZCustomKnob.h"

ZCustomSwitch::ZCustomSwitch(ZControl* parent, const ZString& id, ZValueBase* bound, bool ownsValue)
    : ZTemplateSwitch(parent, id, bound) {
  controlType = 1;
  if (ownsValue && bound) flags = uint8_t(flags | kOwnsValue);
  // A command button shows its pressed frame while held.
  SetFlag(kFlagShowsPressed, true);
}

void ZCustomSwitch::Invalidate() { InvalidateWithLinks(*this, linkedPrevious, linkedNext); }

int32_t ZCustomSwitch::ProcessEvent(ZInputEvent& e) {
  namespace K = ZInputEventKind;
  if (e.kind == K::MouseLeftDown || e.kind == K::MouseLeftUp) clickKeys = e.keyState;
  if (!IsCommand() && !clickOnly) return ZTemplateSwitch::ProcessEvent(e);
  // None of the template switch's own paths is taken here, whatever its mode: they set the
  // shown value (an item's, the position's, the next or previous frame's, a reset) where
  // only the click handler may change what the value shows.
  const int32_t x = e.x - windowPos.x, y = e.y - windowPos.y;
  switch (e.kind) {
  case K::MouseLeftDown:
    if (!HitTestAlpha(x, y)) return PassToUnderneath(e);
    pressed_ = true;
    Invalidate();
    return 1;
  case K::MouseLeftUp: {
    const bool fire = pressed_ && x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    pressed_ = false;
    Invalidate();
    // The handler may rebuild the editor (the switch goes with it): nothing after it.
    if (fire) clickEvent.ExecuteImmediately({nullptr, this, 0});
    return 1;
  }
  case K::MouseLeave:
    if (pressed_) {
      pressed_ = false;
      Invalidate();
    }
    return ZControl::ProcessEvent(e);
  case K::MouseRightDown:
  case K::MouseRightUp:
    return 1;
  default:
    return ZControl::ProcessEvent(e);
  }
}

void ZCustomSwitch::GetDrawState(uint8_t& state) const {
  ZTemplateSwitch::GetDrawState(state);
  if (pressed_) state = uint8_t(state | 0x08);
}
