// ZZoomer.h
//
// The zoomer ("zoomer"): which window [start, start + length] of a real range [range
// min, range max] an enlargeable view shows. Its scroll bar moves the window; the
// "ZoomIn", "ZoomOut", "ZoomDefault" and "ZoomLock" buttons zoom by 0.8 around the
// window's centre, back out to the whole range, or lock the zoom. The window never gets
// shorter than the minimal length nor longer than the range. Owners read start and length
// (or their own variables bound to them) after the change event; in custom-zoom mode
// they compute new lengths themselves on the request events.
//
//   auto* zoom = new ZZoomer(view, "Zoom", 1, 20.0, 20000.0, 0x0F, 10.0);
//   zoom->ZoomInAt(1000.0, true, false);
//
// GUI thread. Bound variables belong to the owner and must outlive the zoomer.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZControl.h"

class ZButton;
class ZScrollBar;
struct ZClickEventInfo;

// The request events' payload: the zoomer.
struct ZZoomRequest {
  ZEventQueue* queue;
  class ZZoomer* zoomer;
  intptr_t unused;
};

class ZZoomer : public ZControl {
public:
  // Button flags.
  enum : int32_t { kZoomIn = 1, kZoomOut = 2, kZoomDefault = 4, kZoomLock = 8 };
  static constexpr int32_t kBarMax = 1073741823;  // 2^30 - 1
  static constexpr double kBarSpan = 1073741824.0; // 2^30

  ZZoomer(ZControl* parent, const ZString& id, int32_t orientation, double rangeMin, double rangeMax,
          int32_t buttons, double minimalLength);
  ~ZZoomer() override;

  void SetRange(double rangeMin, double rangeMax, double start, double length, bool notify);
  // Limits the window, sets the bar and the buttons; the change event with notify.
  void Update(bool notify);
  void ZoomIn(bool notify, bool force);
  void ZoomOut(bool notify, bool force);
  void ZoomInAt(double x, bool notify, bool force);
  void ZoomOutAt(double x, bool notify, bool force);
  void ScrollLines(int32_t n, bool notify);
  // The variables the window and the lock live in (null: the zoomer's own again).
  void BindStart(double* variable);
  void BindLength(double* variable);
  void BindLock(uint8_t* variable, bool notify);

  double GetStart() const { return *start; }
  double GetLength() const { return *length; }
  bool IsLocked() const { return *lock != 0; }
  ZScrollBar* GetScrollBar() const { return scrollBar; }

  void LoadAttributes(ZXMLNode& node) override;
  void GetHelpText(ZXMLNode& node) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  ZScrollBar* scrollBar = nullptr;
  ZButton* zoomInButton = nullptr;
  ZButton* zoomOutButton = nullptr;
  ZButton* zoomDefaultButton = nullptr;
  ZButton* zoomLockButton = nullptr;
  double rangeMin = 0;
  double rangeMax = 1;
  double minimalLength = 0.1;
  double ownStart = 0;
  double* start = &ownStart;
  uint8_t startChanged = 1;
  double ownLength = 1;
  double* length = &ownLength;
  uint8_t lengthChanged = 1;
  uint8_t ownLock = 0;
  uint8_t* lock = &ownLock;
  double zoomFactor = 0.8;
  uint8_t customZoom = 0;
  ZEventT<ZZoomRequest> zoomInRequestEvent;
  ZEventT<ZZoomRequest> zoomOutRequestEvent;

private:
  struct Receiver;
  void Build(int32_t orientation, int32_t buttons);
  ZButton* AddButton(bool horizontal, const char* id, int32_t icon, void (Receiver::*handler)(const ZClickEventInfo&),
                     uint8_t* lockVariable);
  void OnScroll();
  void OnZoomDefault();
  void CenteredZoom(bool in);
  double Scale() const;
  void SetStart(double v) {
    *start = v;
    startChanged = 1;
  }
  void SetLength(double v) {
    *length = v;
    lengthChanged = 1;
  }

  Receiver* receiver_;
};
