/*
 * Plays the user for tests: it opens its own connection to the X server, injects pointer and key
 * events through XTEST, and looks at windows and screen pixels from outside the toolkit. Open must
 * succeed first; until then the other methods do nothing or return empty or failure values. Xlib
 * has one error handler for the whole process, so the first successful Open puts a filter there
 * that silences this connection and passes other errors on. A window that vanishes in the middle
 * of a query therefore shows up as a failed call.
 */
#include "library/platform/x11/testing/ZX11PointerInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <mutex>

namespace {

// Windows listed a moment ago may be gone when they are asked about (a menu closing): the
// error that answers such a request on our own connection is expected. Errors on other
// connections go to the handler that was there before.
std::atomic<Display*> gInputDisplay{nullptr};
// Set once, by the first successful Open, and kept for the rest of the process, since the filter
// stays installed after the objects are gone.
XErrorHandler gPreviousHandler = nullptr;

int IgnoreErrorsOfInput(Display* display, XErrorEvent* error) {
  if (display == gInputDisplay.load(std::memory_order_acquire)) return 0;
  return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

} // namespace

ZX11PointerInput::~ZX11PointerInput() {
  if (!display_) return;
  Display* mine = display_;
  // Clears the shared pointer only if it still names this connection; an object opened later keeps
  // its own entry. The exchange overwrites its first argument on a mismatch, hence the copy of
  // display_.
  gInputDisplay.compare_exchange_strong(mine, nullptr);
  XCloseDisplay(display_);
}

bool ZX11PointerInput::Open() {
  if (display_) return true;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    XCloseDisplay(display_);
    // Resetting to null keeps the rule that a non-null display_ has XTEST, and lets a later Open
    // try again.
    display_ = nullptr;
    return false;
  }
  static std::once_flag installed;
  // A second installation would return the filter itself as the previous handler, and it would
  // then call itself without end on a foreign error.
  std::call_once(installed, [] { gPreviousHandler = XSetErrorHandler(IgnoreErrorsOfInput); });
  gInputDisplay.store(display_, std::memory_order_release);
  return true;
}

uint64_t ZX11PointerInput::Root() const { return display_ ? DefaultRootWindow(display_) : 0; }

void ZX11PointerInput::MoveTo(int32_t rootX, int32_t rootY) {
  if (!display_) return;
  // The last argument is a delay, and CurrentTime is 0, so the motion happens at once. XSync then
  // waits until the server has processed it, not until the toolkit has reacted.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XSync(display_, False);
}

// A click takes two calls; the button stays down until it is released.
void ZX11PointerInput::Button(uint32_t button, bool press) {
  if (!display_) return;
  XTestFakeButtonEvent(display_, button, press ? True : False, CurrentTime);
  XSync(display_, False);
}

bool ZX11PointerInput::Key(const std::string& keysymName, bool press) {
  if (!display_) return false;
  const KeySym keysym = XStringToKeysym(keysymName.c_str());
  // Only the key is looked up, not the modifiers its symbol needs: "A" presses the same key as
  // "a", so Shift has to be pressed separately. Unknown names and symbols on no key give false.
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
  if (code == 0) return false;
  XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
  XSync(display_, False);
  return true;
}

// Walks the tree with a stack and lists children as their parent is visited. With A and B under
// the root, A1 in A and B1 in B, the order is A, B, B1, A1. The root is not listed, and a window
// that closes during the walk is skipped.
std::vector<uint64_t> ZX11PointerInput::Windows() {
  std::vector<uint64_t> out;
  if (!display_) return out;
  std::vector<Window> pending{DefaultRootWindow(display_)};
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) continue;
    for (unsigned i = 0; i < count; ++i) {
      out.push_back(children[i]);
      pending.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  return out;
}

std::string ZX11PointerInput::WindowClass(uint64_t window) {
  if (!display_) return {};
  XClassHint hint{};
  if (!XGetClassHint(display_, Window(window), &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : "";
  // Xlib allocated both strings, so both are freed, after the copy has been made.
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

bool ZX11PointerInput::IsShown(uint64_t window) {
  XWindowAttributes a{};
  // Viewable means that the window and all its ancestors are mapped; other windows may still cover
  // it.
  return display_ && XGetWindowAttributes(display_, Window(window), &a) && a.map_state == IsViewable;
}

bool ZX11PointerInput::IsOverrideRedirect(uint64_t window) {
  XWindowAttributes a{};
  return display_ && XGetWindowAttributes(display_, Window(window), &a) && a.override_redirect;
}

bool ZX11PointerInput::RootGeometry(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  if (!display_) return false;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, Window(window), &a)) return false;
  Window child = 0;
  int rx = 0, ry = 0;
  if (!XTranslateCoordinates(display_, Window(window), DefaultRootWindow(display_), 0, 0, &rx, &ry, &child))
    return false;
  x = rx;
  y = ry;
  width = a.width;
  height = a.height;
  return true;
}

bool ZX11PointerInput::CaptureRoot(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!display_) return false;
  XSync(display_, False);
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, root, &a)) return false;
  XImage* image = XGetImage(display_, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  pixels.resize(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | (uint32_t(XGetPixel(image, x, y)) & 0x00FFFFFFu);
  XDestroyImage(image);
  return true;
}
