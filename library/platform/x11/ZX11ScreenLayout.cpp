/*
 * Keeps one copy of the root work area and monitor list, shared by all threads under a mutex. The
 * work-area queries go through Current, which returns the copy or reads the server. WatchRoot
 * turns keeping on, and TakeRootEvent drops the copy when the root changes, so root events must
 * reach it for the answers to stay current.
 */
#include "library/platform/x11/ZX11ScreenLayout.h"

#include "library/platform/ZMutex.h"
#include "library/platform/x11/ZX11Atoms.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Monitors.h"
#include "library/platform/x11/ZX11Window.h"

#include <X11/Xlib.h>

#include <mutex>
#include <vector>

namespace {

struct Layout {
  ZPlatformRect root{0, 0, 0, 0};
  std::vector<ZPlatformRect> monitors;
};

// The mutex guards every other field. The layout may be used only while valid is set, and valid is
// set only after watching.
struct Kept {
  ZMutex mutex;
  bool watching = false;
  bool valid = false;
  // Counts drops, so a read that a change overtook is not kept.
  uint64_t generation = 0;
  Layout layout;
};

// Allocated once and never deleted, so it stays usable while other static objects are destroyed at
// exit.
Kept& K() {
  static Kept* kept = new Kept;
  return *kept;
}

Layout Current() {
  Display* display = ZX11Display::Get();
  if (!display) return {};
  Kept& k = K();
  uint64_t generation = 0;
  bool keep = false;
  {
    std::lock_guard<ZMutex> lock(k.mutex);
    if (k.valid) return k.layout;
    keep = k.watching;
    generation = k.generation;
  }
  // Read without the lock: other threads' calls may read too, the events never wait.
  Layout fresh{ZX11Monitors::RootWorkArea(display), ZX11Monitors::List(display)};
  if (keep) {
    std::lock_guard<ZMutex> lock(k.mutex);
    // If a drop raised the count from 4 to 5 during the read, the result still goes to this caller
    // but is not stored, as it may predate the change.
    if (k.generation == generation) {
      k.layout = fresh;
      k.valid = true;
    }
  }
  return fresh;
}

} // namespace

void ZX11ScreenLayout::WatchRoot(_XDisplay* display) {
  if (!display) return;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  // XSelectInput replaces this client's whole mask on the window, so the earlier bits are read and
  // added back.
  const long before = XGetWindowAttributes(display, root, &attributes) ? attributes.your_event_mask : 0;
  // Selected before the first read: a change after it is always reported.
  XSelectInput(display, root, before | PropertyChangeMask | StructureNotifyMask);
  XFlush(display);
  Kept& k = K();
  std::lock_guard<ZMutex> lock(k.mutex);
  k.watching = true;
  k.valid = false;
  // Also stops a read begun under an earlier call from storing its result.
  ++k.generation;
}

ZPlatformRect ZX11ScreenLayout::WorkAreaNear(const ZPlatformRect* area) {
  const Layout layout = Current();
  return ZX11Monitors::WorkAreaIn(layout.root, layout.monitors, area);
}

ZPlatformRect ZX11ScreenLayout::WorkAreaOfWindow(uint64_t window) {
  const Layout layout = Current();
  ZPlatformRect placed;
  // Which monitor only matters where there are several.
  if (layout.monitors.size() < 2 || !ZX11Window::GetRect(window, placed))
    return ZX11Monitors::WorkAreaIn(layout.root, layout.monitors, nullptr);
  // GetRect succeeded, so placed is filled in.
  return ZX11Monitors::WorkAreaIn(layout.root, layout.monitors, &placed);
}

ZPlatformRect ZX11ScreenLayout::RootWorkArea() { return Current().root; }

bool ZX11ScreenLayout::TakeRootEvent(XEvent& event) {
  if (event.type != ConfigureNotify && event.type != PropertyNotify) return false;
  Display* display = ZX11Display::Get();
  if (!display || event.xany.window != DefaultRootWindow(display)) return false;
  // The atom is looked at only for a PropertyNotify, as the event is a union. Changes to other
  // root properties are still reported as taken but leave the layout in place.
  if (event.type == ConfigureNotify || event.xproperty.atom == ZX11Atoms::Get(display).netWorkarea) {
    Kept& k = K();
    std::lock_guard<ZMutex> lock(k.mutex);
    k.valid = false;
    ++k.generation;
  }
  return true;
}
