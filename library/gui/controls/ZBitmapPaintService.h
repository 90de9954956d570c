// ZBitmapPaintService.h
//
// A paint service that paints controls into a bitmap of its own instead of asking the
// window system: for headless pictures of a control tree (tests, the bundle's editor
// reference).
//
//   ZBitmapPaintService painter(1160, 800);
//   editor->paintDispatcher = &painter;
//   editor->PaintTree();              // painter.bitmap holds the picture
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

class ZBitmapPaintService : public ZWindowPaintService {
public:
  ZBitmapPaintService(int32_t width, int32_t height) : drawer(&bitmap) {
    bitmap.SetSize(width, height);
    bitmap.Fill(ZColor(0, 0, 0));
  }
  void PaintControl(ZControl* control, const ZRect& r) override { PaintControlWith(control, r, &drawer); }
  ZControlDrawer* CreateDrawer(ZControl* control) override { return new ZControlDrawer(&drawer, control); }

  ZBitmap bitmap;
  ZDrawerToZBitmap drawer;
};
