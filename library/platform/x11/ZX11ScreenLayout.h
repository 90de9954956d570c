// ZX11ScreenLayout.h
//
// The monitors and the root's work area of the process's connection, read once and kept
// until the root reports a change: a new _NET_WORKAREA (a panel came or went) or a new
// root geometry (monitors added, removed or rearranged). Reading them takes several round
// trips to the server, and every popup's placement and every size clamp asks.
//
//   ZX11ScreenLayout::WatchRoot(display);       // once the event source reads the events
//   ZPlatformRect area = ZX11ScreenLayout::WorkAreaOfWindow(window);
//
// Kept only once WatchRoot has asked the root for those events (the X event source does so
// when it is installed); until then every call reads the server. Any thread; the root's
// events arrive on the GUI thread. Rectangles as ZX11Monitors: exclusive, root coordinates.
#pragma once

#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <cstdint>

struct _XDisplay;
union _XEvent;

class ZX11ScreenLayout {
public:
  // Selects the root's property and structure events on the connection (keeping what it
  // selected there before) and keeps the layout from then on.
  static void WatchRoot(_XDisplay* display);
  // As ZX11Monitors::WorkAreaNear on the process's connection.
  static ZPlatformRect WorkAreaNear(const ZPlatformRect* area);
  // The work area of the monitor nearest the window; on a single monitor without asking
  // the server where the window is. The primary monitor's for a window that is gone.
  static ZPlatformRect WorkAreaOfWindow(uint64_t window);
  // As ZX11Monitors::RootWorkArea on the process's connection.
  static ZPlatformRect RootWorkArea();
  // A property or configuration event of the root window: a change of its _NET_WORKAREA
  // or its configuration drops the kept layout. False for any other event.
  static bool TakeRootEvent(_XEvent& event);
};
