/*
 * Decides which control gets the focus, the hover, the mouse capture, the cursor and dropped data.
 * The window holds the focused control, and three chains of child pointers lead down from it:
 * focusPath, hoverChild and captureChild. Points are mostly in window coordinates, and a control's
 * windowPos is subtracted to reach its own. Mouse movement goes through TrackMouseHover, which
 * leaves hover alone while a capture is held. A drag is on as long as the GUI object's dragSource
 * is set, and it overrides the normal choice of cursor.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/string/ZStringArray.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"

namespace K = ZInputEventKind;

namespace {

// Null before the GUI exists or when it has no window system, so callers test the result.
ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// The check that must pass before code here uses Service() without a test of its own.
bool HasService(const ZControl* c) { return c && c->window && c->window->HasNativeWindow() && Service(); }

} // namespace

// --- Enabling ---

bool ZControl::IsReallyEnabled() const {
  // Climbs to the root. Each control on the way must have its own enabled bit, and each step to a
  // parent needs one of the three linking bits; without any of them the answer is false whatever
  // the parent's state.
  for (const ZControl* c = this; c; c = c->parent) {
    if (!c->HasFlag(kFlagEnabled)) return false;
    if (!c->parent) return true;
    if (!(c->HasFlag(kFlagCaptionBarElement) || c->parent->HasFlag(kFlagChildrenFollowEnabled) ||
          c->HasFlag(kFlagFollowsParentEnabled)))
      return false;
  }
  return true;
}

void ZControl::SetEnabled(bool enabled) {
  if (HasFlag(kFlagEnabled) == enabled) return;
  SetFlag(kFlagEnabled, enabled);
  Invalidate();
  if (attachedLabel) attachedLabel->SetEnabled(enabled);
  // The bit is already cleared here, so descendants that come up in the focus order are refused as
  // well: their IsReallyEnabled climbs through this control. If nobody on the way accepts, the
  // focus stays where it is.
  if (!enabled && window && window->focusControl && IsOnFocusPath()) {
    for (ZControl* c = focusNext; c && c != this; c = c->focusNext) {
      if (c->CanTakeFocus()) {
        c->SetFocus();
        return;
      }
    }
  }
}

// --- Focus ---

bool ZControl::CanTakeFocus() const {
  if (!HasFlag(kFlagTabStop) || !HasFlag(kFlagEnabled) || !IsReallyEnabled() || !HasFlag(kFlagHitTestable))
    return false;
  // A control that is not shown is refused only if its window is already visible.
  if (IsShown()) return true;
  // Focus may be placed before a window is shown.
  if (!window || !window->HasNativeWindow()) return true;
  ZWindowSystem* service = Service();
  return !service || !service->IsVisible(window);
}

void ZControl::DispatchFocusEvent(ZControl* target, int32_t kind) {
  ZInputEvent e;
  e.control = target;
  e.kind = kind;
  target->DispatchEvent(e);
}

// Returns 1 only if the focus moved. A window is activated first, even if it then turns out to
// have the focus or cannot take it.
int32_t ZControl::SetFocus() {
  if (IsWindow()) ActivateWindow();
  if (!window || window->focusControl == this || !CanTakeFocus()) return 0;
  ZControl* previous = window->focusControl;
  window->focusControl = this;
  // The path ends here and each ancestor points to the child that leads to the focus. For an edit
  // in a panel in a window: window to panel, panel to edit, edit to null.
  focusPath = nullptr;
  for (ZControl* c = this; c->parent; c = c->parent) c->parent->focusPath = c;
  // Both events go out after the pointers are set, so a handler already sees the new focusControl;
  // the old control hears first.
  if (previous) DispatchFocusEvent(previous, K::FocusLost);
  DispatchFocusEvent(this, K::FocusGained);
  return 1;
}

void ZControl::FocusNext() {
  // Ends at the end of the list or after a full circle. If no other control accepts, the focus is
  // offered to this one.
  for (ZControl* c = focusNext; c; c = c->focusNext) {
    if (c == this) break;
    if (c->CanTakeFocus()) {
      c->SetFocus();
      return;
    }
  }
  SetFocus();
}

void ZControl::FocusPrevious() {
  for (ZControl* c = focusPrev; c; c = c->focusPrev) {
    if (c == this) break;
    if (c->CanTakeFocus()) {
      c->SetFocus();
      return;
    }
  }
  SetFocus();
}

// --- Hit tests ---

ZControl* ZControl::FindChildAt(ZPoint point, bool interactiveOnly) const {
  // The first match wins, so a child earlier in the list covers later ones. The point is in window
  // coordinates and visibleRect in the child's: for a child at (30, 20), the point (35, 28) is
  // tested as (5, 8).
  for (ZControl* child : children) {
    if (!child->HasFlag(kFlagVisible) || child->HasFlag(kFlagMouseTransparent)) continue;
    if (!child->visibleRect.Contains(point.x - child->windowPos.x, point.y - child->windowPos.y)) continue;
    // A disabled child does not block the point; the search goes on to the children after it.
    if (interactiveOnly &&
        (!child->HasFlag(kFlagEnabled) || !child->IsReallyEnabled() || !child->HasFlag(kFlagHitTestable)))
      continue;
    return child;
  }
  return nullptr;
}

// Gives this control itself when no child matches, so the result is never null. Whether the point
// lies in this control is not tested.
ZControl* ZControl::FindDeepestChildAt(ZPoint point, bool interactiveOnly) {
  ZControl* c = this;
  while (ZControl* next = c->FindChildAt(point, interactiveOnly)) c = next;
  return c;
}

// --- Capture and hover ---

void ZControl::CaptureMouse() {
  // This control is the end of the capture chain; the loop makes each ancestor point to the child
  // on the way to it.
  captureChild = nullptr;
  ZControl* top = this;
  for (ZControl* c = this; c->parent; c = c->parent) {
    ZControl* p = c->parent;
    p->captureChild = c;
    // Hover is made to follow the capture chain, so a sibling that was hovered must leave first.
    // The new child is only linked, without a MouseEnter event.
    if (p->hoverChild != c) {
      if (p->hoverChild) p->hoverChild->LeaveHover();
      p->hoverChild = c;
    }
    top = p;
  }
  // The window system knows native windows only, so the topmost ancestor captures for the whole
  // chain.
  if (top->HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->SetCapture(top, true);
}

// Serves entering as well as leaving. The position is in window coordinates and is filled in only
// when a window system can be asked.
void ZControl::DeliverLeaveEvent(int32_t kind) {
  ZInputEvent e;
  e.control = window;
  e.kind = kind;
  if (HasService(this)) {
    ZPoint p = Service()->GetCursorPosInWindow(window);
    e.x = p.x;
    e.y = p.y;
    e.keyState = Service()->GetMouseKeyState();
  }
  SendEvent(e, false);
}

void ZControl::EnterHover() {
  // Set before the event, so a handler of MouseEnter finds the control marked as hovered.
  SetFlag(kFlagMouseOver, true);
  if (parent) parent->hoverChild = this;
  DeliverLeaveEvent(K::MouseEnter);
  if (IsWindow() && HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->TrackMouseLeave(this, true);
}

void ZControl::LeaveHover() {
  if (IsWindow() && HasNativeWindow())
    if (ZWindowSystem* service = Service()) service->TrackMouseLeave(this, false);
  if (hoverChild) {
    ZControl* child = hoverChild;
    // Unlinked before the call, so the child finds nothing to clear in its parent. The recursion
    // makes the innermost control send MouseLeave first.
    hoverChild = nullptr;
    child->LeaveHover();
  }
  SetFlag(kFlagMouseOver, false);
  captureChild = nullptr;
  // The parent may already point to another child, and that link must stay.
  if (parent && parent->hoverChild == this) parent->hoverChild = nullptr;
  DeliverLeaveEvent(K::MouseLeave);
}

void ZControl::LeaveHoverAndFocus() {
  ZControl* child = hoverChild;
  LeaveHover();
  if (child) child->LeaveHover();
  // Cleared directly, so no FocusLost event is sent.
  focusControl = nullptr;
  focusPath = nullptr;
}

// Runs down the capture chain first, so the innermost control hears first. The remaining hover
// chain is then unlinked without events.
void ZControl::CaptureLost() {
  if (captureChild) captureChild->CaptureLost();
  SetFlag(kFlagMouseOver, false);
  captureChild = nullptr;
  for (ZControl* c = hoverChild; c;) {
    // Read before hoverChild is cleared, or the walk would end after one control.
    ZControl* next = c->hoverChild;
    c->SetFlag(kFlagMouseOver, false);
    c->hoverChild = nullptr;
    c = next;
  }
  hoverChild = nullptr;
  DeliverLeaveEvent(K::MouseLeave);
  // Hover is picked up again at the present pointer position, which needs captureChild cleared
  // above. In the inner calls the parent still points here, so TrackMouseHover returns at once and
  // only the outermost control resumes.
  TrackMouseHover(GetMousePosition(), nullptr);
}

void ZControl::TrackMouseHover(ZPoint point, ZControl* target) {
  if (captureChild || HasFlag(kFlagMovingOrResizing) || (parent && parent->captureChild == this)) return;
  if (!target) target = FindChildAt(point, true);
  if (hoverChild != target) {
    if (hoverChild) hoverChild->LeaveHover();
    hoverChild = target;
  }
  // Without a window system, leaving is taken to be reported. With reports, any movement seen here
  // means the pointer is inside, so only entering is handled; otherwise both are found by
  // comparing the point with visibleRect.
  uint32_t capabilities = ZWindowSystem::kReportsMouseLeave;
  if (ZWindowSystem* service = Service()) service->GetCapabilities(capabilities);
  bool over = HasFlag(kFlagMouseOver);
  if (capabilities & ZWindowSystem::kReportsMouseLeave) {
    if (!over) EnterHover();
  } else {
    bool inside = visibleRect.Contains(point.x - windowPos.x, point.y - windowPos.y);
    if (inside && !over)
      EnterHover();
    else if (!inside && over)
      LeaveHover();
  }
}

// --- Pointer ---

uint8_t ZControl::GetMouseKeyState() const { return HasService(this) ? Service()->GetMouseKeyState() : 0; }

ZPoint ZControl::GetMousePosition() const {
  return HasService(this) ? Service()->GetCursorPosInWindow(window) : ZPoint();
}

ZPoint ZControl::GetMouseScreenPosition() const { return HasService(this) ? Service()->GetCursorPos() : ZPoint(); }

ZPoint ZControl::GetMousePositionInControl() const {
  if (!HasService(this)) return ZPoint();
  ZPoint p = Service()->GetCursorPosInWindow(window);
  return ZPoint(p.x - windowPos.x, p.y - windowPos.y);
}

// Takes control coordinates and returns where the pointer is to be taken to be: (x, y) only if the
// window system moved it, else the fallback. In tablet mode it is never moved.
ZPoint ZControl::SetMousePosition(int32_t x, int32_t y, ZPoint fallback, bool doNotMove) {
  if (doNotMove || ZGlobalGUISettings::Get().tabletMode.load() || !HasService(this)) return fallback;
  if (Service()->SetCursorPosition(window, x + windowPos.x, y + windowPos.y)) return ZPoint(x, y);
  return fallback;
}

bool ZControl::IsInputAllowed() const {
  const ZControl* w = window ? window : this;
  // A current modal window of the module decides alone; owners and dialogs are not looked at.
  if (w->module && w->module->currentModalWindow) return w->module->currentModalWindow == w;
  const ZControl* root = w;
  for (const ZControl* c = w; c; c = c->owner) {
    root = c;
    if (c->HasFlag(kFlagShownModally)) break;
  }
  // From the root found above, the chain of owned dialogs is followed to its end, and only that
  // last dialog gets input. If a main window owns A and A owns B, B is allowed while A and the
  // main window are refused.
  const ZControl* innermost = nullptr;
  for (const ZControl* d = root->FindOwnedDialog(); d; d = d->FindOwnedDialog()) innermost = d;
  return !innermost || innermost == w;
}

// --- Cursor choice ---

bool ZControl::IsResizable(bool both) const {
  if (IsCollapsed()) return false;
  bool x = HasFlag(kFlagResizableX), y = HasFlag(kFlagResizableY);
  return both ? (x && y) : (x || y);
}

// Returns the edges under a point as bits: 1 left, 2 right, 4 top, 8 bottom, added for corners.
uint8_t ZControl::HitTestResizeBorder(ZPoint point) {
  if (IsCollapsed() || !IsResizable(false)) return 0;
  if (HasNativeWindow())
    if (ZWindowSystem* service = Service())
      if (service->IsMaximized(this)) return 0;
  int32_t w = size.x, h = size.y;
  int32_t dx = std::min(point.x, w - point.x), dy = std::min(point.y, h - point.y);
  ZStyle* style = GetStyle();
  int32_t b = style ? style->ScaleX(GetResizeBorderWidth()) : GetResizeBorderWidth();
  // The full width b counts only near a corner; elsewhere a quarter of it does. With b = 8 in a
  // 200 by 100 window, both edges resizable, (3, 5) gives left and top, 5, while (3, 50) has a
  // border of 2 and gives 0.
  int32_t border = (dx > b || dy > b) ? b / 4 : b;
  uint8_t edges = 0;
  bool embedded = HasFlag(kFlagEmbedded);
  if (HasFlag(kFlagResizableX)) {
    if (point.x > w - border)
      edges |= 2;
    else if (point.x < border && !embedded)
      edges |= 1;
  }
  if (HasFlag(kFlagResizableY)) {
    if (point.y > h - border)
      edges |= 8;
    else if (point.y < border && !embedded)
      edges |= 4;
  }
  // An interactive child at the point takes precedence over the border.
  if (edges && FindChildAt(point, true)) return 0;
  return edges;
}

int32_t ZControl::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (IsWindow()) {
    uint8_t edges = HitTestResizeBorder(ZPoint(x, y));
    // 3 covers left and right, 12 top and bottom. Edges 5, left and top, therefore give cursor 10.
    bool horizontal = edges & 3, vertical = edges & 12;
    if (horizontal && vertical) return 10;
    if (horizontal) return 12;
    if (vertical) return 11;
    return 0;
  }
  if (HasFlag(kFlagClickable)) return 4;
  // A passive container has no cursor of its own. The parent is asked about the same spot,
  // converted through window coordinates.
  if (HasFlag(kFlagPassiveContainer) && parent)
    return parent->GetCursorAt(x + windowPos.x - parent->windowPos.x, y + windowPos.y - parent->windowPos.y, cursor);
  return 0;
}

ZControl* ZControl::FindSiblingAt(ZPoint point, bool interactiveOnly) const {
  if (!parent) return nullptr;
  // Only siblings after this one in the list count: those that FindChildAt would reach had it
  // passed this control over.
  bool after = false;
  for (ZControl* sibling : parent->children) {
    if (sibling == this) {
      after = true;
      continue;
    }
    if (!after) continue;
    if (!sibling->HasFlag(kFlagVisible) || sibling->HasFlag(kFlagMouseTransparent)) continue;
    if (interactiveOnly &&
        (!sibling->HasFlag(kFlagEnabled) || !sibling->IsReallyEnabled() || !sibling->HasFlag(kFlagHitTestable)))
      continue;
    if (sibling->visibleRect.Contains(point.x - sibling->windowPos.x, point.y - sibling->windowPos.y)) return sibling;
  }
  return nullptr;
}

void ZControl::ApplyCursorAt(ZPoint point) {
  if (!window || !window->HasNativeWindow()) return;
  ZWindowSystem* service = Service();
  ZWindows* gui = ZWindows::Get();
  if (!service || !gui) return;
  int32_t id = 0;
  ZStyleCursor* object = nullptr;
  // A running drag comes first, then a forced cursor, then the controls' own choice. If none
  // applies, id 0 stays.
  if (gui->dragSource) {
    ZString data = gui->dragData;
    id = DragOver(gui->dragSource, data, point) ? 14 : 15;
  } else if (gui->GetForcedCursor() != -1) {
    id = gui->GetForcedCursor();
  } else if (window->HasFlag(kFlagActivated) ||
             (!ZGlobalGUISettings::Get().enablePluginKeyboardInput.load() && window->HasFlag(kFlagCreatedEmbedded))) {
    ZControl* asked = this;
    ZPoint windowPoint(point.x + windowPos.x, point.y + windowPos.y);
    for (;;) {
      // An id of -1 without a cursor object passes the question to the sibling behind at the same
      // window point; -1 with an object means that the object itself is the cursor. When no
      // sibling is left, id 0 is used.
      id = asked->GetCursorAt(windowPoint.x - asked->windowPos.x, windowPoint.y - asked->windowPos.y, object);
      if (id != -1) break;
      if (object) {
        id = 0;
        break;
      }
      asked = asked->FindSiblingAt(windowPoint, true);
      if (!asked) {
        id = 0;
        break;
      }
    }
  }
  // The style is asked only if no control supplied an object.
  if (!object)
    if (ZStyle* style = GetStyle()) {
      uint8_t state = 0;
      GetDrawState(state);
      object = style->GetWindowStyle(window)->GetCursor(id, this, state);
    }
  service->SetCursor(window, object, id);
}

void ZControl::UpdateCursor() {
  ZControl* w = window ? window : this;
  ZPoint p = w->GetMousePosition();
  if (w->visibleRect.Contains(p.x, p.y)) {
    ZControl* c = w->FindDeepestChildAt(p, true);
    c->ApplyCursorAt(ZPoint(p.x - c->windowPos.x, p.y - c->windowPos.y));
    return;
  }
  ZWindowSystem* service = Service();
  if (!service || !w->HasNativeWindow()) return;
  // While the window is being resized the pointer may run ahead of it, so the cursor of the
  // dragged edges is kept outside its area too.
  if (w->resizeEdges) {
    bool horizontal = w->resizeEdges & 3, vertical = w->resizeEdges & 12;
    int32_t id = horizontal && vertical ? 10 : horizontal ? 12 : 11;
    ZStyleCursor* object = nullptr;
    if (ZStyle* style = w->GetStyle()) {
      uint8_t state = 0;
      w->GetDrawState(state);
      object = style->GetWindowStyle(w)->GetCursor(id, w, state);
    }
    service->SetCursor(w, object, id);
  } else {
    service->CursorUpdated(w);
  }
}



// --- Drag and drop ---

void ZControl::StartDragDrop(const ZString& data) {
  ZGuardReportVoid("ZControl::StartDragDrop", [&] {
    ZWindows* gui = ZWindows::Get();
    if (!gui) return;
    // The data is stored before the source, because a set dragSource is what marks the drag as
    // running.
    gui->dragData = data;
    gui->dragSource = this;
    ReleaseCaptureUp();
  });
}

void ZControl::FinishDragDrop(ZInputEvent& event) {
  ZGuardReportVoid("ZControl::FinishDragDrop", [&] {
    ZWindows* gui = ZWindows::Get();
    ZControl* source = gui ? gui->dragSource : nullptr;
    // Cleared before any handler runs, so a cursor update during Drop no longer treats the drag as
    // running.
    if (gui) gui->dragSource = nullptr;
    if (source) {
      ZPoint p(event.x - windowPos.x, event.y - windowPos.y);
      ZString data = gui->dragData;
      // This control is the target and may pass the drop up to its ancestors. The source learns
      // the outcome afterwards, with the point in the target's coordinates.
      bool accepted = Drop(source, data, p);
      source->DragFinished(this, data, p, accepted);
      source->SetFlag(kFlagLeftPressed, false);
      source->ReleaseCaptureUp();
      source->Invalidate();
    }
  });
  // Outside the test for a source, so this control is released even when no drag was running.
  SetFlag(kFlagLeftPressed, false);
  ReleaseCaptureUp();
}

// The default passes the question up, so an override in any ancestor can accept for its
// descendants; at the root the answer is no.
bool ZControl::DragOver(ZControl* source, const ZString& data, ZPoint point) {
  return parent ? parent->DragOver(source, data, point) : false;
}

bool ZControl::Drop(ZControl* source, const ZString& data, ZPoint point) {
  return parent ? parent->Drop(source, data, point) : false;
}

bool ZControl::AcceptFiles(const ZStringArray& paths) { return parent ? parent->AcceptFiles(paths) : false; }

int32_t ZControl::DropFiles(const ZStringArray& paths) {
  ZControl* w = window ? window : this;
  if (!w->IsInputAllowed()) return 0;
  ZPoint p = w->GetMousePosition();
  ZControl* c = w->FindDeepestChildAt(p, true);
  // The nearest control with the flag, starting with the innermost one, gets the files. Its answer
  // is final, and the loop does not try further ancestors after a refusal.
  for (; c; c = c->parent)
    if (c->HasFlag(kFlagAcceptsFiles)) return c->AcceptFiles(paths) ? 1 : 0;
  return 0;
}

void ZControl::ShowHelp(ZControl* target) {
  // Finds the window of this control, since help is shown by the window's module; without a window
  // or module nothing happens.
  ZControl* w = this;
  while (w && !w->IsWindow()) w = w->window;
  if (w && w->module) w->module->ShowHelp(target);
}
