// ZMeasuringDrawer.h
//
// A drawer for measuring one control outside a paint: the window's control drawer when
// the window has a paint service, else a control drawer without an inner drawer (fonts,
// colours and metrics still come from the control's style). Given back on destruction.
//
//   ZMeasuringDrawer drawer(label);
//   content->GetSize(content, drawer.Get(), width, height);
//
// GUI thread; one measurement at a time.
#pragma once

class ZControl;
class ZControlDrawer;
class ZWindowPaintService;

class ZMeasuringDrawer {
public:
  explicit ZMeasuringDrawer(ZControl* control);
  ~ZMeasuringDrawer();
  ZMeasuringDrawer(const ZMeasuringDrawer&) = delete;
  ZMeasuringDrawer& operator=(const ZMeasuringDrawer&) = delete;

  ZControlDrawer* Get() const { return drawer_; }

private:
  ZWindowPaintService* service_ = nullptr;
  ZControlDrawer* drawer_ = nullptr;
};
