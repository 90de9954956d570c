/*
 * Translates window messages for mouse, touch, keys and characters into ZInputEvent objects and
 * hands them to the control tree. The handlers run inside ZGuard, check whether input is disabled
 * or suppressed, fill in position and key state, and return the control's answer, where nonzero
 * counts as handled; keys and characters fall back to ZDefWindowProc on 0. Touch needs memory
 * between messages: the window's ZNativeWindow record holds the pointer ids, the control each
 * touch began on and the last tap, so moves and releases reach a control only after a press has
 * stored it.
 */
#include "library/core/codecs/ZUtf8String.h"

#include "library/core/string/ZGuardReport.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZHostQuirks.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowProc.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/platform/ZClock.h"
#include "library/platform/x11/ZX11Window.h"

#include <cmath>

namespace K = ZInputEventKind;

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Clicks that arrive in the 100 ms after a window was hidden are swallowed.
bool Suppressed() {
  ZWindows* gui = ZWindows::Get();
  if (!gui || gui->suppressUntil == 0) return false;
  // The first call outside the span from hiddenAt to suppressUntil clears the mark, so later calls
  // return early. A clock reading before hiddenAt ends the suppression too.
  int64_t now = ZClock::Now();
  if (now < gui->suppressUntil && now >= gui->hiddenAt) return true;
  gui->suppressUntil = 0;
  return false;
}

uint8_t KeyStateFromMouseKeys(uint64_t wParam, ZWindowSystem* service) {
  uint8_t keys = 0;
  if (wParam & MK_LBUTTON) keys |= KeyStateLeft;
  if (wParam & MK_MBUTTON) keys |= KeyStateMiddle;
  if (wParam & MK_RBUTTON) keys |= KeyStateRight;
  if (wParam & MK_CONTROL) keys |= KeyStateCtrl;
  if (wParam & MK_SHIFT) keys |= KeyStateShift;
  // The mouse message flags tested above carry no Alt, so it comes from the service; without a
  // service it is left out.
  if (service && (service->GetMouseKeyState() & KeyStateAlt)) keys |= KeyStateAlt;
  return keys;
}

} // namespace

// The order matters: activation is settled before suppression is tested, so a swallowed click can
// still activate the window. Swallowed clicks return 1, refused ones 0.
int64_t WndProcMouse(uint64_t wParam, int64_t lParam, ZControl* control, int32_t kind, int32_t wheelDelta,
                     bool useCurrentPosition, bool activates) {
  return ZGuard("WndProcMouse", int64_t(0), [&]() -> int64_t {
    ZWindowSystem* service = Service();
    // 1.
    if ((service && !service->IsMouseInputEnabled()) || !control->IsInputAllowed()) {
      control->UpdateCursor();
      return 0;
    }
    // 2.
    ZPoint point(ZLParamX(lParam), ZLParamY(lParam));
    // 3.
    if (!control->HasFlag(kFlagActivated) &&
        (ZGlobalGUISettings::Get().enablePluginKeyboardInput.load() || !control->HasFlag(kFlagCreatedEmbedded))) {
      // This test uses the position from the message, before step 4 may replace it. A child under
      // the pointer with an open popup gets its event without the window being activated.
      ZControl* deepest = control->FindDeepestChildAt(point, false);
      if (deepest == control || !deepest->HasFlag(kFlagPopupOpen)) {
        // After activation the same event carries on to the control, so the activating click is
        // not lost. Otherwise it ends here.
        if (activates || control->HasFlag(kFlagActivateOnAnyMouse)) {
          control->ActivateWindow();
        } else {
          control->UpdateCursor();
          return 0;
        }
      }
    }
    // 4.
    uint8_t keyState;
    if (useCurrentPosition) {
      // Position and key state are replaced together so that they describe the same moment.
      point = control->GetMousePosition();
      keyState = control->GetMouseKeyState();
    } else {
      keyState = KeyStateFromMouseKeys(wParam, service);
    }
    // 5.
    if (kind != K::MouseMove && Suppressed()) return 1;
    // 6.
    ZInputEvent e;
    e.control = control;
    e.kind = kind;
    e.x = point.x;
    e.y = point.y;
    e.keyState = keyState;
    e.wheelDelta = kind == K::MouseWheel ? wheelDelta : 0;
    return control->DispatchEvent(e);
  });
}

// Finds the slot that holds a pointer id, where a negative id marks a free slot. Returns -1
// without a window record, or for an unknown pointer when allocate is false.
int32_t FindTouchPointerSlot(ZControl* control, int32_t pointerId, bool allocate) {
  ZNativeWindow* record = ZWindowSystem::FindRecord(control);
  if (!record) return -1;
  // Known ids are looked for before free slots, so that one pointer never occupies two.
  for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i)
    if (record->touchIds[i] == pointerId) return i;
  if (!allocate) return -1;
  for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i)
    if (record->touchIds[i] < 0) {
      record->touchIds[i] = pointerId;
      return i;
    }
  // With all slots taken, every touch is forgotten and the new pointer starts at slot 0. Targets
  // are cleared as well, or a later pointer would inherit another touch's control.
  for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i) {
    record->touchIds[i] = -1;
    record->touchTargets[i] = nullptr;
  }
  record->touchIds[0] = pointerId;
  return 0;
}

int64_t WndProcTouch(uint32_t message, uint64_t wParam, int64_t lParam, ZControl* control) {
  ZWindowSystem* service = Service();
  ZNativeWindow* record = ZWindowSystem::FindRecord(control);
  if (!record) return 0;
  const char* label = message == WM_POINTERDOWN ? "Touch down" : message == WM_POINTERUP ? "Touch up" : "Touch move";
  // Declared outside the guard, so cursor positioning is allowed again on every way out, including
  // the early returns.
  struct Restore {
    ZWindowSystem* s;
    ~Restore() {
      if (s) s->SetCursorPositioningAllowed(true);
    }
  } restore{service};
  return ZGuard(label, int64_t(0), [&]() -> int64_t {
    // 1.
    if (Suppressed()) return 0;
    uint32_t flags = uint32_t((wParam >> 16) & 0xFFFF);
    int32_t pointerId = int32_t(wParam & 0xFFFF);
    // 2.
    if (message != WM_POINTERUP && !(flags & POINTER_MESSAGE_FLAG_INCONTACT)) return 0;
    // 3.
    ZPoint point(ZLParamX(lParam), ZLParamY(lParam));
    ZPlatformRect r;
    // Makes the position relative to the window: 570 on a window whose left edge is at 500 becomes
    // 70. If the rectangle can't be read, the point stays as it came.
    if (record->window && ZX11Window::GetRect(record->window, r)) point = ZPoint(point.x - r.left, point.y - r.top);
    // Allocating for moves and releases too keeps the slot valid as an index below; an unknown
    // pointer simply finds no target there.
    int32_t slot = FindTouchPointerSlot(control, pointerId, true);
    // Counted before a release frees its slot, so the last finger going up still counts as single.
    int32_t inUse = 0;
    for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i)
      if (record->touchIds[i] >= 0) ++inUse;
    bool single = inUse < 2;
    uint8_t keyState = control->GetMouseKeyState();
    // Added to the left-button kinds further down, which relies on the kinds for the three buttons
    // being consecutive.
    int32_t button = (flags & POINTER_MESSAGE_FLAG_FIRSTBUTTON)    ? 0
                     : (flags & POINTER_MESSAGE_FLAG_SECONDBUTTON) ? 1
                     : (flags & POINTER_MESSAGE_FLAG_THIRDBUTTON)  ? 2
                                                                   : 0;
    // 4.
    if (service) service->SetCursorPositioningAllowed(false);
    auto send = [&](ZControl* target, int32_t kind, ZPoint at, bool fallback) -> int64_t {
      ZInputEvent e;
      e.control = control;
      e.kind = kind;
      e.x = at.x;
      e.y = at.y;
      e.keyState = keyState;
      e.touchPointer = slot + 1;
      return target->SendEvent(e, fallback && single);
    };
    // 5.
    if (message == WM_POINTERUPDATE) {
      // Moves go to the control the touch began on, even after the finger has left it.
      ZControl* target = record->touchTargets[slot];
      return target ? send(target, K::MouseMove, point, true) : 0;
    }
    // 6.
    if (message == WM_POINTERUP) {
      // The slot is freed before the event goes out, so a failing handler can't leave it occupied.
      record->touchIds[slot] = -1;
      ZControl* target = record->touchTargets[slot];
      record->touchTargets[slot] = nullptr;
      if (!target) return 0;
      // A press that was turned into a right press must end with the matching release.
      int32_t kind = record->rightClickEmulation ? K::MouseRightUp : K::MouseLeftUp + button;
      return send(target, kind, point, true);
    }
    // 7.
    if (single) control->SetMousePosition(point.x, point.y, point, false);
    ZControl* target = control->FindDeepestChildAt(point, true);
    record->touchTargets[slot] = target;
    record->rightClickEmulation = false;
    if (!target) return 0;
    int64_t now = ZClock::Now();
    ZStyle* style = control->GetStyle();
    double d16 = style ? style->ScaleX(16) : 16, d150 = style ? style->ScaleX(150) : 150;
    double distance = std::hypot(double(point.x) - record->lastTapX, double(point.y) - record->lastTapY);
    bool lastStillDown = false;
    // Looks for the previous tap's pointer in the other slots, which tells a second finger from a
    // second tap.
    for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i)
      if (i != slot && record->touchIds[i] == record->lastTapPointer && record->lastTapPointer >= 0) lastStillDown = true;
    int64_t since = now - record->lastTapTime;
    // Double tap: near the last one, soon enough and with that finger lifted. Clearing lastTapTime
    // makes a third tap start afresh. If nobody handles the double click, an ordinary press
    // follows.
    if (record->lastTapTime != 0 && since <= 399 && distance < d16 && !lastStillDown) {
      int64_t r = send(target, K::MouseLeftDoubleClick + button, point, true);
      record->lastTapTime = 0;
      if (r == 0) r = send(target, K::MouseLeftDown + button, point, true);
      return r;
    }
    // A second finger put down while the first still rests makes a right click: the left press is
    // closed and a right one opened at the first finger's position. The second finger loses its
    // target, so its moves and release do nothing, and lifting the first sends the right release.
    if (record->lastTapTime != 0 && since <= 199 && distance < d150 && lastStillDown) {
      ZPoint first(record->lastTapX, record->lastTapY);
      send(target, K::MouseLeftUp, first, false);
      record->touchTargets[slot] = nullptr;
      record->rightClickEmulation = true;
      send(target, K::MouseRightDown, first, false);
      record->lastTapTime = 0;
      return 1;
    }
    record->lastTapPointer = pointerId;
    record->lastTapX = point.x;
    record->lastTapY = point.y;
    record->lastTapTime = now;
    return send(target, K::MouseLeftDown + button, point, true);
  });
}

int64_t WndProcKey(const ZPlatformMessage& message, ZControl* control, int32_t kind, const char* name) {
  ZString label("Processing keyboard event ");
  label.Append(name);
  // Kept outside the lambda because the guard is given a pointer into these bytes.
  ZUtf8String labelBytes(label, true);
  return ZGuard(labelBytes.GetText(), int64_t(0), [&]() -> int64_t {
    ZWindowSystem* service = Service();
    // 1.
    if (service && !service->IsKeyboardInputEnabled()) return 0;
    // 2.
    ZPoint point = control->GetMousePosition();
    ZInputEvent e;
    e.control = control;
    e.kind = kind;
    e.x = point.x;
    e.y = point.y;
    e.keyState = control->GetMouseKeyState();
    e.key = int32_t(message.wParam);
    int64_t result = control->DispatchEvent(e);
    // 3.
    if (result != 0) return result;
    result = ZDefWindowProc(message);
    // Forwarding is the last resort, after both the control and the default procedure have
    // returned 0.
    if (result != 0 || !ZGlobalGUISettings::Get().forwardPluginKeyboardInput.load() || ZHostQuirks::IsBitwig())
      return result;
    ZNativeWindow* record = ZWindowSystem::FindRecord(control);
    if (!record || !service || !record->hostParent) return result;
    // The host's main window: the top-level ancestor of the window it gave us. Without one
    // the key is dropped (sending it to our own queue would only read it again).
    uint64_t host = service->GetHostMainWindow(record->hostParent);
    // A message without a native key code can't be replayed, and sending to the window itself
    // would loop. The result stays 0 even when the key was passed on.
    if (host && host != record->window && message.nativeKeyCode != 0)
      ZX11Window::SendKey(host, kind == K::KeyDown, message.nativeKeyCode, message.nativeKeyState);
    return result;
  });
}

int64_t WndProcChar(const ZPlatformMessage& message, ZControl* control) {
  return ZGuard("Processing keyboard event Char", int64_t(0), [&]() -> int64_t {
    ZWindowSystem* service = Service();
    if (service && !service->IsKeyboardInputEnabled()) return 0;
    ZPoint point = control->GetMousePosition();
    ZInputEvent e;
    e.control = control;
    e.kind = K::Char;
    e.x = point.x;
    e.y = point.y;
    e.keyState = control->GetMouseKeyState();
    // One UTF-16 unit per message. Characters are not forwarded to the host here; WndProcKey
    // passes on the key itself.
    e.character = uint16_t(message.wParam & 0xFFFF);
    int64_t result = control->DispatchEvent(e);
    return result != 0 ? result : ZDefWindowProc(message);
  });
}
