/*
 * Turns the messages of a native window into calls on the control behind it and paints that
 * control to the screen. ZWindowProc finds the control in the queue's user data, takes the GUI
 * lock and passes the message to Handle, which answers it directly, through a helper or through
 * the input handlers. For a paint message, PaintNativeWindow draws with OpenGL or into the back
 * buffer kept in the window's ZNativeWindow record, and then copies the update rectangles from
 * that buffer. Exceptions end in ZWindowProc, so a handler must undo its temporary state on the
 * way out.
 */
#include "library/gui/window/ZWindowProc.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZDeviceContext.h"
#include "library/gui/graphics/ZSystemBitmap.h"
#include "library/gui/window/ZMessageLoopGuard.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/file/ZFile.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZGraphicsDevice.h"
#include "library/platform/x11/ZPlatformDrop.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZX11Window.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace K = ZInputEventKind;

namespace {

// Paints under way on this thread (a paint may run another window's).
thread_local int32_t paintDepth = 0;

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Hands the dropped files to the control as absolute paths with doubled slashes made single. The
// list ends at the first empty path; a drop that cannot be read from wParam, or that the control
// does not take (DropFiles gives 0), goes to the default handling.
int64_t HandleDropFiles(const ZPlatformMessage& m, ZControl* control) {
  ZPlatformDrop* drop = ZPlatformDrop::FromWParam(m.wParam);
  if (!drop) return ZDefWindowProc(m);
  ZStringArray paths;
  for (int32_t i = 0; i < drop->Count(); ++i) {
    const std::string& bytes = drop->Path(i);
    if (bytes.empty()) break;
    ZString path = DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
    path = ZFile::GetAbsolutePath(path);
    path.Replace("//", "/", true);
    paths.Add(path);
  }
  // The queue frees the drop after the dispatch.
  if (control->DropFiles(paths) != 0) return 0;
  return ZDefWindowProc(m);
}

// Clamps the proposed rectangle in place by moving only right and bottom. The bounds carry one
// extra pixel: with a minimum of 100 and a maximum of 300, a width of 500 becomes 301 and one of
// 50 becomes 101. On an axis without its resizable flag the maximum is the minimum, so the size is
// fixed. The inner max keeps the upper bound from falling below the lower one, which std::clamp
// requires.
int64_t HandleSizing(const ZPlatformMessage& m, ZControl* control) {
  auto* r = reinterpret_cast<ZPlatformRect*>(intptr_t(m.lParam));
  if (!r) return 0;
  int32_t maxW = control->HasFlag(kFlagResizableX) ? control->maxSize.x : control->minSize.x;
  int32_t maxH = control->HasFlag(kFlagResizableY) ? control->maxSize.y : control->minSize.y;
  int64_t w = int64_t(r->right) - r->left;
  w = std::clamp<int64_t>(w, int64_t(control->minSize.x) + 1, std::max<int64_t>(int64_t(maxW) + 1, int64_t(control->minSize.x) + 1));
  r->right = int32_t(std::min<int64_t>(r->left + w, INT32_MAX));
  int64_t h = int64_t(r->bottom) - r->top;
  h = std::clamp<int64_t>(h, int64_t(control->minSize.y) + 1, std::max<int64_t>(int64_t(maxH) + 1, int64_t(control->minSize.y) + 1));
  r->bottom = int32_t(std::min<int64_t>(r->top + h, INT32_MAX));
  return 0;
}

// Moves the window to its work area after a maximizing size message. Unlike
// ZWindowSystem::Maximize it leaves the record's maximized mark and saved rectangle alone.
void MaximizeBySize(ZControl* control) {
  ZWindowSystem* service = Service();
  ZNativeWindow* record = ZWindowSystem::FindRecord(control);
  if (!service || !record || !record->window) return;
  ZControl* top = control->window ? control->window : control;
  ZRect area = top ? service->GetWorkArea(top) : service->GetWorkAreaAt(nullptr);
  if (!area.IsEmpty())
    ZX11Window::MoveResize(record->window, area.left, area.top, int32_t(area.Width()), int32_t(area.Height()));
}

int64_t Handle(const ZPlatformMessage& m, ZControl* control, ZWindowSystem* service) {
  switch (m.message) {
  case WM_CREATE:
  case WM_SHOWWINDOW:
  case WM_HELP: return 0;
  case WM_DESTROY:
  case WM_ERASEBKGND:
  case WM_SETCURSOR:
  case WM_NCHITTEST: return 1;
  case WM_MOVE:
    control->pos = ZPoint(ZLParamX(m.lParam), ZLParamY(m.lParam));
    if (service) service->UpdateScale(control);
    control->OnPositionChanged(control->pos.x, control->pos.y, control->GetWidth(), control->GetHeight());
    return ZDefWindowProc(m);
  case WM_SIZE:
    if (m.wParam == SIZE_RESTORED) {
      control->SetSizeAtLeastMinimum(ZLParamLow(m.lParam), ZLParamHigh(m.lParam));
    } else if (m.wParam == SIZE_MAXIMIZED) {
      MaximizeBySize(control);
    }
    if (service) service->UpdateScale(control);
    control->OnPositionChanged(control->pos.x, control->pos.y, control->GetWidth(), control->GetHeight());
    return ZDefWindowProc(m);
  case WM_SETFOCUS:
    control->ActivateWindow();
    if (control->IsInputAllowed()) {
      ZInputEvent e;
      e.control = control;
      e.kind = K::WindowActivation;
      e.active = 1;
      control->DispatchEvent(e);
    }
    return 0;
  case WM_KILLFOCUS: {
    ZControl* other = ZWindowSystem::ControlOfWindow(m.wParam);
    ZWindows* gui = ZWindows::Get();
    if (other && (!gui || !gui->IsListedWindow(other))) other = nullptr;
    // A modal popup that ends on deactivation ignores a focus loss within 100 clock units of the
    // start time taken by RunModalLoop; a focus change caused by its own opening could otherwise
    // end it at once.
    if (control->HasFlag(kFlagShownModally) && control->HasFlag(kFlagDeactivationEndsModal) && service &&
        ZClock::Now() - service->GetModalLoopStart() < 100)
      return 0;
    ZInputEvent e;
    e.control = control;
    e.kind = K::WindowActivation;
    e.active = 0;
    e.otherWindow = other;
    control->DispatchEvent(e);
    return 0;
  }
  case WM_PAINT: {
    ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
    ZPlatformMessageQueue::UpdateRects rects;
    if (queue.GetUpdateRects(m.window, rects) == 0) return 0;
    {
      ZScopedLock paint(service ? service->GetPaintLock() : ZControl::InvalidationLock());
      // Nested paints raise this to 2: the inner one comes back to 1 and stays silent, and only
      // the outermost, back at 0, reports a GPU failure. Leave lowers it on an exception too.
      ++paintDepth;
      struct Leave {
        ~Leave() { --paintDepth; }
      } leave;
      // The rectangles were copied above, so the update region can be cleared before painting.
      // Cleared afterwards, it would also lose what was invalidated while the controls painted.
      queue.Validate(m.window);
      PaintNativeWindow(control, rects);
      bool accept = control->HasFlag(kFlagAcceptsFiles);
      if (queue.AcceptsFiles(m.window) != accept) ZX11Window::SetAcceptFiles(m.window, accept);
    }
    // A context refused in the paint is told once it has returned: a message box inside
    // it would run messages (another paint among them) in the middle of a frame.
    if (paintDepth == 0 && service) service->ReportGPUFailure();
    return 0;
  }
  case WM_CLOSE:
    // A window in a modal loop is not closed here: the posted WM_USER carries its control in
    // lParam, which RunModalLoop recognizes as the sign to return.
    if (control->HasFlag(kFlagShownModally) && !control->HasFlag(kFlagModalWithoutLoop)) {
      ZPlatformMessage wake;
      wake.window = m.window;
      wake.message = WM_USER;
      wake.lParam = int64_t(reinterpret_cast<intptr_t>(control));
      ZPlatformMessageQueue::GUI().Post(wake);
    } else {
      control->CloseWindow();
    }
    return 0;
  case WM_STYLECHANGING:
  case WM_STYLECHANGED:
  case WM_SYSCOMMAND: return ZDefWindowProc(m);
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN: return WndProcKey(m, control, K::KeyDown, "KeyDown");
  case WM_KEYUP:
  case WM_SYSKEYUP: return WndProcKey(m, control, K::KeyUp, "KeyUp");
  case WM_CHAR: return WndProcChar(m, control);
  case WM_TIMER:
    // The scale timer of embedded windows (no window of this toolkit is dragged natively).
    if (service) service->UpdateScale(control);
    return 0;
  case WM_MOUSEMOVE: return WndProcMouse(m.wParam, m.lParam, control, K::MouseMove, 0, false, false);
  case WM_LBUTTONDOWN: return WndProcMouse(m.wParam, m.lParam, control, K::MouseLeftDown, 0, false, true);
  case WM_RBUTTONDOWN: return WndProcMouse(m.wParam, m.lParam, control, K::MouseRightDown, 0, false, true);
  case WM_MBUTTONDOWN: return WndProcMouse(m.wParam, m.lParam, control, K::MouseMiddleDown, 0, false, true);
  case WM_LBUTTONUP: return WndProcMouse(m.wParam, m.lParam, control, K::MouseLeftUp, 0, false, false);
  case WM_RBUTTONUP: return WndProcMouse(m.wParam, m.lParam, control, K::MouseRightUp, 0, false, false);
  case WM_MBUTTONUP: return WndProcMouse(m.wParam, m.lParam, control, K::MouseMiddleUp, 0, false, false);
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDBLCLK: {
    // The index works only while the left, right and middle kinds follow each other in that order,
    // for double clicks as well as for presses: a middle double click is MouseLeftDoubleClick + 2.
    int32_t index = m.message == WM_LBUTTONDBLCLK ? 0 : m.message == WM_RBUTTONDBLCLK ? 1 : 2;
    int64_t r = WndProcMouse(m.wParam, m.lParam, control, K::MouseLeftDoubleClick + index, 0, false, true);
    // An unhandled double click is a press at the pointer's place now.
    if (r == 0) r = WndProcMouse(m.wParam, m.lParam, control, K::MouseLeftDown + index, 0, true, true);
    return r;
  }
  case WM_MOUSEWHEEL:
    return WndProcMouse(m.wParam, m.lParam, control, K::MouseWheel, ZWheelDelta(m.wParam), true, false);
  case WM_SIZING: return HandleSizing(m, control);
  case WM_CAPTURECHANGED: control->CaptureLost(); return 0;
  case WM_DROPFILES: return HandleDropFiles(m, control);
  case WM_POINTERUPDATE:
  case WM_POINTERDOWN:
  case WM_POINTERUP: WndProcTouch(m.message, m.wParam, m.lParam, control); return 0;
  case WM_MOUSELEAVE:
    if (service && service->IsMouseInputEnabled()) control->LeaveHover();
    return 0;
  case WM_DPICHANGED:
    if (service) service->UpdateScale(control);
    return 0;
  case WM_PRIVATE_SHOW:
  case WM_PRIVATE_HIDE: {
    ZNativeWindow* record = ZWindowSystem::FindRecord(control);
    if (!record || !record->window) return 0;
    if (m.message == WM_PRIVATE_SHOW) {
      ZX11Window::Show(record->window, control->HasFlag(kFlagDeactivationEndsModal) && !record->hostParent);
      record->visible = true;
    } else {
      ZX11Window::Hide(record->window);
      record->visible = false;
    }
    return 0;
  }
  default: return ZDefWindowProc(m);
  }
}

} // namespace

int64_t ZDefWindowProc(const ZPlatformMessage& message) {
  switch (message.message) {
  case WM_NCHITTEST: return 1;
  default: return 0;
  }
}

int64_t ZWindowProc(const ZPlatformMessage& m) {
  // 1.
  auto* control = static_cast<ZControl*>(ZPlatformMessageQueue::GUI().GetUserData(m.window));
  // There is no control before CreateWindow stores it and after DestroyWindow clears it, so
  // messages of a window half made or on its way out get the default answer.
  if (!control) return ZDefWindowProc(m);
  // 2.
  ZControl* exclusive = ExclusiveWindow();
  if (exclusive && exclusive != control) return ZDefWindowProc(m);
  ZWindowSystem* service = Service();
  // 3.-4.
  std::optional<ZScopedLock> hold;
  try {
    // The lock lives in an optional outside the try block so that it is still held while Handle
    // runs. The guard is only a test and ends with the block; a refusal throws.
    hold.emplace(ZGUIEventPump::WindowLock());
    ZMessageLoopGuard check(service, true);
  } catch (const ZException&) {
    hold.reset();
    // A refused paint is asked for again, or the window would keep its old picture; other refused
    // messages get the default answer. The lock is released first.
    if (m.message == WM_PAINT) ZPlatformMessageQueue::GUI().InvalidateRect(m.window, nullptr);
    return ZDefWindowProc(m);
  }
  // 5.-6.
  try {
    return Handle(m, control, service);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZGuardVoid("ZWindowProc (messages)", [] { throw; });
    return 0;
  }
}

void PaintNativeWindow(ZControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Inclusive coordinates: a one-pixel update has right == left and bottom == top.
  if (right < left || bottom < top) return;
  ZPlatformMessageQueue::UpdateRects rects;
  // The 64-bit sum keeps a right edge of INT32_MAX from overflowing; a pixel at (5, 6) becomes the
  // rectangle {5, 6, 6, 7}.
  rects.Add(ZPlatformRect{left, top, int32_t(std::min<int64_t>(int64_t(right) + 1, INT32_MAX)),
                          int32_t(std::min<int64_t>(int64_t(bottom) + 1, INT32_MAX))});
  PaintNativeWindow(control, rects);
}

void PaintNativeWindow(ZControl* control, const ZPlatformMessageQueue::UpdateRects& rects) {
  // 1.-2.
  ZNativeWindow* record = ZWindowSystem::FindRecord(control);
  if (!record || !record->window || rects.IsEmpty()) return;
  // 3.
  int32_t width = control->GetWidth(), height = control->GetHeight();
  if (width <= 0 || height <= 0) return;
  // 4.
  bool whole = false;
  if (record->openGLDrawer.HasContext()) {
    // An OpenGL frame is complete in itself: the update rectangles play no part and the back
    // buffer is not touched.
    if (record->openGLDrawer.BeginFrame(width, height, 1.0, 1.0)) {
      control->PerformPaintDispatch();
      record->openGLDrawer.EndFrame();
      return;
    }
    // The driver refused the context (a GPU reset or switch): the window goes on with the
    // software drawer from this paint, which shows all of it.
    if (ZWindowSystem* service = Service()) service->SwitchToSoftwareDrawer(control);
    if (record->openGLDrawer.HasContext()) return;
    whole = true;
  }
  // 5.
  ZPlatformMessageQueue::UpdateRects shown = rects;
  if (record->backBuffer.Width != width || record->backBuffer.Height != height) {
    // The memory context goes with the bitmap it was used for; it is made again below, before the
    // copy.
    if (record->memoryContext && record->backBuffer.SystemBitmap) {
      delete record->memoryContext;
      record->memoryContext = nullptr;
    }
    record->backBuffer.SetSizeSystem(ZPoint(width, height));
    record->windowDrawer.Target = &record->backBuffer;
    whole = true;
  }
  if (whole) {
    // The back buffer does not hold the window's current picture here, so all controls have to
    // paint, and the copy covers the whole window instead of the rectangles asked for.
    control->InvalidateAll();
    shown.Clear();
    shown.Add(ZPlatformRect{0, 0, width, height});
  }
  // 6.
  control->PerformPaintDispatch();
  // 7. Only the rectangles reach the screen, each on its own.
  if (!record->backBuffer.SystemBitmap) return;
  if (!record->windowContext) record->windowContext = new ZDeviceContext(record->window);
  if (!record->memoryContext) {
    record->memoryContext = new ZDeviceContext;
    record->memoryContext->CreateCompatible(*record->windowContext);
  }
  // Set only while the copy runs; both ways out of it reset this pointer and deselect the bitmap.
  record->paintContext = record->memoryContext;
  record->memoryContext->Select(*record->backBuffer.SystemBitmap);
  try {
    for (const ZPlatformRect& r : shown) {
      // Clips to the window: {-5, 0, 20, 10} is copied as 20 by 10 pixels from (0, 0). Source and
      // target coordinates are equal because the back buffer has the window's layout.
      const int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
      const int32_t rr = std::min(r.right, width), b = std::min(r.bottom, height);
      if (rr <= l || b <= t) continue;
      record->windowContext->BitBlt(l, t, rr - l, b - t, *record->memoryContext, l, t, ZGraphicsDevice::kSourceCopy);
    }
  } catch (...) {
    record->memoryContext->Deselect(*record->backBuffer.SystemBitmap);
    record->paintContext = nullptr;
    throw;
  }
  record->memoryContext->Deselect(*record->backBuffer.SystemBitmap);
  record->paintContext = nullptr;
  // Xlib buffers requests; without the flush the copies could stay unsent until a later call.
  ZX11Window::Flush();
}
