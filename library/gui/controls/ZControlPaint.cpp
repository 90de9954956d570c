/*
 * Collects the changed areas of a window's controls and later paints just those. InvalidateRect
 * gives the area to the window's paintDispatcher and records it in window pixels;
 * FlushInvalidation passes the recorded areas to the window system. When the paint comes,
 * PerformPaintDispatch turns pending areas into paint areas with PrepareDirtyAreas, and PaintTree
 * draws them, parents before children. The shared dirty state is guarded by one process-wide lock.
 * With kFlagFullRepaint set on the window, areas are ignored and visible controls are painted
 * whole.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// The pending dirty marks of a control and its descendants dropped.
void ClearPendingDirty(ZControl* control) {
  control->pendingDirtyFlag = 0;
  control->pendingDirty = ZRect();
  for (ZControl* child : control->children) ClearPendingDirty(child);
}

ZRect Union(const ZRect& a, const ZRect& b) {
  return ZRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

} // namespace

ZCriticalSection& ZControl::InvalidationLock() {
  // Process-wide, never destroyed: controls of static objects may still invalidate.
  static ZCriticalSection* lock = new ZCriticalSection;
  return *lock;
}

void ZControl::Invalidate() { InvalidateRect(visibleRect); }

// False means that nothing was recorded, and InvalidateRect then leaves the native area alone. The
// lock is released on return, so the caller takes it again for its own part.
bool ZControl::MergeDirtyRect(const ZRect& r) {
  if (r.IsEmpty() || !window || window->HasFlag(kFlagFullRepaint) || !window->paintDispatcher) return false;
  ZScopedLock hold(InvalidationLock());
  return window->paintDispatcher->AddDirtyRect(this, r);
}

// Goes to the dispatcher directly: unlike InvalidateRect it neither clips to visibleRect nor adds
// to the window's native area.
void ZControl::InvalidateAll() { MergeDirtyRect(ZRect(0, 0, GetWidth() - 1, GetHeight() - 1)); }

void ZControl::InvalidateRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!window || !window->HasNativeWindow() || !window->HasFlag(kFlagLayoutReady)) return;
  if (GetWidth() <= 0 || GetHeight() <= 0 || !IsReallyVisible()) return;
  if (window->HasFlag(kFlagFullRepaint)) {
    ZScopedLock hold(InvalidationLock());
    window->nativeDirtyFlag = 1;
    return;
  }
  ZRect r = ZRect(x1, y1, x2, y2).Intersected(visibleRect);
  if (!MergeDirtyRect(r)) return;
  ZScopedLock hold(InvalidationLock());
  // From here right and bottom are exclusive, hence the + 1; FlushInvalidation takes it off again.
  // A control at 20,10 with the dirty rectangle 0,0,9,4 gives 20,10,30,15, and the service gets
  // 20,10,29,14.
  ZRect native(r.left + windowPos.x, r.top + windowPos.y, r.right + windowPos.x + 1, r.bottom + windowPos.y + 1);
  ZRect& stored = window->nativeDirty;
  if (ZWindowPaintService* dispatcher = window->paintDispatcher) {
    // Without the flag no area is waiting, so whatever the list still holds is stale and must not
    // be flushed with the new one.
    if (!window->nativeDirtyFlag) dispatcher->nativeDirty.Clear();
    dispatcher->nativeDirty.Add(native);
  }
  if (!window->nativeDirtyFlag || stored.right < stored.left || stored.bottom < stored.top) {
    stored = native;
    window->nativeDirtyFlag = 1;
  } else if (native.right >= native.left && native.bottom >= native.top) {
    stored = Union(stored, native);
  }
}

void ZControl::FlushInvalidation() {
  ZWindowSystem* service = Service();
  ZRect area;
  ZDirtyRectList<ZRect> apart;
  bool whole;
  {
    // Takes the marks and resets them in one locked step, so an area added meanwhile sets the flag
    // again and waits for the next flush. The service is called after the lock is released.
    ZScopedLock hold(InvalidationLock());
    if (!nativeDirtyFlag) return;
    nativeDirtyFlag = 0;
    whole = HasFlag(kFlagFullRepaint);
    area = nativeDirty;
    if (paintDispatcher) {
      if (!whole) apart = paintDispatcher->nativeDirty;
      paintDispatcher->nativeDirty.Clear();
    }
    if (!whole) nativeDirty = ZRect();
  }
  if (!service) return;
  if (whole) {
    service->Invalidate(this, 0, 0, GetWidth() - 1, GetHeight() - 1);
  } else if (apart.IsEmpty()) {
    service->Invalidate(this, area.left, area.top, area.right - 1, area.bottom - 1);
  } else {
    // Each changed area on its own: the paint and the copy to the screen cover no more.
    for (const ZRect& r : apart) service->Invalidate(this, r.left, r.top, r.right - 1, r.bottom - 1);
  }
}

// The flush comes first: UpdateNow can only paint areas that the window system has already been
// told about.
void ZControl::UpdateWindowNow() {
  ZControl* w = window;
  if (!w || !w->HasNativeWindow() || !w->HasFlag(kFlagLayoutReady)) return;
  w->FlushInvalidation();
  if (ZWindowSystem* service = Service()) service->UpdateNow(w);
}

void ZControl::QueueInvalidateOnTick() {
  if (ZWindows* gui = ZWindows::Get()) gui->AddDeferredRepaint(this);
}

void ZControl::PerformPaintDispatch() {
  ZGuardReportVoid("ZControl::PerformPaintDispatch", [&] {
    if (HasFlag(kFlagFullRepaint)) {
      PaintTree();
      return;
    }
    ZDirtyRectList<ZRect> apart;
    {
      ZScopedLock hold(InvalidationLock());
      if (paintDispatcher) {
        // The separate rectangles are used only when the window itself is painted with a pending
        // mark; otherwise the list stays empty and the single pass below runs.
        if (window == this && paintDispatcher->propagate && pendingDirtyFlag) apart = paintDispatcher->windowDirty;
        paintDispatcher->windowDirty.Clear();
      }
      // Every control's own dirty area lies within the window's rectangles: one pass for
      // each paints it there, and nothing between them.
      if (apart.Count() >= 2) ClearPendingDirty(this);
    }
    // With fewer than two rectangles, one pass over the pending areas is enough. Otherwise each
    // rectangle gets its own pass, so two small changes in opposite corners do not repaint
    // everything between them.
    if (apart.Count() < 2) {
      PrepareDirtyAreas(nullptr);
      PaintTree();
      return;
    }
    for (const ZRect& r : apart) {
      const ZRect local(r.left - windowPos.x, r.top - windowPos.y, r.right - windowPos.x, r.bottom - windowPos.y);
      PrepareDirtyAreas(&local);
      PaintTree();
    }
  });
}

// Moves the pending area into the paint area, widened by the part the parent repaints, and hands
// each child its share in the child's own coordinates. For a 20 x 20 child at 10,10 and a dirty
// area 0,0,14,14 the overlap is 10,10,14,14, so the child gets 0,0,4,4. Each recursive call takes
// the lock while its caller still holds it, so the lock must allow re-entry by the same thread.
void ZControl::PrepareDirtyAreas(const ZRect* clip) {
  ZScopedLock hold(InvalidationLock());
  paintDirtyFlag = pendingDirtyFlag;
  paintDirty = pendingDirty;
  if (clip) {
    paintDirtyFlag = 1;
    if (paintDirty.IsEmpty())
      paintDirty = *clip;
    else if (!clip->IsEmpty())
      paintDirty = Union(paintDirty, *clip);
  }
  for (ZControl* child : children) {
    if (child->GetWidth() <= 0 || child->GetHeight() <= 0 || !child->IsReallyVisible()) {
      child->pendingDirtyFlag = 0;
      child->paintDirtyFlag = 0;
      child->pendingDirty = ZRect();
      continue;
    }
    // The child's place in this control's coordinates, as the geometry computed it.
    ZPoint at(child->windowPos.x - windowPos.x, child->windowPos.y - windowPos.y);
    ZRect childRect(at.x, at.y, at.x + child->GetWidth() - 1, at.y + child->GetHeight() - 1);
    ZRect overlap = childRect.Intersected(paintDirty);
    if (overlap.IsEmpty() || !paintDirtyFlag) {
      // The parent's area misses this child, but the child or its descendants may have pending
      // areas of their own, so the walk goes on without a clip.
      child->PrepareDirtyAreas(nullptr);
    } else {
      ZRect local(overlap.left - at.x, overlap.top - at.y, overlap.right - at.x, overlap.bottom - at.y);
      child->PrepareDirtyAreas(&local);
    }
  }
  pendingDirtyFlag = 0;
  pendingDirty = ZRect();
}

void ZControl::PaintTree() {
  if (GetWidth() <= 0 || GetHeight() <= 0 || !IsReallyVisible()) return;
  if (ZStyle* style = GetStyle()) style->GetWindowStyle(window)->PrepareForPaint(this);
  // Saves the mark before painting and restores it afterwards, so a change to kFlagPaintMark made
  // while this control paints does not last.
  SetFlag(kFlagPaintMarkCopy, HasFlag(kFlagPaintMark));
  ZWindowPaintService* dispatcher = window ? window->paintDispatcher : nullptr;
  if (dispatcher) {
    if (window->HasFlag(kFlagFullRepaint)) {
      if (!visibleRect.IsEmpty()) dispatcher->PaintControl(this, visibleRect);
    } else if (paintDirtyFlag) {
      ZRect area = visibleRect.Intersected(paintDirty);
      if (!area.IsEmpty()) dispatcher->PaintControl(this, area);
    }
  }
  SetFlag(kFlagPaintMark, HasFlag(kFlagPaintMarkCopy));
  // Children come after their parent so that they draw on top of it. The count is read again on
  // each turn, so the index stays in range if painting changes the list.
  for (int32_t i = 0; i < children.Count(); ++i) children[i]->PaintTree();
}

// Captures the whole window this control belongs to, not just the control's area. The cursor
// override is ended on both paths before the result or the exception reaches the caller.
bool ZControl::GetScreenShot(ZBitmap& bitmap) {
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = Service();
  if (!gui || !service || !window) return false;
  gui->BeginCursorOverride();
  bool ok = false;
  try {
    ok = service->GetScreenShot(window, bitmap);
  } catch (...) {
    gui->EndCursorOverride();
    throw;
  }
  gui->EndCursorOverride();
  return ok;
}
