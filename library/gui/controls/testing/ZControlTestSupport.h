// ZControlTestSupport.h
//
// Controls for tests: a probe that records the input events it receives (and may handle
// some), a painter that fills itself, and a window laid out without a native window so
// dispatch, focus and invalidation run headless.
//
//   ZTestWindow w(module->GetRootControl(), 200, 120);
//   auto* knob = w.Add(40, 30, 60, 40);
//   w.Layout();
#pragma once

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstring>

#include <vector>

class ZProbeControl : public ZControl {
public:
  using ZControl::ZControl;

  int32_t ProcessEvent(ZInputEvent& event) override {
    events.push_back(event);
    if (handleKind >= 0 && event.kind == handleKind) return 1;
    return ZControl::ProcessEvent(event);
  }
  void Paint(ZControlDrawer& drawer) override {
    ++paints;
    if (throwOnPaint) {
      throwOnPaint = false;
      throw 42;
    }
    if (fill.alpha) drawer.FillRectangle(0, 0, GetWidth() - 1, GetHeight() - 1, fill, 12);
  }
  void Invalidate() override {
    ++invalidations;
    if (askAgainOnInvalidate) {
      askAgainOnInvalidate = false;
      QueueInvalidateOnTick();
    }
    ZControl::Invalidate();
  }
  int32_t CountKind(int32_t kind) const {
    int32_t n = 0;
    for (const ZInputEvent& e : events) n += e.kind == kind;
    return n;
  }

  std::vector<ZInputEvent> events;
  int32_t handleKind = -2;
  int32_t paints = 0;
  int32_t invalidations = 0;
  bool throwOnPaint = false;
  bool askAgainOnInvalidate = false;
  ZColor fill;
};

// A top-level control of fixed size, laid out as a window would be, without a native
// window unless the test makes one.
class ZTestWindow : public ZProbeControl {
public:
  ZTestWindow(ZControl* root, int32_t width, int32_t height) : ZProbeControl(root, "TestWindow") {
    size = ZPoint(width, height);
    // The window keeps the size the test gives it.
    SetFlag(kFlagAskResizable, false);
    SetFlag(kFlagAutomaticSize, false);
    // As a window made by CreateAsWindow: no tab stop of its own.
    SetFlag(kFlagTabStop, false);
    controlType = 2;
  }
  ZProbeControl* Add(int32_t x, int32_t y, int32_t width, int32_t height, ZControl* into = nullptr) {
    auto* c = new ZProbeControl(into ? into : this, "Child");
    c->pos = ZPoint(x, y);
    c->size = ZPoint(width, height);
    return c;
  }
  // The window layout, and what a native window's creation would add: a dispatcher.
  void Layout() {
    if (!paintDispatcher) paintDispatcher = new ZWindowPaintService;
    UpdateWindowLayout();
  }
  // A native window of the window system (a display is needed).
  void Create(bool embedded = false, ZPoint position = ZPoint()) {
    CreateAsWindow(nullptr, "Test window", false, position, size, embedded);
  }
  // Marks the window as shown in a native window without one (invalidation collects).
  void PretendNative() {
    SetFlag(kFlagNativeWindow, true);
    SetFlag(kFlagFullRepaint, false);
  }
};

// A paint dispatcher that records what it is asked to paint.
class ZRecordingPaintService : public ZWindowPaintService {
public:
  void PaintControl(ZControl* control, const ZRect& r) override {
    painted.push_back({control, r});
    if (inner) PaintControlWith(control, r, inner);
  }
  struct Call {
    ZControl* control;
    ZRect area;
  };
  std::vector<Call> painted;
  ZDrawer* inner = nullptr;
};

// What fuzz targets do with one node for a control: read it as the description and as the
// saved state, save the state and read that back. A refused element leaves the control
// as it was.
inline void ZLoadDescriptionAndState(ZControl& control, ZXMLNode& node) {
  try {
    control.LoadAttributes(node);
    control.LoadState(node);
    ZXMLNode saved("state");
    control.SaveState(saved);
    control.LoadState(saved);
  } catch (const ZException&) {
  }
}

// A description tree from XML text.
inline void ZParseXML(ZXMLNode& node, const char* xml) {
  ZMemoryStream in;
  in.Attach(xml, int32_t(std::strlen(xml)));
  node.ParseTextXML(in);
}
