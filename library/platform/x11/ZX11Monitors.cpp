/*
 * Reads the monitors and the desktop's work area from the X server, and picks the part of the work
 * area that belongs to one monitor. WorkAreaNear makes both reads and passes them to WorkAreaIn,
 * which does the geometry without a server. Nearest makes the choice in two passes, by overlap and
 * then by distance.
 */
#include "library/platform/x11/ZX11Monitors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <climits>

namespace {

// Both sides must be positive before multiplying, since two negative ones would give a positive
// area. For {700, 0, 1000, 100}, a monitor ending at x = 800 gets 100 * 100 = 10000 and its right
// neighbour 200 * 100 = 20000.
int64_t OverlapArea(const ZPlatformRect& a, const ZPlatformRect& b) {
  const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
  const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance from a point to a rectangle (0 inside).
int64_t DistanceSquared(const ZPlatformRect& r, int32_t x, int32_t y) {
  // The right edge is exclusive, so the last column inside is right - 1: a point at x = 850 is 51
  // away from a monitor whose right is 800.
  const int64_t dx = x < r.left ? int64_t(r.left) - x : x >= r.right ? int64_t(x) - (r.right - 1) : 0;
  const int64_t dy = y < r.top ? int64_t(r.top) - y : y >= r.bottom ? int64_t(y) - (r.bottom - 1) : 0;
  return dx * dx + dy * dy;
}

// Squared distance between two rectangles (0 when they touch or overlap).
int64_t GapSquared(const ZPlatformRect& a, const ZPlatformRect& b) {
  // At most one difference per axis is positive for non-empty rectangles, and 0 wins when their
  // spans meet. A window with top 500 below a monitor with bottom 480 has dy = 20, giving 400 if
  // they share columns.
  const int64_t dx = std::max<int64_t>({0, int64_t(b.left) - a.right, int64_t(a.left) - b.right});
  const int64_t dy = std::max<int64_t>({0, int64_t(b.top) - a.bottom, int64_t(a.top) - b.bottom});
  return dx * dx + dy * dy;
}

} // namespace

std::vector<ZPlatformRect> ZX11Monitors::List(_XDisplay* display) {
  std::vector<ZPlatformRect> out;
  if (!display) return out;
  int event = 0, error = 0;
  if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display)) return out;
  int count = 0;
  XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
  if (!screens) return out;
  for (int i = 0; i < count; ++i) {
    const XineramaScreenInfo& s = screens[i];
    ZPlatformRect r{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height};
    if (!r.IsEmpty()) out.push_back(r);
  }
  XFree(screens);
  return out;
}

// The strict comparisons in both passes keep the earlier monitor on a tie. The distance pass runs
// only for an empty area or one that overlaps no monitor.
int32_t ZX11Monitors::Nearest(const std::vector<ZPlatformRect>& monitors, const ZPlatformRect& area) {
  if (monitors.empty()) return -1;
  int32_t best = -1;
  if (!area.IsEmpty()) {
    int64_t most = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
      const int64_t overlap = OverlapArea(monitors[i], area);
      if (overlap > most) {
        most = overlap;
        best = int32_t(i);
      }
    }
    if (best >= 0) return best;
  }
  int64_t least = INT64_MAX;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t d = area.IsEmpty() ? DistanceSquared(monitors[i], area.left, area.top) : GapSquared(monitors[i], area);
    if (d < least) {
      least = d;
      best = int32_t(i);
    }
  }
  return best;
}

ZPlatformRect ZX11Monitors::RootWorkArea(_XDisplay* display) {
  if (!display) return {0, 0, 0, 0};
  const int screen = DefaultScreen(display);
  ZPlatformRect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  // Interned on this connection (a test's private server has atoms of its own); None when
  // no client ever named it.
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
  if (workArea == None) return area;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, RootWindow(display, screen), workArea, 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count >= 4) {
    // Xlib returns format 32 data as an array of long, even where long has 64 bits, so it must not
    // be read as int32_t. The values are x, y, width and height, which become exclusive edges
    // here.
    const long* v = reinterpret_cast<const long*>(data);
    const ZPlatformRect set{int32_t(v[0]), int32_t(v[1]), int32_t(v[0] + v[2]), int32_t(v[1] + v[3])};
    if (!set.IsEmpty()) area = set;
  }
  // Data can be returned even when its type or format was refused above, so it is freed on either
  // outcome.
  if (data) XFree(data);
  return area;
}

ZPlatformRect ZX11Monitors::WorkAreaNear(_XDisplay* display, const ZPlatformRect* area) {
  if (!display) return {0, 0, 0, 0};
  return WorkAreaIn(RootWorkArea(display), List(display), area);
}

ZPlatformRect ZX11Monitors::WorkAreaIn(const ZPlatformRect& root, const std::vector<ZPlatformRect>& monitors,
                                       const ZPlatformRect* area) {
  // Must come before the lookup: Nearest gives -1 for an empty list, which cannot be used as an
  // index.
  if (monitors.empty()) return root;
  const int32_t index = area ? Nearest(monitors, *area) : 0;
  const ZPlatformRect& m = monitors[size_t(index)];
  // A monitor {0, 0, 800, 600} in a root area {0, 0, 1440, 580} gives {0, 0, 800, 580}.
  const ZPlatformRect inside{std::max(m.left, root.left), std::max(m.top, root.top), std::min(m.right, root.right),
                             std::min(m.bottom, root.bottom)};
  return inside.IsEmpty() ? m : inside;
}
