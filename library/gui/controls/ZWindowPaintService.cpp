/*
 * Collects dirty rectangles per control, passes them on to the window in window coordinates, and
 * paints controls through the window's drawer.
 */
#include "library/gui/controls/ZWindowPaintService.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>

namespace {

bool Contains(const ZRect& outer, const ZRect& inner) {
  return !outer.IsEmpty() && !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top &&
         inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Grows to the bounding box: (0,0,10,10) and (20,20,30,30) give (0,0,30,30), which includes area
// nobody requested.
void Grow(ZRect& dirty, const ZRect& r) {
  if (dirty.IsEmpty()) {
    dirty = r;
  } else if (!r.IsEmpty()) {
    dirty = ZRect(std::min(dirty.left, r.left), std::min(dirty.top, r.top), std::max(dirty.right, r.right),
                  std::max(dirty.bottom, r.bottom));
  }
}

ZDrawer* WindowDrawer(ZControl* control) {
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  return service && control->window ? service->GetDrawer(control->window) : nullptr;
}

} // namespace

bool ZWindowPaintService::AddDirtyRect(ZControl* control, const ZRect& r) {
  if (!control) return false;
  // An area already pending stops here, before the window is touched; false means nothing new was
  // recorded.
  if (Contains(control->pendingDirty, r)) return false;
  Grow(control->pendingDirty, r);
  control->pendingDirtyFlag = 1;
  ZControl* window = control->window;
  if (propagate && window) {
    // With windowPos (50,20), a control rectangle (0,0,10,10) becomes (50,20,60,30).
    ZRect moved(r.left + control->windowPos.x, r.top + control->windowPos.y, r.right + control->windowPos.x,
                r.bottom + control->windowPos.y);
    ZRect clipped = moved.Intersected(window->visibleRect);
    // An unset flag starts a new round, so old rectangles are dropped; this check must come before
    // the flag is set below.
    if (!window->pendingDirtyFlag) windowDirty.Clear();
    windowDirty.Add(clipped);
    if (!Contains(window->pendingDirty, clipped)) {
      Grow(window->pendingDirty, clipped);
      window->pendingDirtyFlag = 1;
    }
  }
  return true;
}

void ZWindowPaintService::PaintControl(ZControl* control, const ZRect& r) {
  if (!control) return;
  PaintControlWith(control, r, WindowDrawer(control));
}

void ZWindowPaintService::PaintControlWith(ZControl* control, const ZRect& r, ZDrawer* inner) {
  if (!control || control->controlType == 0 || !inner) return;
  ZControlDrawer drawer(inner, control);
  drawer.SetOrigin(control->windowPos, control->GetWidth(), control->GetHeight());
  // The clip goes to the inner drawer in window coordinates, so r is shifted by the control's
  // position.
  inner->SetClipRect(ZRect(r.left + control->windowPos.x, r.top + control->windowPos.y,
                           r.right + control->windowPos.x, r.bottom + control->windowPos.y));
  // A collapsed control still paints its background; a false result from PaintBackground also
  // skips Paint.
  if (control->PaintBackground(drawer) && !control->IsCollapsed()) control->Paint(drawer);
}

// The caller owns the result and hands it to DeleteDrawer; a null control gets a wrapper without
// an inner drawer.
ZControlDrawer* ZWindowPaintService::CreateDrawer(ZControl* control) {
  return new ZControlDrawer(control ? WindowDrawer(control) : nullptr, control);
}

void ZWindowPaintService::DeleteDrawer(ZControlDrawer* drawer) { delete drawer; }
