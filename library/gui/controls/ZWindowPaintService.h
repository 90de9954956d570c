// ZWindowPaintService.h
//
// The paint dispatcher of a top-level window: it collects the dirty rectangles of the
// window's controls (each control's own, and with propagation on the window's too, in
// window coordinates), paints one control through a ZControlDrawer bound to it, and lends
// control drawers to code that measures or draws for one control.
//
//   window->paintDispatcher = new ZWindowPaintService;
//   service->AddDirtyRect(knob, ZRect(0, 0, 9, 9));   // true: the knob's area grew
//   service->PaintControl(knob, area);                 // background, then Paint
//
// GUI thread; AddDirtyRect runs under the invalidation lock (ZControl::InvalidationLock).
#pragma once

#include "library/gui/graphics/ZRect.h"
#include "library/platform/ZDirtyRectList.h"

#include <cstdint>

class ZControl;
class ZControlDrawer;
class ZDrawer;

class ZWindowPaintService {
public:
  ZWindowPaintService() = default;
  virtual ~ZWindowPaintService() = default;

  virtual void SetMode(int32_t mode) { mode_ = mode; }
  virtual void Reserved() {}
  // Grows the control's dirty rectangle by r (false when it already held r) and, with
  // propagation, the window's by r moved into window coordinates and clipped to the
  // window's visible rectangle. The dirty flags are set whenever it answers true.
  virtual bool AddDirtyRect(ZControl* control, const ZRect& r);
  // Paints the control within r (control coordinates): the drawer's clip is r moved by
  // the control's window position, the background first, then Paint unless the background
  // says no or the control is collapsed. Controls of type 0 are never painted. The inner
  // drawer is the window system's drawer of the control's window.
  virtual void PaintControl(ZControl* control, const ZRect& r);
  // The same with a given inner drawer.
  void PaintControlWith(ZControl* control, const ZRect& r, ZDrawer* inner);
  // A drawer for measuring and drawing for one control (origin and size 0); the caller
  // returns it with DeleteDrawer.
  virtual ZControlDrawer* CreateDrawer(ZControl* control);
  virtual void DeleteDrawer(ZControlDrawer* drawer);
  virtual void ControlHidden(ZControl* /*control*/) {}
  virtual void ControlReleased(ZControl* /*control*/) {}

  int32_t GetMode() const { return mode_; }
  bool propagate = true;
  // The window's dirty rectangles kept apart, beside its bounding pendingDirty (window
  // coordinates, inclusive), so that a paint covers only what changed; and the same for
  // the rectangles waiting for the window system, beside nativeDirty (right and bottom
  // exclusive). Under the invalidation lock.
  ZDirtyRectList<ZRect> windowDirty;
  ZDirtyRectList<ZRect> nativeDirty;

private:
  int32_t mode_ = 0;
};
