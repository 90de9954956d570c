// A toolkit window's own frame: moving it by its body, sizing it by its border, and the
// commands of its caption-bar buttons.
#include "library/gui/controls/ZControl.h"

#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

bool LiveMoveAndSize(ZWindowSystem* service) {
  uint32_t capabilities = 0;
  return (service->GetCapabilities(capabilities) & ZWindowSystem::kLiveMoveAndSize) != 0;
}

} // namespace

// Tries the border before the body, so a window that also moves by its body can still be sized. A
// result of 1 means the press is used up, even when BeginMove refuses because the window is
// maximized; 0 leaves it to other handling.
int32_t ZControl::ProcessWindowEvent(ZInputEvent& event) {
  if (event.kind != ZInputEventKind::MouseLeftDown || !IsWindow()) return 0;
  // 1.
  if (!IsCollapsed() && IsResizable(false)) {
    if (uint8_t edges = HitTestResizeBorder(ZPoint(event.x, event.y))) {
      BeginResize(event.x, event.y, edges);
      return 1;
    }
  }
  // 2. Byte 9 0x80: the body moves the window only inside the style's caption area.
  if (HasFlag(kFlagMovableByBody) && !HasFlag(kFlagEmbedded)) {
    // With this flag set, only a point the style counts as caption starts a move, and having no
    // style means no move. With it clear, a press anywhere outside the resize border does.
    if (HasFlag(kFlagLeftPressHandled)) {
      ZStyle* style = GetStyle();
      if (!style || !style->IsCaptionArea(this, ZPoint(event.x, event.y))) return 0;
    }
    ReleaseCaptureUp();
    BeginMove(event.x, event.y);
    return 1;
  }
  return 0;
}

// Stores the grab point and takes the mouse. When the service places windows natively it returns
// true before setting a flag or capture, so ContinueMoveResize has no move of its own to carry on.
bool ZControl::BeginMove(int32_t x, int32_t y) {
  ZWindowSystem* service = Service();
  if (HasNativeWindow() && service) {
    if (service->IsMaximized(this)) return false;
    ZRect r = service->GetWindowRect(this);
    if (!r.IsEmpty()) pos = ZPoint(r.left, r.top);
    if (service->IsPlacementNative(this)) return true;
  }
  // These slots serve two purposes: in a move the first two hold the grab point, in a resize all
  // four hold x, y, width and height.
  resizeRect[0] = x;
  resizeRect[1] = y;
  SetFlag(kFlagBeingMoved, true);
  SetFlag(kFlagMovingOrResizing, true);
  CaptureMouse();
  if (HasNativeWindow() && service) service->SetCapture(this, true);
  return true;
}

bool ZControl::ContinueMoveResize(int32_t x, int32_t y) {
  ZWindowSystem* service = Service();
  if (HasFlag(kFlagBeingMoved)) {
    if (HasNativeWindow() && service) {
      // Works from the screen cursor, not from x and y, which are relative to a window that is
      // itself moving. Grabbed at (150, 100) with the cursor at (650, 400), the window goes to
      // (500, 300).
      ZPoint screen = service->GetCursorPos();
      ZPoint to(screen.x - resizeRect[0], screen.y - resizeRect[1]);
      service->SetPosition(this, to);
      pos = to;
    }
    return true;
  }
  if (resizeEdges == 0) return false;
  int32_t r[4];
  ResizeRectAt(x, y, r);
  if (service && !LiveMoveAndSize(service)) {
    // Outline mode: the previous outline goes, the new one is drawn.
    int32_t w = resizeRect[2], h = resizeRect[3];
    // resizeRect holds the unconstrained rectangle, so it is constrained again to give exactly the
    // outline drawn last time; a different size would leave the old one on screen.
    ConstrainWindowSize(w, h);
    service->DrawDragFrame(resizeRect[0], resizeRect[1], w, h);
    for (int i = 0; i < 4; ++i) resizeRect[i] = r[i];
    w = r[2];
    h = r[3];
    ConstrainWindowSize(w, h);
    service->DrawDragFrame(r[0], r[1], w, h);
    return true;
  }
  int32_t w = r[2], h = r[3];
  ConstrainWindowSize(w, h);
  if (HasFlag(kFlagEmbedded)) {
    SetSize(w, h);
  } else {
    // The position must be set before the sync, which reads pos and size together. An embedded
    // window changes only its size.
    pos = ZPoint(r[0], r[1]);
    SetSize(w, h);
    SyncNativeWindowRect();
  }
  for (int i = 0; i < 4; ++i) resizeRect[i] = r[i];
  return true;
}

// Finishes a move, a resize or neither, and returns false when no drag was running. A move needs
// no last step, as ContinueMoveResize has already placed the window.
bool ZControl::EndMoveResize(int32_t x, int32_t y) {
  ZWindowSystem* service = Service();
  bool handled = false;
  // 1.
  if (HasFlag(kFlagBeingMoved)) {
    SetFlag(kFlagBeingMoved, false);
    SetFlag(kFlagMovingOrResizing, false);
    ReleaseCaptureUp();
    if (HasNativeWindow() && service) service->SetCapture(this, false);
    handled = true;
  }
  // 2.
  if (resizeEdges == 0) return handled;
  // 3.
  int32_t r[4];
  // The final size comes from the release point, not from the last move event, which may lie
  // elsewhere.
  ResizeRectAt(x, y, r);
  if (service && !LiveMoveAndSize(service)) {
    int32_t w = resizeRect[2], h = resizeRect[3];
    ConstrainWindowSize(w, h);
    service->DrawDragFrame(resizeRect[0], resizeRect[1], w, h);
  }
  int32_t w = r[2], h = r[3];
  ConstrainWindowSize(w, h);
  if (HasFlag(kFlagEmbedded)) {
    SetSize(w, h);
  } else {
    pos = ZPoint(r[0], r[1]);
    SetSize(w, h);
    SyncNativeWindowRect();
  }
  InvalidateAll();
  if (HasNativeWindow() && service && IsNativeWindowShown()) service->UpdateNow(this);
  resizeEdges = 0;
  SetFlag(kFlagMovingOrResizing, false);
  ReleaseCaptureUp();
  if (HasNativeWindow() && service) service->SetCapture(this, false);
  return true;
}

// The caption commands leave windows without a native one to the service, which finds
// nothing to act on for them.
bool ZControl::IsMaximized() const {
  ZWindowSystem* service = Service();
  return service && service->IsMaximized(const_cast<ZControl*>(this));
}

void ZControl::ToggleMaximize() {
  if (IsMaximized())
    Restore();
  else
    Maximize();
}

void ZControl::Maximize() {
  ZWindowSystem* service = Service();
  if (!service || !IsResizable(false)) return;
  ReleaseCaptureUp();
  if (!service->IsMaximized(this)) service->Maximize(this);
  // Drops a drag in progress, so that a later mouse move does not pull the maximized window about.
  resizeEdges = 0;
  SetFlag(kFlagBeingMoved, false);
}

void ZControl::Restore() {
  ZWindowSystem* service = Service();
  if (!service || !IsResizable(false)) return;
  ReleaseCaptureUp();
  if (service->IsMaximized(this)) service->Restore(this);
  resizeEdges = 0;
  SetFlag(kFlagBeingMoved, false);
}

// Walks from this window up through its owners, ending with the first one not shown modally, which
// is included. The check is a separate pass so that an embedded owner far up stops the command
// before one window has been minimized.
void ZControl::MinimizeWithOwners() {
  ZWindowSystem* service = Service();
  if (!service) return;
  // Nothing when any window of the modal owner chain sits in a host's window.
  for (ZControl* c = this; c; c = c->owner) {
    if (c->HasFlag(kFlagEmbedded)) return;
    if (!c->HasFlag(kFlagShownModally)) break;
  }
  for (ZControl* c = this; c; c = c->owner) {
    c->ReleaseCaptureUp();
    service->Minimize(c);
    c->resizeEdges = 0;
    c->SetFlag(kFlagBeingMoved, false);
    if (!c->HasFlag(kFlagShownModally)) break;
  }
}

void ZControl::CloseFromCaption() {
  if (Close()) CloseWindow();
}

// Explicit and without a shared value, so SetCollapsed writes through the current pointer and
// controls sharing that value follow.
void ZControl::ToggleCollapsed() { SetCollapsed(IsCollapsed() ? 0 : 1, nullptr, true); }
