/*
 * Reads X events on the GUI queue's behalf and posts them as window messages. The queue calls
 * Pull, which drains the connection into Translate; that drops or dispatches each event by type,
 * after the screen layout code has had first claim on it. Two pieces of state outlive an event:
 * the last known position of each window, and the one drag in progress. A drop spans several
 * events: enter, position and drop arrive as client messages, then the file list arrives as a
 * selection answer, and drag_ ties them together.
 */
#include "library/platform/x11/ZX11EventSource.h"

#include "library/platform/x11/ZDropURIList.h"
#include "library/platform/x11/ZPlatformDrop.h"
#include "library/platform/x11/ZX11Atoms.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11KeyMap.h"
#include "library/platform/x11/ZX11ScreenLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <string>

namespace {

ZPlatformMessage Message(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
  ZPlatformMessage m;
  m.window = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

// The cast to uint32_t keeps a negative y from spreading its sign bits over x: (1, -1) packs to
// 0x1FFFFFFFF, and x still reads as 1 in the upper half.
int64_t PackPosition(int32_t x, int32_t y) { return (int64_t(x) << 32) | uint32_t(y); }

} // namespace

// Allocated once and not deleted, so the pointer given to the queue stays valid while the process
// shuts down.
ZX11EventSource& ZX11EventSource::Instance() {
  static ZX11EventSource* source = new ZX11EventSource;
  return *source;
}

bool ZX11EventSource::Install() {
  Display* display = ZX11Display::Get();
  if (!display) return false;
  static std::once_flag once;
  std::call_once(once, [display] {
    // Held keys repeat as presses alone, as the toolkit expects them.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    ZPlatformMessageQueue::GUI().SetSource(&Instance());
    // The events read here tell when the screen's layout changes.
    ZX11ScreenLayout::WatchRoot(display);
  });
  return true;
}

// The connection's socket, for waiting until events arrive; -1 without a connection.
int ZX11EventSource::Descriptor() const {
  Display* display = ZX11Display::Get();
  return display ? ConnectionNumber(display) : -1;
}

void ZX11EventSource::Pull(ZPlatformMessageQueue& queue) {
  Display* display = ZX11Display::Get();
  if (!display) return;
  // XNextEvent blocks when nothing is waiting, so XPending is asked before each read. Events
  // beyond the limit stay in Xlib's queue for the next pull.
  for (int32_t n = 0; n < kMaxEventsPerPull && XPending(display) > 0; ++n) {
    XEvent event;
    XNextEvent(display, &event);
    Translate(event, queue);
  }
}

void ZX11EventSource::Translate(XEvent& event, ZPlatformMessageQueue& queue) {
  if (ZX11ScreenLayout::TakeRootEvent(event)) return;
  uint64_t window = event.xany.window;
  switch (event.type) {
  case Expose: {
    if (!queue.IsWindow(window)) return;
    const XExposeEvent& e = event.xexpose;
    // The queue takes edges, not a size: x 10 with width 5 gives left 10 and right 15.
    ZPlatformRect r{e.x, e.y, e.x + e.width, e.y + e.height};
    queue.InvalidateRect(window, &r);
    return;
  }
  case ConfigureNotify: TranslateConfigure(event, queue); return;
  case ButtonPress: TranslateButton(event, queue, true); return;
  case ButtonRelease: TranslateButton(event, queue, false); return;
  case MotionNotify: {
    if (!queue.IsWindow(window)) return;
    const XMotionEvent& e = event.xmotion;
    queue.Post(Message(window, WM_MOUSEMOVE, ZX11KeyMap::MouseKeysFromMask(e.state), ZMakeLParam(e.x, e.y)));
    return;
  }
  case KeyPress: TranslateKey(event, queue, true); return;
  case KeyRelease: TranslateKey(event, queue, false); return;
  case FocusIn:
  case FocusOut: {
    if (!queue.IsWindow(window)) return;
    const XFocusChangeEvent& e = event.xfocus;
    // A grab starting or ending moves the focus only for its duration, and the two details
    // describe focus that follows the pointer or moves between this window and its own child. None
    // of these is a change the toolkit should act on.
    if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyPointer || e.detail == NotifyInferior)
      return;
    if (event.type == FocusIn) {
      // Activating a window gives it the focus again: a FocusIn that another of our windows
      // has since overtaken would take the focus back, and two windows would pass it to
      // and fro for ever (each raising itself over the other).
      if (Display* display = ZX11Display::Get()) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != window && queue.IsWindow(focus)) return;
      }
      queue.Post(Message(window, WM_SETFOCUS, 0, 0));
    } else {
      // The window that has the focus now, passed along when it is one of ours; 0 when the focus
      // went to another client or to nothing.
      uint64_t other = 0;
      Window focus = 0;
      int revert = 0;
      if (Display* display = ZX11Display::Get()) {
        XGetInputFocus(display, &focus, &revert);
        if (focus != window && queue.IsWindow(focus)) other = focus;
      }
      queue.Post(Message(window, WM_KILLFOCUS, other, 0));
    }
    return;
  }
  case LeaveNotify: {
    const XCrossingEvent& e = event.xcrossing;
    // Crossing into a child window is still inside this one, and crossings made by grabs are not
    // pointer movement.
    if (e.mode != NotifyNormal || e.detail == NotifyInferior) return;
    if (queue.IsWindow(window) && queue.TakeLeaveTracking(window)) queue.Post(Message(window, WM_MOUSELEAVE, 0, 0));
    return;
  }
  case ClientMessage: TranslateClientMessage(event, queue); return;
  case SelectionNotify: TranslateSelection(event, queue); return;
  // The server may hand out the same window id again; without the erase, a new window at the old
  // position would get no WM_MOVE.
  case DestroyNotify: positions_.erase(event.xdestroywindow.window); return;
  // A changed keyboard layout: keys are read with the new one from now on.
  case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); return;
  default: return;
  }
}

void ZX11EventSource::TranslateButton(XEvent& event, ZPlatformMessageQueue& queue, bool press) {
  const XButtonEvent& e = event.xbutton;
  uint64_t window = e.window;
  if (!queue.IsWindow(window)) return;
  uint32_t button = e.button;
  if (button == 4 || button == 5) {
    // The wheel: one notch per press; releases carry nothing.
    if (!press) return;
    int32_t delta = button == 4 ? 120 : -120;
    uint64_t keys = ZX11KeyMap::MouseKeysFromMask(e.state);
    // The wheel message carries screen coordinates (x_root, y_root), unlike the button messages
    // below, which are relative to the window.
    queue.Post(Message(window, WM_MOUSEWHEEL, ZMakeWheelWParam(delta, uint32_t(keys)), ZMakeLParam(e.x_root, e.y_root)));
    return;
  }
  // Besides dropping the extra buttons, this keeps the index into the three tables below between 1
  // and 3.
  if (button < 1 || button > 3) return;
  // The state of a button event is the one before it; the message carries the one after.
  uint32_t mask = e.state;
  // Pressing the left button with nothing held arrives with its bit clear, and the message must
  // show it set; on release the bit arrives set and must be cleared.
  if (press)
    mask |= ZX11KeyMap::ButtonMask(button);
  else
    mask &= ~ZX11KeyMap::ButtonMask(button);
  uint64_t keys = ZX11KeyMap::MouseKeysFromMask(mask);
  static constexpr uint32_t kDown[4] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  static constexpr uint32_t kUp[4] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  static constexpr uint32_t kDouble[4] = {0, WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
  uint32_t message;
  // The tracker sees presses only. A press that completes a double click sends the double-click
  // message in place of the down message, not after it. The time goes through uint32_t because the
  // server's clock is a 32-bit millisecond count.
  if (press)
    message = clicks_.Press(window, button, int64_t(uint32_t(e.time)), e.x, e.y) ? kDouble[button] : kDown[button];
  else
    message = kUp[button];
  queue.Post(Message(window, message, keys, ZMakeLParam(e.x, e.y)));
}

void ZX11EventSource::TranslateKey(XEvent& event, ZPlatformMessageQueue& queue, bool press) {
  XKeyEvent& e = event.xkey;
  uint64_t window = e.window;
  if (!queue.IsWindow(window) || e.keycode < 8 || e.keycode > 255) return;
  // Index 0 is the key's symbol without modifiers, so A gives the same virtual key with and
  // without Shift. The typed symbol has the modifiers applied; it supplies the character, and the
  // virtual key when the base symbol has none.
  KeySym base = XLookupKeysym(&e, 0);
  char text[16];
  KeySym typed = NoSymbol;
  XLookupString(&e, text, sizeof(text), &typed, nullptr);
  int32_t vk = ZX11KeyMap::VirtualKeyFromKeySym(uint32_t(base));
  if (vk == 0) vk = ZX11KeyMap::VirtualKeyFromKeySym(uint32_t(typed));
  bool alt = (e.state & Mod1Mask) != 0;
  // Characters come from presses alone, and not with Alt held: those keys go out as system key
  // messages without text.
  uint16_t character = press && !alt ? ZX11KeyMap::CharacterFromKeySym(uint32_t(typed), (e.state & ControlMask) != 0) : 0;
  if (vk != 0) {
    uint32_t message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The low bits hold a repeat count of 1 and the keycode starts at bit 16: keycode 38 gives
    // 0x260001.
    ZPlatformMessage m = Message(window, message, uint64_t(vk), int64_t(1) | (int64_t(e.keycode) << 16));
    m.nativeKeyCode = e.keycode;
    m.nativeKeyState = e.state;
    queue.Post(m);
  }
  // Posted after the key message, so a window sees the key before its character. A symbol without
  // a virtual key can still produce a character here.
  if (character != 0) queue.Post(Message(window, WM_CHAR, character, 1));
}

void ZX11EventSource::TranslateConfigure(XEvent& event, ZPlatformMessageQueue& queue) {
  const XConfigureEvent& e = event.xconfigure;
  uint64_t window = e.window;
  if (!queue.IsWindow(window)) return;
  int32_t x = e.x, y = e.y;
  Display* display = ZX11Display::Get();
  if (!e.send_event && display) {
    // A real configure event is relative to the parent; a top-level window's position is
    // its place on the screen. Embedded windows keep the place in the host.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, Window(window), &root, &parent, &children, &count)) {
      // Only the parent is wanted, but XQueryTree also allocates the child list, which has to be
      // freed.
      if (children) XFree(children);
      if (parent == root) {
        Window child;
        int rx = 0, ry = 0;
        if (XTranslateCoordinates(display, Window(window), root, 0, 0, &rx, &ry, &child)) x = rx, y = ry;
      }
    }
  }
  // Answers to the toolkit's own requests are dropped: the toolkit knows them already, and
  // a late one would undo a newer request.
  auto it = positions_.find(window);
  int64_t position = PackPosition(x, y);
  // A configure event also arrives for size changes, so WM_MOVE is sent only when the position
  // differs from the last one seen, or none was seen yet. The new position is stored even when the
  // move turns out to be an echo; otherwise the next event at that place would look like a move.
  if (it == positions_.end() || it->second != position) {
    positions_[window] = position;
    if (!queue.TakeGeometryEcho(window, 1, x, y)) queue.Post(Message(window, WM_MOVE, 0, ZMakeLParam(x, y)));
  }
  if (queue.TakeGeometryEcho(window, 0, e.width, e.height)) return;
  // The queue's record is updated before the message is posted, so it already holds the new size
  // when WM_SIZE is read.
  queue.SetWindowSize(window, e.width, e.height);
  queue.Post(Message(window, WM_SIZE, SIZE_RESTORED, ZMakeLParam(e.width, e.height)));
}

// Sends one XDND reply to the drag's source window. The first data word is taken from
// drag_.target, so this must be called while the drag is still recorded.
void ZX11EventSource::SendDndMessage(uint64_t to, unsigned long type, long l1, long l2, long l3, long l4) {
  Display* display = ZX11Display::Get();
  if (!display || !to) return;
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.display = display;
  reply.xclient.window = Window(to);
  reply.xclient.message_type = Atom(type);
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = long(drag_.target);
  reply.xclient.data.l[1] = l1;
  reply.xclient.data.l[2] = l2;
  reply.xclient.data.l[3] = l3;
  reply.xclient.data.l[4] = l4;
  ZX11Display::TakeLastError();
  XSendEvent(display, Window(to), False, NoEventMask, &reply);
  XFlush(display);
  ZX11Display::TakeLastError(); // a source that went away is not our error
}

// Ends the drag for either outcome. The reply goes out before drag_ is reset because
// SendDndMessage reads the target from it; callers that need the target afterwards must copy it
// first.
void ZX11EventSource::FinishDrop(bool accepted) {
  Display* display = ZX11Display::Get();
  if (display && drag_.source) {
    const ZX11Atoms& atoms = ZX11Atoms::Get(display);
    SendDndMessage(drag_.source, atoms.xdndFinished, accepted ? 1 : 0, accepted ? long(atoms.xdndActionCopy) : 0, 0, 0);
  }
  drag_ = Drag{};
}

void ZX11EventSource::TranslateClientMessage(XEvent& event, ZPlatformMessageQueue& queue) {
  const XClientMessageEvent& e = event.xclient;
  uint64_t window = e.window;
  Display* display = ZX11Display::Get();
  // The data.l fields read below are meaningful only for messages of 32-bit format.
  if (!display || !queue.IsWindow(window) || e.format != 32) return;
  const ZX11Atoms& atoms = ZX11Atoms::Get(display);
  if (e.message_type == atoms.wmProtocols) {
    if (Atom(e.data.l[0]) == atoms.wmDeleteWindow) queue.Post(Message(window, WM_CLOSE, 0, 0));
    return;
  }
  // Window ids are 32 bits wide; going through uint32_t removes any sign extension of the long, so
  // the comparison with drag_.source holds.
  uint64_t source = uint64_t(uint32_t(e.data.l[0]));
  if (e.message_type == atoms.xdndEnter) {
    // A new enter replaces whatever an earlier drag left behind.
    drag_ = Drag{};
    drag_.source = source;
    drag_.target = window;
    // The top byte is the protocol version and the lowest bit announces a longer type list:
    // 0x05000001 means version 5 with the list on the source window.
    drag_.version = uint32_t(e.data.l[1] >> 24) & 0xFF;
    if (e.data.l[1] & 1) {
      // More than three types: the list is on the source window.
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      ZX11Display::TakeLastError();
      if (XGetWindowProperty(display, Window(source), atoms.xdndTypeList, 0, 64, False, XA_ATOM, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 32) {
        // Xlib returns items of format 32 as an array of long, whatever its width, so they are
        // read as Atom and not as 32-bit integers. At most 64 are fetched.
        const Atom* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
          if (types[i] == atoms.uriList) drag_.offersFiles = true;
      }
      if (data) XFree(data);
      ZX11Display::TakeLastError();
    } else {
      for (int i = 2; i <= 4; ++i)
        if (Atom(e.data.l[i]) == atoms.uriList) drag_.offersFiles = true;
    }
    return;
  }
  // From here on a message counts only if it comes from the source that entered and concerns the
  // same window.
  if (drag_.source == 0 || source != drag_.source || window != drag_.target) return;
  if (e.message_type == atoms.xdndPosition) {
    // Decided anew at each position message, so the last answer before the drop is the one that
    // counts.
    drag_.accepted = drag_.offersFiles && queue.AcceptsFiles(window);
    SendDndMessage(drag_.source, atoms.xdndStatus, drag_.accepted ? 1 : 0, 0, 0,
                   drag_.accepted ? long(atoms.xdndActionCopy) : 0);
  } else if (e.message_type == atoms.xdndLeave) {
    drag_ = Drag{};
  } else if (e.message_type == atoms.xdndDrop) {
    // Refused when no position was accepted before, or when a drop arrives while the data of an
    // earlier one is still awaited.
    if (!drag_.accepted || drag_.dropped) {
      FinishDrop(false);
      return;
    }
    drag_.dropped = true;
    Time time = drag_.version >= 1 ? Time(uint32_t(e.data.l[2])) : CurrentTime;
    // Removing an old value first means that what is found there later was written for this
    // request. The answer comes as a SelectionNotify, which TranslateSelection accepts only with
    // dropped set.
    XDeleteProperty(display, Window(window), atoms.dropProperty);
    XConvertSelection(display, atoms.xdndSelection, atoms.uriList, atoms.dropProperty, Window(window), time);
    XFlush(display);
  }
}

void ZX11EventSource::TranslateSelection(XEvent& event, ZPlatformMessageQueue& queue) {
  const XSelectionEvent& e = event.xselection;
  Display* display = ZX11Display::Get();
  if (!display) return;
  const ZX11Atoms& atoms = ZX11Atoms::Get(display);
  if (e.selection != atoms.xdndSelection || !drag_.dropped || e.requestor != drag_.target) return;
  // The owner names no property when it could not convert the data.
  if (e.property != atoms.dropProperty) {
    FinishDrop(false);
    return;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length is counted in 32-bit units, hence the division: 262144 units are 1 MiB. Data of
  // another format than 8 leaves the text empty, and the drop is then refused.
  if (XGetWindowProperty(display, e.requestor, atoms.dropProperty, 0, kMaxDropBytes / 4, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  std::vector<std::string> paths = ZDropURIList::Parse(text);
  // Copied because FinishDrop clears drag_. The source gets its answer now, without waiting for
  // the window to handle the message.
  uint64_t target = drag_.target;
  FinishDrop(!paths.empty());
  if (paths.empty() || !queue.IsWindow(target)) return;
  // The object travels as the message's wParam and is not deleted here; when no paths were found
  // it is never created.
  auto* drop = new ZPlatformDrop(std::move(paths));
  queue.Post(Message(target, WM_DROPFILES, drop->ToWParam(), 0));
}
