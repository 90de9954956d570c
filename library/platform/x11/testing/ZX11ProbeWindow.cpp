#include "library/platform/x11/testing/ZX11ProbeWindow.h"

#include "library/platform/x11/ZX11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

ZX11ProbeWindow::ZX11ProbeWindow(int32_t width, int32_t height) {
  Display* display = ZX11Display::Get();
  if (!display) return;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // no window manager moves or decorates it
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(display, window);
  XEvent event;
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  window_ = window;
}

ZX11ProbeWindow::~ZX11ProbeWindow() {
  Display* display = ZX11Display::Get();
  if (!display || !window_) return;
  XDestroyWindow(display, Window(window_));
  XSync(display, False);
}

bool ZX11ProbeWindow::Read(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint32_t>& out) const {
  Display* display = ZX11Display::Get();
  if (!display || !window_) return false;
  XSync(display, False);
  XImage* image = XGetImage(display, Window(window_), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return false;
  out.clear();
  for (int32_t row = 0; row < height; ++row)
    for (int32_t col = 0; col < width; ++col) out.push_back(uint32_t(XGetPixel(image, col, row)) & 0x00FFFFFFu);
  XDestroyImage(image);
  return true;
}
