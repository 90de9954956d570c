/*
 * Changes and reports a control's visibility, focus, caption, style and client control. A setter
 * stores the new state first and then asks for layout or repaint, often through
 * RefreshAfterChange, which does nothing until the window's layout is ready. Fonts, colors and
 * backgrounds are looked up through GetStyle, where the window's own style wins over the module's.
 * Before a style is replaced, the controls are detached from the old one and automatic sizes are
 * set to zero. The change event can run at once or be queued for the GUI thread.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZContentRef.h"

namespace {

// Null while there is no ZWindows, so callers test the result before using it.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

} // namespace

// Returns a reference to a static, so a caller can also set the switch, and it then holds for all
// controls. Both start as true.
bool& ZControl::ColorizeSwitch(bool highTypes) {
  static bool high = true;
  static bool low = true;
  return highTypes ? high : low;
}

bool ZControl::IsReallyVisible() const {
  for (const ZControl* c = this; c; c = c->parent)
    if (!c->HasFlag(kFlagVisible)) return false;
  return true;
}

// Children with a cleared visible flag are skipped together with everything below them. The
// recursion reads each child's own flag, which hiding the parent does not change.
void ZControl::NotifyHidden() {
  if (window && window->paintDispatcher) window->paintDispatcher->ControlHidden(this);
  if (ZStyle* style = GetStyle()) style->GetWindowStyle(window)->ControlHidden(this);
  ZInputEvent hidden;
  hidden.control = this;
  hidden.kind = ZInputEventKind::ControlHidden;
  ProcessEvent(hidden);
  for (ZControl* child : children)
    if (child->HasFlag(kFlagVisible)) child->NotifyHidden();
}

// Being an ancestor of the focus control is not enough: the focusPath links from the window down
// to this control must be intact as well.
bool ZControl::IsOnFocusPath() const {
  if (!window || !window->focusControl) return false;
  // From the window down, each focusPath leads to the next control towards the focus.
  for (const ZControl* c = window->focusControl; c; c = c->parent)
    if (c == this) {
      for (const ZControl* p = c; p->parent; p = p->parent)
        if (p->parent->focusPath != p) return false;
      return true;
    }
  return false;
}

// Follows the focusNext chain until it ends or comes back here. If no control on it can take the
// focus, SetFocus is called on this one.
void ZControl::MoveFocusAway() {
  for (ZControl* c = focusNext; c && c != this; c = c->focusNext) {
    if (c->CanTakeFocus()) {
      c->SetFocus();
      return;
    }
  }
  SetFocus();
}

// Returns true when the flag has changed, even if no layout or repaint followed. Showing needs
// kFlagMayBecomeVisible; hiding does not.
bool ZControl::SetVisible(bool visible) {
  bool isVisible = HasFlag(kFlagVisible);
  if (visible == isVisible) return false;
  if (visible && !HasFlag(kFlagMayBecomeVisible)) return false;
  // Read before the flag changes, since afterwards it could no longer tell whether the control had
  // been on screen.
  bool wasShown = IsShown();
  SetFlag(kFlagVisible, visible);
  if (attachedLabel) attachedLabel->SetFlag(kFlagVisible, visible);
  if (!visible && wasShown) NotifyHidden();
  if (!window || !window->HasFlag(kFlagLayoutReady)) return true;
  if (!visible && IsOnFocusPath()) MoveFocusAway();
  if (!parent) {
    Invalidate();
  } else if (parent->GetWidth() <= 0 || parent->GetHeight() <= 0 || !parent->IsReallyVisible()) {
    // Nothing to lay out or paint.
  } else if (parent->clientControl == this) {
    parent->Refresh();
  } else if (parent == window) {
    window->UpdateWindowLayout();
  } else if (parent->HasFlag(kFlagVisible)) {
    parent->Invalidate();
    parent->UpdateGeometry();
  }
  return true;
}

// A hidden control needs no repaint, but a window is laid out again whatever its visible flag
// says.
void ZControl::RefreshAfterChange() {
  if (!window || !window->HasFlag(kFlagLayoutReady)) return;
  if (IsWindow()) {
    UpdateWindowLayout();
  } else if (HasFlag(kFlagVisible)) {
    Invalidate();
    UpdateGeometry();
  }
}

void ZControl::Refresh() { RefreshAfterChange(); }

int32_t ZControl::SetCaption(const ZString& text, int32_t type) {
  // Content set earlier is dropped even if type and text turn out to be unchanged, so
  // GetCaptionContent goes back to the plain text.
  delete captionContent;
  captionContent = nullptr;
  if (type == captionType && text == caption) return 0;
  caption = text;
  captionType = type;
  if (IsWindow() && HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->UpdateCaption(this);
  RefreshAfterChange();
  return 1;
}

void ZControl::SetCaptionType(int32_t type) {
  captionType = type;
  RefreshAfterChange();
}

ZContentRef ZControl::GetCaptionContent() const {
  if (captionContent) return ZContentRef(*captionContent);
  ZContentRef content;
  // Single line, vertically centred (24). No caption mark is set in the content's flags:
  // their 0x10 means an owned custom element.
  content.FromText(caption, ZContentRef::kSingleLine | ZContentRef::kVCenter);
  return content;
}

ZStyle* ZControl::GetStyle() const {
  if (window && window->ownStyle) return window->ownStyle;
  return module ? module->GetStyle() : nullptr;
}

ZFont* ZControl::GetFont() const {
  ZStyle* style = GetStyle();
  if (!style) return nullptr;
  uint8_t state = 0;
  GetDrawState(state);
  return style->GetWindowStyle(window)->GetFont(fontIndex, const_cast<ZControl*>(this), state);
}

ZColor& ZControl::GetColor(ZColor& out, int32_t index) const {
  ZStyle* style = GetStyle();
  uint8_t state = 0;
  GetDrawState(state);
  // Without a style the result is a default ZColor, so out is overwritten in either case.
  out = style ? style->GetWindowStyle(window)->GetColor(index, const_cast<ZControl*>(this), state) : ZColor();
  return out;
}

ZColor& ZControl::GetColorize(ZColor& out) const {
  out = colorize;
  // Types above 6 use the high switch, the others the low one. Switched off, the color keeps its
  // red, green and blue and loses only its alpha.
  if (!ColorizeSwitch(controlType > 6)) out.alpha = 0;
  return out;
}

// Starts at the parent, so the control's own type does not count. The nearest ancestor of a listed
// type decides, and 2 is the answer if there is none.
int32_t ZControl::GetBackgroundType() const {
  for (const ZControl* c = parent; c; c = c->parent) {
    switch (c->controlType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 17:
    case 23: return c->controlType;
    default: break;
    }
  }
  return 2;
}

// Hover and pressed count only for controls that show them. An enabled control under the mouse
// that shows hover gives 0x01 | 0x04 = 0x05, and focus makes it 0x07.
void ZControl::GetDrawState(uint8_t& state) const {
  state = 0;
  if (IsReallyEnabled()) state |= 0x01;
  if (HasFlag(kFlagMouseOver) && HasFlag(kFlagShowsHover)) state |= 0x04;
  if (HasFocus()) state |= 0x02;
  if (HasFlag(kFlagLeftPressed) && HasFlag(kFlagShowsPressed)) state |= 0x08;
}

bool ZControl::PaintBackground(ZControlDrawer& drawer) {
  ZStyle* style = GetStyle();
  if (!style) return true;
  return style->GetWindowStyle(window)->PaintBackground(this, drawer);
}

void ZControl::SetStyleFrom(ZControl* other) {
  if (!other || !other->window || !window) return;
  if (other->window->ownStyle == window->ownStyle) return;
  // Comes before ownStyle changes, while GetStyle still returns the old style.
  DetachStyle();
  window->ownStyle = other->window->ownStyle;
  if (ZStyle* style = GetStyle()) style->GetWindowStyle(window);
  if (HasFlag(kFlagAutomaticSize)) size = ZPoint();
  InvalidateSize();
}

// A control that is not attached ends the walk, so its children are not visited.
void ZControl::DetachStyle() {
  if (!HasFlag(kFlagAttachedToStyle)) return;
  DetachFromStyle();
  for (ZControl* child : children) child->DetachStyle();
}

void ZControl::PrepareForStyleChange() {
  LeaveHover();
  focusControl = nullptr;
  focusPath = nullptr;
  if (ZWindowSystem* service = Service()) service->MouseStateCleared(this);
  DetachStyle();
  // Client controls of automatic size measure again.
  ZInlineArray<ZControl*, 16> stack;
  // An explicit stack instead of recursion. The order of visits does not matter, because each
  // control resets only its own size.
  stack.Append(this);
  while (!stack.IsEmpty()) {
    ZControl* c = stack[stack.Count() - 1];
    stack.RemoveAt(stack.Count() - 1);
    if (c->HasFlag(kFlagIsClientControl) && c->HasFlag(kFlagAutomaticSize)) c->size = ZPoint();
    for (ZControl* child : c->children) stack.Append(child);
  }
  SetFlag(kFlagMinimalSizeValid, false);
}

void ZControl::InvalidateSize() {
  if (HasFlag(kFlagAutomaticSize)) size = ZPoint();
  if (!window || !window->HasFlag(kFlagLayoutReady)) {
    // Without a ready layout RefreshAfterChange would return at once, so the size is measured here
    // directly.
    ComputeMinimalSize();
    return;
  }
  SetFlag(kFlagMinimalSizeValid, false);
  RefreshAfterChange();
}

// Moves the client flag from the old control to the new one; the old control is not deleted. Null
// leaves the control without a client.
ZControl* ZControl::SetClientControl(ZControl* child) {
  if (child == clientControl) return child;
  if (clientControl) clientControl->SetFlag(kFlagIsClientControl, false);
  clientControl = child;
  if (child) child->SetFlag(kFlagIsClientControl, true);
  return child;
}

bool ZControl::UsesCollapseButton() const { return HasFlag(kFlagCollapsable) && (captionButtons & 0x10) != 0; }

// The event's run keeps subscribers' exceptions inside (reported, never passed on).
void ZControl::ExecuteOnChange() { changeEvent.ExecuteImmediatelyUntilFailure({nullptr, this, 0}, "ExecuteOnChange"); }

// Returns before the subscribers have run, unlike ExecuteOnChange.
void ZControl::PostOnChange() { changeEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0}); }

void ZControl::OnHidden() { hiddenEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0}); }

ZParameter* ZControl::GetAttachedParameter(const ZControl* control) {
  if (!control) return nullptr;
  for (int32_t n = 0; n < 16; ++n) {
    // Searches the slots from 2 to 15 and then 0 and 1, so with two tagged entries slot 2 wins
    // over slot 0.
    const auto& entry = control->attachedData.At((n + 2) & 15);
    if (entry.key == kParameterTag) return static_cast<ZParameter*>(entry.value);
  }
  return nullptr;
}
