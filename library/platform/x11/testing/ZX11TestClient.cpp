#include "library/platform/x11/testing/ZX11TestClient.h"

#include "library/platform/x11/ZX11Display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

ZX11TestClient::~ZX11TestClient() {
  if (!display_) return;
  for (uint64_t w : windows_) XDestroyWindow(display_, Window(w));
  XCloseDisplay(display_);
}

bool ZX11TestClient::Open() {
  if (!display_) display_ = XOpenDisplay(nullptr);
  return display_ != nullptr;
}

uint64_t ZX11TestClient::Root() { return display_ ? DefaultRootWindow(display_) : 0; }

void ZX11TestClient::Sync() {
  // The toolkit's own connection first: what it sent must have reached the server.
  ZX11Display::Sync();
  if (display_) XSync(display_, False);
}

uint64_t ZX11TestClient::CreateWindow(int32_t width, int32_t height, bool mapped, int32_t x, int32_t y) {
  if (!display_) return 0;
  int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, screen);
  attributes.event_mask = StructureNotifyMask | KeyPressMask | KeyReleaseMask | SubstructureNotifyMask;
  Window w = XCreateWindow(display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                           &attributes);
  windows_.push_back(w);
  if (mapped) {
    XMapWindow(display_, w);
    XEvent event;
    do {
      XWindowEvent(display_, w, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
  }
  Sync();
  return w;
}

void ZX11TestClient::DestroyWindow(uint64_t window) {
  if (!display_) return;
  XDestroyWindow(display_, Window(window));
  for (auto it = windows_.begin(); it != windows_.end(); ++it)
    if (*it == window) {
      windows_.erase(it);
      break;
    }
  Sync();
}

std::vector<uint64_t> ZX11TestClient::Children(uint64_t window) {
  std::vector<uint64_t> out;
  if (!display_) return out;
  Sync();
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, Window(window), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

uint64_t ZX11TestClient::Parent(uint64_t window) {
  if (!display_) return 0;
  Sync();
  Window root, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display_, Window(window), &root, &parent, &children, &count);
  if (children) XFree(children);
  return parent;
}

bool ZX11TestClient::Geometry(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  if (!display_) return false;
  Sync();
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, Window(window), &a)) return false;
  x = a.x;
  y = a.y;
  width = a.width;
  height = a.height;
  return true;
}

uint32_t ZX11TestClient::Pixel(uint64_t window, int32_t x, int32_t y) {
  if (!display_) return 0xFFFFFFFF;
  Sync();
  XImage* image = XGetImage(display_, Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  uint32_t value = uint32_t(XGetPixel(image, 0, 0)) & 0x00FFFFFFu;
  XDestroyImage(image);
  return value;
}

bool ZX11TestClient::ReadWindow(uint64_t window, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels) {
  if (!display_) return false;
  Sync();
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, Window(window), &a)) return false;
  XImage* image = XGetImage(display_, Window(window), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | (uint32_t(XGetPixel(image, x, y)) & 0x00FFFFFFu);
  XDestroyImage(image);
  return true;
}

void ZX11TestClient::SaveScreenshot(uint64_t window, const char* name) {
  const char* folder = std::getenv("SORVELIN_SCREENSHOTS");
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!folder || !ReadWindow(window, width, height, pixels)) return;
  std::string path = std::string(folder) + "/" + name + ".ppm";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (uint32_t p : pixels) {
      unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
}

std::string ZX11TestClient::WindowClass(uint64_t window) {
  if (!display_) return {};
  Sync();
  XClassHint hint{};
  if (!XGetClassHint(display_, Window(window), &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

bool ZX11TestClient::IsMapped(uint64_t window) {
  if (!display_) return false;
  Sync();
  XWindowAttributes a;
  return XGetWindowAttributes(display_, Window(window), &a) && a.map_state != IsUnmapped;
}

bool ZX11TestClient::IsOverrideRedirect(uint64_t window) {
  if (!display_) return false;
  Sync();
  XWindowAttributes a;
  return XGetWindowAttributes(display_, Window(window), &a) && a.override_redirect;
}

namespace {
// Spelled out here: inside the class, Atom names its member function.
const Atom kResourceManager = XA_RESOURCE_MANAGER;
const Atom kString = XA_STRING;
} // namespace

void ZX11TestClient::SetResources(const char* resources) {
  if (!display_) return;
  if (resources)
    XChangeProperty(display_, DefaultRootWindow(display_), kResourceManager, kString, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(std::strlen(resources)));
  else
    XDeleteProperty(display_, DefaultRootWindow(display_), kResourceManager);
  Sync();
}

void ZX11TestClient::TakeSelection(uint64_t window, const char* selection) {
  if (!display_) return;
  XSetSelectionOwner(display_, XInternAtom(display_, selection, False), Window(window), CurrentTime);
  Sync();
}

uint64_t ZX11TestClient::FocusWindow() {
  if (!display_) return 0;
  Sync();
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

bool ZX11TestClient::TakeEvent(uint64_t window, int type) {
  if (!display_) return false;
  Sync();
  XEvent event;
  return XCheckTypedWindowEvent(display_, Window(window), type, &event) == True;
}

void ZX11TestClient::SendButton(uint64_t window, bool press, uint32_t button, int32_t x, int32_t y, uint32_t state,
                                uint32_t time) {
  XEvent e{};
  e.xbutton.type = press ? ButtonPress : ButtonRelease;
  e.xbutton.window = Window(window);
  e.xbutton.root = DefaultRootWindow(display_);
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.x_root = x;
  e.xbutton.y_root = y;
  e.xbutton.button = button;
  e.xbutton.state = state;
  e.xbutton.time = time;
  e.xbutton.same_screen = True;
  XSendEvent(display_, Window(window), False, press ? ButtonPressMask : ButtonReleaseMask, &e);
  Sync();
}

void ZX11TestClient::SendMotion(uint64_t window, int32_t x, int32_t y, uint32_t state, uint32_t time) {
  XEvent e{};
  e.xmotion.type = MotionNotify;
  e.xmotion.window = Window(window);
  e.xmotion.root = DefaultRootWindow(display_);
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.x_root = x;
  e.xmotion.y_root = y;
  e.xmotion.state = state;
  e.xmotion.time = time;
  e.xmotion.same_screen = True;
  XSendEvent(display_, Window(window), False, PointerMotionMask, &e);
  Sync();
}

void ZX11TestClient::SendKey(uint64_t window, bool press, uint32_t keyCode, uint32_t state) {
  XEvent e{};
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.window = Window(window);
  e.xkey.root = DefaultRootWindow(display_);
  e.xkey.keycode = keyCode;
  e.xkey.state = state;
  e.xkey.same_screen = True;
  XSendEvent(display_, Window(window), False, press ? KeyPressMask : KeyReleaseMask, &e);
  Sync();
}

void ZX11TestClient::SendClientMessage(uint64_t window, const char* type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  e.xclient.message_type = XInternAtom(display_, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display_, Window(window), False, NoEventMask, &e);
  Sync();
}

void ZX11TestClient::SendExpose(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  XEvent e{};
  e.xexpose.type = Expose;
  e.xexpose.window = Window(window);
  e.xexpose.x = x;
  e.xexpose.y = y;
  e.xexpose.width = width;
  e.xexpose.height = height;
  XSendEvent(display_, Window(window), False, ExposureMask, &e);
  Sync();
}

uint32_t ZX11TestClient::KeyCode(uint32_t keysym) { return display_ ? XKeysymToKeycode(display_, keysym) : 0; }

uint32_t ZX11TestClient::MapKeysym(uint32_t keysym) {
  if (!display_) return 0;
  if (uint32_t code = KeyCode(keysym)) return code;
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(display_, &low, &high);
  KeySym* map = XGetKeyboardMapping(display_, static_cast<::KeyCode>(low), high - low + 1, &perCode);
  if (!map) return 0;
  uint32_t found = 0;
  for (int code = high; code >= low && !found; --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - low) * perCode + k] == NoSymbol;
    if (empty) found = uint32_t(code);
  }
  XFree(map);
  if (!found) return 0;
  KeySym symbols[2] = {KeySym(keysym), KeySym(keysym)};
  XChangeKeyboardMapping(display_, int(found), 2, symbols, 1);
  Sync();
  return found;
}

uint64_t ZX11TestClient::Atom(const char* name) { return display_ ? XInternAtom(display_, name, False) : 0; }

void ZX11TestClient::OfferDrop(uint64_t source, const std::string& uriList) {
  dropSource_ = source;
  dropData_ = uriList;
  XSetSelectionOwner(display_, XInternAtom(display_, "XdndSelection", False), Window(source), CurrentTime);
  Sync();
}

void ZX11TestClient::Serve() {
  Sync();
  XEvent e;
  while (XCheckTypedEvent(display_, SelectionRequest, &e)) {
    XSelectionRequestEvent& r = e.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = r.property;
    XChangeProperty(display_, r.requestor, r.property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(dropData_.data()), int(dropData_.size()));
    XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
  }
  Sync();
}

bool ZX11TestClient::DropFinished(bool& accepted) {
  Sync();
  XEvent e;
  ::Atom finished = XInternAtom(display_, "XdndFinished", False);
  while (XCheckTypedWindowEvent(display_, Window(dropSource_), ClientMessage, &e)) {
    if (e.xclient.message_type == finished) {
      accepted = (e.xclient.data.l[1] & 1) != 0;
      return true;
    }
  }
  return false;
}
