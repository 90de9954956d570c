/*
 * Turns the toolkit's window operations into Xlib requests on the connection that ZX11Display
 * holds. A window id from a caller must pass IsServerWindow before a request is made for it, since
 * the GUI queue also has windows the server knows nothing of. Size and position changes go to two
 * places, the server and the GUI queue, and both must be given the same clamped numbers. Xlib
 * reports errors late, so several methods empty ZX11Display's error record, make a call that waits
 * for the server, and then read the record again. Requests that need no answer stay in Xlib's
 * buffer until a flush or the next call that waits.
 */
#include "library/platform/x11/ZX11Window.h"

#include "library/platform/x11/ZX11Atoms.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11ScreenLayout.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The server delivers only the kinds of event selected here, so a handler for a new kind also
// needs its mask bit added.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | EnterWindowMask |
                            LeaveWindowMask | PropertyChangeMask;

Display* D() { return ZX11Display::Get(); }

// A window id the toolkit may pass to Xlib: X11 ids are 29 bits; the queue's own windows
// have no server side.
bool IsServerWindow(uint64_t window) { return window != 0 && window < (uint64_t(1) << 32); }

} // namespace

bool ZX11Window::IsAvailable() { return D() != nullptr; }

// The server side is finished first and the queue is told last, so the early return on failure
// leaves nothing registered.
uint64_t ZX11Window::Create(const CreateInfo& info, ZPlatformMessageQueue::Procedure procedure) {
  Display* display = D();
  if (!display) return 0;
  int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // With no background the server paints nothing on exposure, so the old pixels stay until the
  // toolkit draws and there is no flash of colour between.
  attributes.background_pixmap = None;
  attributes.event_mask = kEventMask;
  // On a resize the server keeps the existing contents at the top left instead of discarding them.
  attributes.bit_gravity = NorthWestGravity;
  // The protocol carries sizes in 16 bits and refuses zero, so a width of 0 becomes 1 and 40000
  // becomes 32767.
  unsigned width = unsigned(std::clamp(info.width, 1, 32767));
  unsigned height = unsigned(std::clamp(info.height, 1, 32767));
  // Drops an error left by an earlier request, which the check below would otherwise blame on this
  // window.
  ZX11Display::TakeLastError();
  Window window = XCreateWindow(display, RootWindow(display, screen), std::clamp(info.x, -32768, 32767),
                                std::clamp(info.y, -32768, 32767), width, height, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixmap | CWEventMask | CWBitGravity, &attributes);
  // XCreateWindow picks the id on the client side and returns before the server has answered, so a
  // nonzero id proves nothing. Waiting here brings a refusal in before the record is read.
  ZX11Display::Sync();
  if (!window || ZX11Display::TakeLastError() != 0) {
    if (window) XDestroyWindow(display, window);
    return 0;
  }
  const ZX11Atoms& atoms = ZX11Atoms::Get(display);
  XClassHint hint;
  // Xlib's struct has non-const pointers, but XSetClassHint only reads the strings. Instance and
  // class name are the same text.
  hint.res_name = const_cast<char*>(info.className.c_str());
  hint.res_class = const_cast<char*>(info.className.c_str());
  XSetClassHint(display, window, &hint);
  // By taking part in this protocol the window gets a message when the user closes it. Without it
  // a window manager may cut the whole connection instead.
  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(display, window, protocols, 1);
  // No decorations: the toolkit draws its own frame.
  long motif[5] = {2, 0, 0, 0, 0};
  // Xlib expects format 32 data as an array of long, even where long has 64 bits, and the count is
  // in items, not bytes. An int32_t array would be misread.
  XChangeProperty(display, window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  // Written straight to the property because the window is still unmapped: window managers read
  // the initial state from it when the window is mapped.
  if (!info.taskbar) {
    Atom state = atoms.netWmStateSkipTaskbar;
    XChangeProperty(display, window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&state), 1);
  }
  XSizeHints size{};
  size.flags = PPosition | PSize;
  size.x = info.x;
  size.y = info.y;
  size.width = int(width);
  size.height = int(height);
  XSetWMNormalHints(display, window, &size);
  SetTitle(window, info.title);
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  queue.RegisterWindow(window, procedure);
  // The queue gets the clamped size, the one the server was given, not the one in info.
  queue.SetWindowSize(window, int32_t(width), int32_t(height));
  // The window's first configuration is no news to the toolkit.
  queue.NoteGeometryRequest(window, 0, int32_t(width), int32_t(height));
  XFlush(display);
  return window;
}

// The queue lets go of the window before the checks, so a window without a server side, or a call
// made after the display is gone, is still unregistered.
void ZX11Window::Destroy(uint64_t window) {
  ZPlatformMessageQueue::GUI().UnregisterWindow(window);
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  XDestroyWindow(display, Window(window));
  XFlush(display);
}

bool ZX11Window::Exists(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return false;
  XWindowAttributes attributes;
  ZX11Display::TakeLastError();
  // This call waits for the server's reply, so the error for an unknown window is already recorded
  // when the next line looks, and no separate Sync is needed.
  Status ok = XGetWindowAttributes(display, Window(window), &attributes);
  return ok != 0 && ZX11Display::TakeLastError() == 0;
}

// Sets the title under two properties. Nothing is flushed here, so a change made on its own shows
// once a later call flushes or waits.
void ZX11Window::SetTitle(uint64_t window, const std::string& utf8) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  const ZX11Atoms& atoms = ZX11Atoms::Get(display);
  XChangeProperty(display, Window(window), atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  // The Latin-1 name for window managers without the UTF-8 one.
  XStoreName(display, Window(window), utf8.c_str());
}

void ZX11Window::Show(uint64_t window, bool popup) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  XSetWindowAttributes attributes{};
  // Must be set before mapping, as the server decides at that moment whether the window manager
  // gets to handle the window. It is written in both cases, so a window once shown as a popup can
  // later be shown as a normal one.
  attributes.override_redirect = popup ? True : False;
  XChangeWindowAttributes(display, Window(window), CWOverrideRedirect, &attributes);
  XMapRaised(display, Window(window));
  XFlush(display);
}

void ZX11Window::Hide(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  XUnmapWindow(display, Window(window));
  XFlush(display);
}

// Does not flush; the new stacking order reaches the server with the next flush or round trip.
void ZX11Window::Raise(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  XRaiseWindow(display, Window(window));
}

// The queue is told before the request is sent, so it already knows the position when the server's
// configure event comes back. The kind argument is 1 for a position and 0 for a size.
void ZX11Window::Move(uint64_t window, int32_t x, int32_t y) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  // Positions travel as signed 16-bit numbers: unclamped, 40000 would arrive as -25536, while here
  // it becomes 32767.
  x = std::clamp(x, -32768, 32767);
  y = std::clamp(y, -32768, 32767);
  ZPlatformMessageQueue::GUI().NoteGeometryRequest(window, 1, x, y);
  XMoveWindow(display, Window(window), x, y);
  XFlush(display);
}

void ZX11Window::Resize(uint64_t window, int32_t width, int32_t height) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  unsigned w = unsigned(std::clamp(width, 1, 32767)), h = unsigned(std::clamp(height, 1, 32767));
  ZPlatformMessageQueue::GUI().NoteGeometryRequest(window, 0, int32_t(w), int32_t(h));
  XResizeWindow(display, Window(window), w, h);
  // Gives the queue the new size at once instead of leaving it with the old one until the server's
  // event arrives.
  ZPlatformMessageQueue::GUI().SetWindowSize(window, int32_t(w), int32_t(h));
  XFlush(display);
}

// One request changes place and size together, so the window never appears with only one of them
// applied. The queue still needs two notes, one for each kind.
void ZX11Window::MoveResize(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  unsigned w = unsigned(std::clamp(width, 1, 32767)), h = unsigned(std::clamp(height, 1, 32767));
  x = std::clamp(x, -32768, 32767);
  y = std::clamp(y, -32768, 32767);
  ZPlatformMessageQueue::GUI().NoteGeometryRequest(window, 0, int32_t(w), int32_t(h));
  ZPlatformMessageQueue::GUI().NoteGeometryRequest(window, 1, x, y);
  XMoveResizeWindow(display, Window(window), x, y, w, h);
  ZPlatformMessageQueue::GUI().SetWindowSize(window, int32_t(w), int32_t(h));
  XFlush(display);
}

bool ZX11Window::GetRect(uint64_t window, ZPlatformRect& rect) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return false;
  ZX11Display::TakeLastError();
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, Window(window), &attributes) || ZX11Display::TakeLastError() != 0) return false;
  int x = 0, y = 0;
  Window child;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame or a host's window. Translating the window's own (0, 0) gives root coordinates whatever
  // the nesting.
  XTranslateCoordinates(display, Window(window), attributes.root, 0, 0, &x, &y, &child);
  // Right and bottom are exclusive: a 640x400 window at (100, 50) gives {100, 50, 740, 450}. The
  // last check can still fail after this, so callers may use rect only on true.
  rect = {x, y, x + attributes.width, y + attributes.height};
  return ZX11Display::TakeLastError() == 0;
}

bool ZX11Window::Reparent(uint64_t window, uint64_t parent, int32_t x, int32_t y) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return false;
  // A zero parent means the default root, which makes the window top-level again. A nonzero parent
  // that cannot be a server id is refused before any request is made.
  Window target = parent ? Window(parent) : DefaultRootWindow(display);
  if (parent && !IsServerWindow(parent)) return false;
  ZX11Display::TakeLastError();
  XReparentWindow(display, Window(window), target, x, y);
  // XReparentWindow has no result of its own. Only after this wait is it known whether the server
  // refused, for example because the host's window has gone.
  ZX11Display::Sync();
  return ZX11Display::TakeLastError() == 0;
}

uint64_t ZX11Window::GetParent(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ZX11Display::TakeLastError();
  if (!XQueryTree(display, Window(window), &root, &parent, &children, &count)) return 0;
  // Xlib allocates the child list even though only the parent is wanted, so it has to be freed
  // here.
  if (children) XFree(children);
  if (ZX11Display::TakeLastError() != 0 || parent == root) return 0;
  return parent;
}

// Climbs one parent at a time, with a round trip for each step. For C inside B inside A inside the
// root it visits C, B and A, sees that A's parent is the root and returns A. If a window manager
// has put the window in a frame, the result is that frame. A failed query on the way, or more than
// 64 levels, gives 0.
uint64_t ZX11Window::TopLevelAncestor(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return 0;
  Window current = Window(window);
  // Bounded: a tree deeper than this is not a real one.
  for (int depth = 0; depth < 64; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ZX11Display::TakeLastError();
    Status ok = XQueryTree(display, current, &root, &parent, &children, &count);
    if (children) XFree(children);
    if (!ok || ZX11Display::TakeLastError() != 0) return 0;
    // A parent of 0 occurs when the climb started at the root itself, which is then returned.
    if (parent == root || parent == 0) return current;
    current = parent;
  }
  return 0;
}

void ZX11Window::SetTransientFor(uint64_t window, uint64_t owner) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  // An owner of 0, or one without a server window, removes the hint, so the same call both ties
  // and unties the window.
  if (owner && IsServerWindow(owner))
    XSetTransientForHint(display, Window(window), Window(owner));
  else
    XDeleteProperty(display, Window(window), XA_WM_TRANSIENT_FOR);
}

void ZX11Window::Focus(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  XWindowAttributes attributes;
  ZX11Display::TakeLastError();
  // Focus can only go to a viewable window; anything else is a protocol error.
  if (!XGetWindowAttributes(display, Window(window), &attributes) || attributes.map_state != IsViewable) return;
  // If the window later stops being viewable, the focus goes to its closest viewable ancestor.
  XSetInputFocus(display, Window(window), RevertToParent, CurrentTime);
  XFlush(display);
}

bool ZX11Window::QueryPointer(int32_t& x, int32_t& y, uint32_t& mask) {
  Display* display = D();
  if (!display) return false;
  Window root, child;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned m = 0;
  // Fails when the pointer is on another screen than this root; x, y and mask are then left
  // untouched.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &m)) return false;
  x = rootX;
  y = rootY;
  mask = m;
  return true;
}

// True does not mean that the pointer is inside the window, only that it is on the same screen.
// For a window at (100, 50) and a pointer at (90, 60) it answers true with (-10, 10), so callers
// compare with the size themselves.
bool ZX11Window::PointerInWindow(uint64_t window, int32_t& x, int32_t& y) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return false;
  Window root, child;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned m = 0;
  ZX11Display::TakeLastError();
  Bool same = XQueryPointer(display, Window(window), &root, &child, &rootX, &rootY, &winX, &winY, &m);
  if (ZX11Display::TakeLastError() != 0) return false;
  if (!same) return false;
  x = winX;
  y = winY;
  return true;
}

void ZX11Window::WarpPointer(int32_t rootX, int32_t rootY) {
  Display* display = D();
  if (!display) return;
  // With no source window the move is unconditional, and with the root as destination the
  // coordinates are absolute.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, rootX, rootY);
  XFlush(display);
}

bool ZX11Window::GrabPointer(uint64_t window) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return false;
  // With owner_events set to True, events over this client's own windows still go to those
  // windows, and the rest are reported to the grabbing window. The grab is refused when the window
  // is not viewable or another client holds the pointer.
  int result = XGrabPointer(display, Window(window), True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  return result == GrabSuccess;
}

void ZX11Window::UngrabPointer() {
  Display* display = D();
  if (!display) return;
  XUngrabPointer(display, CurrentTime);
  XFlush(display);
}

ZPlatformRect ZX11Window::WorkArea() { return ZX11ScreenLayout::RootWorkArea(); }

ZPlatformRect ZX11Window::WorkAreaNear(const ZPlatformRect* area) { return ZX11ScreenLayout::WorkAreaNear(area); }

ZPlatformRect ZX11Window::WorkAreaOfWindow(uint64_t window) { return ZX11ScreenLayout::WorkAreaOfWindow(window); }

double ZX11Window::ResourceDpi() {
  Display* display = D();
  if (!display) return 0;
  // Read from the root each time (the connection's copy is the one of its start), so a
  // changed setting reaches the windows' scale timers.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string resources;
  // The length is counted in 32-bit units, so up to 262144 bytes are read. When the property is
  // not set the call still succeeds, but with format 0, which the format test catches.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 16, False, XA_STRING,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    resources.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  // One "name:\tvalue" line per resource.
  size_t start = 0;
  while (start < resources.size()) {
    size_t end = resources.find('\n', start);
    // The last line may lack its newline; it then runs to the end of the text, and start moves
    // past the end to finish the loop.
    if (end == std::string::npos) end = resources.size();
    std::string line = resources.substr(start, end - start);
    start = end + 1;
    if (line.rfind("Xft.dpi:", 0) != 0) continue;
    // The 8 is the length of "Xft.dpi:", and strtod skips the tab after it, so "Xft.dpi:\t144"
    // gives 144. Text that is no number gives 0, and values out of range are answered like an
    // unset resource.
    double dpi = std::strtod(line.c_str() + 8, nullptr);
    return dpi > 0 && dpi < 10000 ? dpi : 0;
  }
  return 0;
}

bool ZX11Window::SendKey(uint64_t target, bool press, uint32_t keyCode, uint32_t state) {
  Display* display = D();
  // X key codes run from 8 to 255; anything else is refused before an event is built.
  if (!display || !IsServerWindow(target) || keyCode < 8 || keyCode > 255) return false;
  XEvent event{};
  event.xkey.type = press ? KeyPress : KeyRelease;
  event.xkey.display = display;
  event.xkey.window = Window(target);
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.subwindow = None;
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = keyCode;
  event.xkey.state = state;
  ZX11Display::TakeLastError();
  // If the target has not selected key events, the event may pass up to an ancestor that has. The
  // result only says that Xlib could encode the event, not that the target received it.
  Status ok = XSendEvent(display, Window(target), True, press ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(display);
  return ok != 0;
}

void ZX11Window::SetAcceptFiles(uint64_t window, bool accept) {
  // Comes before the display check, so the queue's own record is updated for windows without a
  // server side too.
  ZPlatformMessageQueue::GUI().SetAcceptFiles(window, accept);
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  const ZX11Atoms& atoms = ZX11Atoms::Get(display);
  if (accept) {
    long version = 5;
    XChangeProperty(display, Window(window), atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(display, Window(window), atoms.xdndAware);
  }
}

void ZX11Window::SetCursor(uint64_t window, uint64_t cursor) {
  Display* display = D();
  if (!display || !IsServerWindow(window)) return;
  // A cursor of 0 removes the window's own cursor, and the parent's shows instead.
  XDefineCursor(display, Window(window), Cursor(cursor));
  XFlush(display);
}

// Sends what SetTitle, Raise, SetTransientFor and SetAcceptFiles leave in the buffer. It does not
// wait for the server to act on it.
void ZX11Window::Flush() {
  if (Display* display = D()) XFlush(display);
}
