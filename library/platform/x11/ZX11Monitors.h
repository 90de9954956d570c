// ZX11Monitors.h
//
// The monitors of the X screen and their work areas. Monitors come from the Xinerama
// extension, which RandR servers answer from their outputs as well; without it (or with
// it inactive) the screen is one monitor and its work area the root's. A monitor's work
// area is its rectangle inside the root's _NET_WORKAREA (the desktop less the panels a
// window manager reserves), or the whole monitor when the two do not meet.
//
//   ZPlatformRect window{900, 40, 1100, 200};
//   ZPlatformRect area = ZX11Monitors::WorkAreaNear(ZX11Display::Get(), &window);
//
// Rectangles have exclusive right and bottom edges, in root coordinates. Any thread that
// may use the connection; every call asks the server (ZX11ScreenLayout keeps the answers
// for the process's connection).
#pragma once

#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <cstdint>
#include <vector>

struct _XDisplay;

class ZX11Monitors {
public:
  // The monitors in the server's order (the first is the primary one); empty when the
  // server reports none.
  static std::vector<ZPlatformRect> List(_XDisplay* display);
  // The monitor nearest the area: the one it overlaps most, else the one closest to it
  // (the first of equals); -1 without monitors. An empty area counts as its top-left point.
  static int32_t Nearest(const std::vector<ZPlatformRect>& monitors, const ZPlatformRect& area);
  // The work area of the monitor nearest `area`, or of the primary monitor for null; the
  // root's work area when there are no monitors; empty without a connection.
  static ZPlatformRect WorkAreaNear(_XDisplay* display, const ZPlatformRect* area);
  // The same from a root work area and monitors already read.
  static ZPlatformRect WorkAreaIn(const ZPlatformRect& root, const std::vector<ZPlatformRect>& monitors,
                                  const ZPlatformRect* area);
  // The root's _NET_WORKAREA when a window manager sets it, else the whole screen.
  static ZPlatformRect RootWorkArea(_XDisplay* display);
};
