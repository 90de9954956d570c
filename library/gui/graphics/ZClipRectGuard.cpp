#include "library/gui/graphics/ZClipRectGuard.h"

#include "library/gui/graphics/ZDrawer.h"

ZClipRectGuard::ZClipRectGuard(ZDrawer* drawer, const ZRect& rect, bool intersect)
    : Drawer(drawer), Saved(drawer->GetClipRect()) {
  SetRect(rect, intersect);
}

void ZClipRectGuard::SetRect(const ZRect& rect, bool intersect) {
  const ZRect r = intersect ? rect.Intersected(Saved) : rect;
  if (r.IsEmpty()) {
    Empty = true;
    return;
  }
  Empty = false;
  Active = true;
  Drawer->SetClipRect(r);
}

void ZClipRectGuard::Restore() {
  if (!Active) return;
  Drawer->SetClipRect(Saved);
  Active = false;
}
