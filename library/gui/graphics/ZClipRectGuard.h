// ZClipRectGuard.h
//
// Narrows a drawer's clip rectangle for a painting scope and restores it on every way
// out. A rectangle that misses the current clip (with intersect set) leaves the clip as
// it is and sets Empty: the caller then paints nothing there.
//
//   ZClipRectGuard guard(&drawer, cell, true);
//   if (guard.Empty) return;
//   PaintCell(drawer);
#pragma once

#include "library/gui/graphics/ZRect.h"

class ZDrawer;

class ZClipRectGuard {
public:
  ZClipRectGuard(ZDrawer* drawer, const ZRect& rect, bool intersect);
  ZClipRectGuard(const ZClipRectGuard&) = delete;
  ZClipRectGuard& operator=(const ZClipRectGuard&) = delete;
  ~ZClipRectGuard() { Restore(); }

  // rect (intersected with the saved clip when asked) becomes the clip, unless empty.
  void SetRect(const ZRect& rect, bool intersect);
  // Puts the saved clip back once.
  void Restore();

  ZDrawer* Drawer;
  ZRect Saved;
  bool Empty = false;
  bool Active = false;
};
