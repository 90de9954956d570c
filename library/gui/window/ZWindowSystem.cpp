/*
 * Creates, moves, shows and destroys the toolkit's native X11 windows and pumps their messages.
 * Each window has a ZNativeWindow record attached to its control, which the methods look up with
 * FindRecord. Initialize must run first, on the GUI thread, since it sets the class name, the
 * default scale and the thread that Show compares with. CreateWindow then ties window, record and
 * control together, and from there on messages reach the control through ZWindowProc. Many methods
 * hold a ZMessageLoopGuard, which counts the call so that messages handled on another thread are
 * refused meanwhile.
 */
#include "library/gui/window/ZWindowSystem.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/codecs/ZUtf8String.h"
#include "library/core/module/ZWarningMessage.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyleCursor.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZMessageLoopGuard.h"
#include "library/gui/window/ZNativeCursor.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/ZWindowProc.h"
#include "library/gui/window/ZWindows.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZX11Cursor.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11EventSource.h"
#include "library/platform/x11/ZX11KeyMap.h"
#include "library/platform/x11/ZX11Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace {

std::atomic<double> dpiOverride{0.0};
// A refused context is reported once per process.
std::atomic<bool> gpuFailureReported{false};

ZString GPUFailureText(const ZString& information) {
  ZString text("Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. "
               "Please consider buying a modern graphics card. If this occurs commonly, use software settings "
               "to disable GPU acceleration permanently.\n\nInformation: ");
  text.Append(information);
  return text;
}

ZPlatformMessageQueue& Queue() { return ZPlatformMessageQueue::GUI(); }

std::string Utf8(const ZString& text) {
  ZUtf8String bytes(text, false);
  return std::string(bytes.GetText() ? bytes.GetText() : "", size_t(bytes.GetSize()));
}

// Platform rectangles exclude right and bottom, ZRect includes them: {0, 0, 800, 500} becomes 0 to
// 799 and 0 to 499. The work-area methods test for an empty rectangle first, since it would turn
// into an inverted one.
ZRect Inclusive(const ZPlatformRect& r) { return ZRect(r.left, r.top, r.right - 1, r.bottom - 1); }

// Gives 0 for a null control, one without a record and one whose window could not be made, so
// callers need a single test.
uint64_t WindowOf(const ZControl* control) {
  ZNativeWindow* record = ZWindowSystem::FindRecord(control);
  return record ? record->window : 0;
}

// The popup style of a control's window: popups take no window manager in between.
bool IsPopup(const ZControl* control) { return control->HasFlag(kFlagDeactivationEndsModal); }

} // namespace

ZWindowSystem::ZWindowSystem() = default;

ZWindowSystem::~ZWindowSystem() {
  for (uint64_t& c : standardCursors_) {
    ZX11Cursor::Release(ZX11Display::Get(), c);
    c = 0;
  }
}

void ZWindowSystem::SetDpiOverride(double dpi) { dpiOverride.store(dpi); }

double ZWindowSystem::GetDpi() {
  double forced = dpiOverride.load();
  if (forced > 0) return forced;
  double dpi = ZX11Window::ResourceDpi();
  return dpi > 0 ? dpi : 96.0;
}

ZNativeWindow* ZWindowSystem::FindRecord(const ZControl* control) {
  return control ? static_cast<ZNativeWindow*>(control->attachedData.Find(ZControl::kNativeWindowTag)) : nullptr;
}

ZControl* ZWindowSystem::ControlOfWindow(uint64_t window) {
  // The user data is cast to ZControl only after the window proves to run ZWindowProc; a window
  // with another procedure may keep something else there.
  if (!window || Queue().GetProcedure(window) != &ZWindowProc) return nullptr;
  return static_cast<ZControl*>(Queue().GetUserData(window));
}

uint64_t ZWindowSystem::CreateTemporaryBackgroundWindow() { return Queue().CreateMessageWindow(nullptr); }

void ZWindowSystem::DestroyWindowIfAny(uint64_t window) {
  if (window) Queue().UnregisterWindow(window);
}

uint32_t& ZWindowSystem::GetCapabilities(uint32_t& out) {
  out = kReportsMouseLeave | kLiveMoveAndSize;
  return out;
}

ZWindowSystemDescription& ZWindowSystem::GetDescription(ZWindowSystemDescription& out) {
  out.version = 0;
  out.name = ZString("X11 native window-system");
  out.credit = ZString("Native windows of the X Window System through Xlib.");
  return out;
}

void ZWindowSystem::Initialize(ZWindows* windows) {
  // 1.
  windows_ = windows;
  guiThread_ = ZThisThread::Id();
  // 2.
  ZString digits = ZString::Int(int64_t(reinterpret_cast<uintptr_t>(this)), 16);
  for (char16_t c = u'a'; c <= u'f'; ++c) digits.SubstituteChar(c, char16_t(c - u'a' + u'A'));
  className_ = ZString("ZWindow");
  className_.Append(digits);
  // 3. The class is the procedure of every window this service makes.
  if (!ZX11Window::IsAvailable()) throw ZException("No X11 display is available.");
  ZX11EventSource::Install();
  systemCursors_ = true;
  // 4.
  if (!ZGlobalGUISettings::Get().hdpi.load()) return;
  // 5.-7. The process counts as DPI aware; the screen's DPI gives the default scale.
  dpiAwareness_ = 2;
  // A screen of 144 DPI gives 1.5, while 72 DPI would give 0.75 and is raised to 1.0.
  defaultScale_ = std::max(GetDpi() / 96.0, 1.0);
}

ZRect ZWindowSystem::GetWorkArea(ZControl* control) {
  // The monitor nearest the control's top-level window.
  ZControl* top = control && control->window ? control->window : control;
  const uint64_t window = WindowOf(top);
  if (!window) return GetWorkAreaAt(nullptr);
  const ZPlatformRect area = ZX11Window::WorkAreaOfWindow(window);
  return area.IsEmpty() ? ZRect() : Inclusive(area);
}

ZRect ZWindowSystem::GetWorkAreaAt(const ZPoint* point) {
  // A point is an empty rectangle there; none means the primary monitor.
  ZPlatformRect at;
  if (point) at = {point->x, point->y, point->x, point->y};
  const ZPlatformRect area = ZX11Window::WorkAreaNear(point ? &at : nullptr);
  if (area.IsEmpty()) return ZRect();
  return Inclusive(area);
}

void ZWindowSystem::SetInputEnabled(bool mouse, bool keyboard) {
  mouseInput_ = mouse;
  keyboardInput_ = keyboard;
}

// Attaches the record, makes the window, then connects the two. The record is owned by the
// control's data and stays there with window 0 even when the window is refused, which is why other
// methods test both. The control becomes the window's user data only after creation, so messages
// handled before that get the default answer.
void ZWindowSystem::CreateWindow(ZControl* control, const ZString& title, bool taskbar, ZPoint position, ZPoint size,
                                 bool embedded) {
  if (!control) return;
  // 1.
  auto* record = new ZNativeWindow;
  if (!control->attachedData.Insert(ZControl::kNativeWindowTag, ZTaggedDataTable<16>::kOwned, record)) return;
  record->embedded = embedded;
  record->scale = defaultScale_;
  record->style = kPopupStyle;
  record->exStyle = kExStyleTopmostAcceptFiles | (taskbar ? 0 : kExStyleToolWindow);
  // 2.
  ZX11Window::CreateInfo info;
  info.title = Utf8(title);
  info.className = Utf8(className_);
  info.x = embedded ? 0 : position.x;
  info.y = embedded ? 0 : position.y;
  info.width = size.x;
  info.height = size.y;
  info.taskbar = taskbar;
  uint64_t window = ZX11Window::Create(info, &ZWindowProc);
  // 3.
  if (!window) ShowMessage("Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
  // 4.
  record->window = window;
  if (!window) return;
  Queue().SetUserData(window, control);
  // 5.
  if (embedded && dpiAwareness_ != 0) Queue().SetTimer(window, 0, kScaleTimerPeriod, nullptr);
  // 6. With OpenGL drawing switched off (ZDrawerOpenGL::IsAvailable) the software path is
  // the only one: that is no GPU failure, so nothing is reported.
  ZGlobalGUISettings& settings = ZGlobalGUISettings::Get();
  if (settings.enable.load() != 0 && ZDrawerOpenGL::IsAvailable()) {
    // Kept because setting up the OpenGL drawer may change the flag, and the software path must
    // get the control back as it was.
    const bool fullRepaint = control->HasFlag(kFlagFullRepaint);
    try {
      // Both failures throw into the one catch block below, which removes the context, if any, and
      // switches OpenGL off for windows made later too.
      if (!record->openGLDrawer.CreateContext(window)) throw ZException(record->openGLDrawer.GetErrorText(), 0);
      if (!record->openGLDrawer.SetUp(control)) throw ZException(record->openGLDrawer.GetErrorText(), 0);
    } catch (const ZException& e) {
      // A context made but refused at set-up goes as well: the window paints in software.
      record->openGLDrawer.DestroyContext();
      control->SetFlag(kFlagFullRepaint, fullRepaint);
      settings.enable = 0;
      gpuFailureReported.store(true);
      ShowMessage(GPUFailureText(e.GetMessage()));
    }
  }
}

// Drops the OpenGL context so that GetDrawer and the next paint use the software drawer. A window
// without a context is left alone, so a second call changes nothing.
void ZWindowSystem::SwitchToSoftwareDrawer(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  if (!record || !record->openGLDrawer.HasContext()) return;
  const ZString reason = record->openGLDrawer.GetErrorText();
  record->openGLDrawer.DestroyContext();
  // Only the OpenGL drawer sets it: the software path keeps its picture between paints.
  control->SetFlag(kFlagFullRepaint, false);
  ZGlobalGUISettings::Get().enable = 0;
  // The exchange lets a single caller see false: the first failure stores its text, and later ones
  // add nothing until ForgetGPUFailureReport.
  if (!gpuFailureReported.exchange(true)) pendingGPUReport_ = GPUFailureText(reason);
}

void ZWindowSystem::ReportGPUFailure() {
  if (pendingGPUReport_.IsEmpty()) return;
  // The text is copied out and cleared before the message box opens: the box runs messages, and a
  // paint among them would otherwise find the text again and open a second box.
  const ZString text = pendingGPUReport_;
  pendingGPUReport_ = ZString();
  ShowMessage(text);
}

void ZWindowSystem::ForgetGPUFailureReport() { gpuFailureReported.store(false); }

// The OpenGL context goes while its window still exists, the user data is cleared before the
// window is destroyed so that late messages find no control, and the record goes last because the
// steps before it read it.
void ZWindowSystem::DestroyWindow(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  if (!record) return;
  if (record->openGLDrawer.HasContext()) record->openGLDrawer.DestroyContext();
  uint64_t window = record->window;
  if (window) {
    Queue().SetUserData(window, nullptr);
    ZMessageLoopGuard counted(this, false);
    ZX11Window::Destroy(window);
  }
  control->attachedData.Remove(ZControl::kNativeWindowTag);
}

void ZWindowSystem::ScaleChanged(ZControl* control) { UpdateScale(control); }

double ZWindowSystem::GetScale(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  if (ZGlobalGUISettings::Get().hdpi.load() && dpiAwareness_ != 0 && record) return record->scale;
  return defaultScale_;
}

double ZWindowSystem::GetBaseScale() { return 1.0; }

void ZWindowSystem::UpdateScale(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  if (!ZGlobalGUISettings::Get().hdpi.load() || dpiAwareness_ == 0 || !record) return;
  // The window's DPI (no lower bound), as a per-window query answers it.
  double scale = GetDpi() / 96.0;
  if (std::fabs(scale - record->scale) < 1e-10) return;
  double old = record->scale;
  // Stored before Rescale: should that resize the window, the size message leads back here, where
  // the scale must already match to end the recursion. Going from 96 to 120 DPI calls Rescale(1.0,
  // 1.25).
  record->scale = scale;
  control->Rescale(old, scale);
}

void ZWindowSystem::MouseStateCleared(ZControl*) {}

void ZWindowSystem::SetParentControl(ZControl* control, ZControl* parentControl, bool apply) {
  if (!apply) return;
  ZNativeWindow* record = FindRecord(control);
  uint64_t parentWindow = WindowOf(parentControl);
  if (record && record->window) {
    // Owned windows stay top-level windows, kept above their owner.
    ZX11Window::SetTransientFor(record->window, parentWindow);
    record->style = kChildStyle;
  }
  UpdateScale(control);
}

// A host of 0 makes the window a popup again. The stored hostParent matters later: a window that
// has one is not moved by SetPosition, not raised by Activate and not shown as a popup.
void ZWindowSystem::SetParentWindow(ZControl* control, uint64_t host) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  if (!record) return;
  // 1. A failure (a host window that no longer exists) is ignored.
  if (record->window) ZX11Window::Reparent(record->window, host, 0, 0);
  // 2.-3.
  record->style = host ? kChildStyle : kPopupStyle;
  record->hostParent = host;
  // 4.
  UpdateScale(control);
}

uint64_t ZWindowSystem::GetNativeHandle(ZControl* control) { return WindowOf(control); }

bool ZWindowSystem::ReservedQuery(ZControl*) { return false; }

bool ZWindowSystem::IsVisible(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  return record && record->window && record->visible;
}

void ZWindowSystem::UpdateCaption(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  if (uint64_t window = WindowOf(control)) ZX11Window::SetTitle(window, Utf8(control->GetCaption()));
}

void ZWindowSystem::SetPosition(ZControl* control, ZPoint position) {
  {
    // The block ends the counted call before UpdateScale, whose Rescale runs the control's own
    // code; SetRect does the same.
    ZMessageLoopGuard counted(this, false);
    ZNativeWindow* record = FindRecord(control);
    if (!record || !record->window) return;
    // An embedded window keeps its place at the host's origin.
    if (!record->embedded && !record->hostParent) ZX11Window::Move(record->window, position.x, position.y);
    control->pos = position;
  }
  UpdateScale(control);
}

void ZWindowSystem::SetRect(ZControl* control, const ZRect& rect) {
  {
    ZMessageLoopGuard counted(this, false);
    ZNativeWindow* record = FindRecord(control);
    if (!record || !record->window) return;
    // Inclusive edges need the + 1: 0 to 799 is 800 wide. An inverted rectangle gives 1, because X
    // refuses a window of size 0, and the subtraction is done in 64 bits so that extreme edges
    // cannot overflow.
    int32_t width = int32_t(std::clamp<int64_t>(int64_t(rect.right) - rect.left + 1, 1, 32767));
    int32_t height = int32_t(std::clamp<int64_t>(int64_t(rect.bottom) - rect.top + 1, 1, 32767));
    // An embedded window only changes its size: its place in the host is (0, 0).
    if (record->embedded)
      ZX11Window::Resize(record->window, width, height);
    else
      ZX11Window::MoveResize(record->window, rect.left, rect.top, width, height);
  }
  UpdateScale(control);
}

ZRect ZWindowSystem::GetWindowRect(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  uint64_t window = WindowOf(control);
  ZPlatformRect r;
  if (!window || !ZX11Window::GetRect(window, r)) return ZRect();
  return Inclusive(r);
}

bool ZWindowSystem::IsPlacementNative(ZControl*) { return false; }

void ZWindowSystem::Maximize(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  // A second call must not pass: it would save the maximized rectangle over the one Restore needs.
  if (!record || !record->window || record->maximized) return;
  record->maximized = true;
  record->savedRect = GetWindowRect(control);
  ZControl* top = control->window ? control->window : control;
  ZRect area = top ? GetWorkArea(top) : GetWorkAreaAt(nullptr);
  if (area.IsEmpty()) return;
  ZX11Window::MoveResize(record->window, area.left, area.top, int32_t(area.Width()), int32_t(area.Height()));
}

void ZWindowSystem::Restore(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  if (!record || !record->window) return;
  // Minimized is tested first: Minimize only hid the window, so showing it is enough. A window
  // that is maximized and not minimized goes back to savedRect instead.
  if (record->minimized) {
    record->minimized = false;
    ZX11Window::Show(record->window, IsPopup(control));
    record->visible = true;
    record->maximized = false;
    return;
  }
  if (!record->maximized) return;
  record->maximized = false;
  const ZRect& r = record->savedRect;
  if (r.right >= r.left && r.bottom >= r.top)
    ZX11Window::MoveResize(record->window, r.left, r.top, int32_t(r.Width()), int32_t(r.Height()));
}

void ZWindowSystem::Minimize(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  if (!record || !record->window) return;
  // Without a task bar to go to, a minimized window is hidden until restored.
  record->minimized = true;
  ZX11Window::Hide(record->window);
  record->visible = false;
}

bool ZWindowSystem::IsMaximized(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  return record && record->window && record->maximized;
}

bool ZWindowSystem::IsMinimized(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  return record && record->minimized;
}

void ZWindowSystem::Show(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  if (!record || !record->window) return;
  // Off the GUI thread the work is only posted, and the method returns without waiting for the
  // window to appear; the WM_PRIVATE_SHOW handler shows it and sets the visible mark.
  if (ZThisThread::Id() != guiThread_) {
    ZPlatformMessage show;
    show.window = record->window;
    show.message = WM_PRIVATE_SHOW;
    Queue().Post(show);
    return;
  }
  ZX11Window::Show(record->window, IsPopup(control) && !record->hostParent);
  record->visible = true;
  record->minimized = false;
}

void ZWindowSystem::Hide(ZControl* control) {
  {
    ZMessageLoopGuard counted(this, false);
    ZNativeWindow* record = FindRecord(control);
    if (!record || !record->window) return;
    ZX11Window::Hide(record->window);
    record->visible = false;
  }
  if (windows_) {
    int64_t now = ZClock::Now();
    windows_->hiddenAt = now;
    windows_->suppressUntil = now + 100;
  }
}

void ZWindowSystem::Activate(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  if (!record || !record->window) return;
  SetCapture(control, false);
  if (!record->hostParent) ZX11Window::Raise(record->window);
  if (ZGlobalGUISettings::Get().enablePluginKeyboardInput.load() || !control->HasFlag(kFlagCreatedEmbedded))
    ZX11Window::Focus(record->window);
}

ZControl* ZWindowSystem::GetForegroundControl() {
  // The toolkit window that was activated last and is still shown.
  if (!windows_) return nullptr;
  ZInlineArray<ZControl*, 0>& list = windows_->Windows();
  // Searched from the end, so of several activated windows the one listed last wins.
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    ZControl* c = list[i];
    ZNativeWindow* record = FindRecord(c);
    if (!record || !record->window || !record->visible) continue;
    if (ControlOfWindow(record->window) == c && c->HasFlag(kFlagActivated)) return c;
  }
  return nullptr;
}

// Dispatches what is waiting, with two limits that give control back to the caller when messages
// keep coming: 1024 in all, and a run of paint and timer messages. PumpEnableCounter at 0 switches
// it off.
int32_t ZWindowSystem::ProcessPendingMessages() {
  if (PumpEnableCounter().load() == 0) return 0;
  ZMessageLoopGuard counted(this, false);
  ZPlatformMessageQueue& queue = Queue();
  int32_t dispatched = 0;
  int32_t run = 0;
  ZPlatformMessage m;
  while (dispatched < 1024 && queue.Peek(m, true)) {
    bool paintOrTimer = m.message == WM_PAINT || m.message == WM_TIMER;
    // The first ten paints or timers in a row raise run to 10; the eleventh sets endsRun, is still
    // dispatched, and ends the loop. Another kind of message sets run back to 0, so mixed traffic
    // goes on.
    bool endsRun = paintOrTimer && run >= 10;
    queue.Dispatch(m);
    ++dispatched;
    run = paintOrTimer ? run + 1 : 0;
    if (endsRun) break;
  }
  return dispatched;
}

// Runs messages until the control has a result, its wake message comes or the queue quits. The
// start time lets the WM_KILLFOCUS handler ignore early focus losses. No ZMessageLoopGuard is held
// here, unlike in RunMessageLoop.
void ZWindowSystem::RunModalLoop(ZControl* control) {
  modalLoopStart_ = ZClock::Now();
  ZPlatformMessageQueue& queue = Queue();
  ZPlatformMessage m;
  for (;;) {
    if (!queue.Get(m)) return; // WM_QUIT: consumed, not posted again
    // Tested before the dispatch too, as the result may be set while Get waits; the message just
    // taken is dropped then.
    if (control->modalResult != 0) return;
    // Comparing the pointer keeps nested loops apart: a wake message for another control is
    // dispatched like other messages and does not end this loop.
    if (m.message == WM_USER && m.lParam == int64_t(reinterpret_cast<intptr_t>(control))) return;
    queue.Dispatch(m);
    if (control->modalResult != 0) return;
  }
}

void ZWindowSystem::EndModalLoop(ZControl* control, int32_t result) {
  // The first result stands; later calls neither replace it nor post again.
  if (!control || control->modalResult != 0) return;
  // Set before the post, so that the loop finds it when the wake message arrives. The message is
  // needed because a loop waiting in Get would not notice the field alone.
  control->modalResult = result;
  ZPlatformMessage wake;
  wake.window = WindowOf(control);
  wake.message = WM_USER;
  wake.lParam = int64_t(reinterpret_cast<intptr_t>(control));
  Queue().Post(wake);
}

void ZWindowSystem::RunMessageLoop() {
  ZMessageLoopGuard counted(this, false);
  ZPlatformMessageQueue& queue = Queue();
  ZPlatformMessage m;
  while (queue.Get(m)) queue.Dispatch(m);
}

void ZWindowSystem::QuitMessageLoop() { Queue().PostQuit(0); }

void ZWindowSystem::DrawDragFrame(int32_t, int32_t, int32_t, int32_t) {
  // Windows are moved and sized live (GetCapabilities bit 2): no outline is drawn.
}

void ZWindowSystem::Invalidate(ZControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ZControl* top_ = control && control->window ? control->window : control;
  uint64_t window = WindowOf(top_);
  if (!window) return;
  // Turns the inclusive corners into exclusive ones, 449 into 450, in 64 bits so that INT32_MAX
  // stays in range. The coordinates are taken as the window's own; the control only picks the
  // window.
  ZPlatformRect r{left, top, int32_t(std::min<int64_t>(int64_t(right) + 1, INT32_MAX)),
                  int32_t(std::min<int64_t>(int64_t(bottom) + 1, INT32_MAX))};
  Queue().InvalidateRect(window, &r);
}

// Paints at once by dispatching a WM_PAINT built here instead of waiting for the pump. The handler
// fetches and clears the update rectangles itself, so they are not painted a second time later;
// with nothing to update, nothing happens.
void ZWindowSystem::UpdateNow(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  ZControl* top = control && control->window ? control->window : control;
  uint64_t window = WindowOf(top);
  ZPlatformRect r;
  if (!window || !Queue().GetUpdateRect(window, r)) return;
  ZPlatformMessage paint;
  paint.window = window;
  paint.message = WM_PAINT;
  Queue().Dispatch(paint);
}

ZDrawer* ZWindowSystem::GetDrawer(ZControl* control) {
  ZNativeWindow* record = FindRecord(control);
  if (!record) return nullptr;
  ZDrawer* drawer = record->openGLDrawer.HasContext() ? record->openGLDrawer.AsDrawer() : nullptr;
  if (!drawer) drawer = &record->windowDrawer;
  // Each request resets the clip to the full surface, 0 to 799 for a width of 800, so no clip of
  // an earlier user carries over. A caller that needs a narrower one must set it after this call.
  drawer->SetClipRect(ZRect(0, 0, drawer->GetWidth() - 1, drawer->GetHeight() - 1));
  return drawer;
}

bool ZWindowSystem::GetScreenShot(ZControl* control, ZBitmap& bitmap) {
  ZNativeWindow* record = FindRecord(control);
  if (!record) return false;
  control->RepaintNow();
  control->RepaintNow();
  if (record->openGLDrawer.HasContext()) {
    if (record->openGLDrawer.GetScreenShot(bitmap)) return true;
    // Refused now: the window goes on in software, and its picture is that one.
    // Its paint shows all of the window, and reports the failure.
    SwitchToSoftwareDrawer(control);
    control->RepaintNow();
  }
  // The picture is the back buffer, not the screen, so windows lying above do not show in it.
  // Alpha is forced to 255 to make it opaque.
  bitmap.Assign(record->backBuffer);
  bitmap.SetAlpha(255);
  return true;
}

bool ZWindowSystem::SetCapture(ZControl* control, bool capture) {
  ZMessageLoopGuard counted(this, false);
  uint64_t window = WindowOf(control);
  if (capture) {
    if (window) ZX11Window::GrabPointer(window);
  } else {
    ZX11Window::UngrabPointer();
  }
  return true;
}

uint8_t ZWindowSystem::GetMouseKeyState() {
  int32_t x = 0, y = 0;
  uint32_t mask = 0;
  if (!ZX11Window::QueryPointer(x, y, mask)) return 0;
  return ZX11KeyMap::KeyStateFromMask(mask);
}

ZPoint ZWindowSystem::GetCursorPos() {
  ZMessageLoopGuard counted(this, false);
  int32_t x = 0, y = 0;
  uint32_t mask = 0;
  if (!ZX11Window::QueryPointer(x, y, mask)) return ZPoint();
  return ZPoint(x, y);
}

ZPoint ZWindowSystem::GetCursorPosInWindow(ZControl* control) {
  ZMessageLoopGuard counted(this, false);
  uint64_t window = WindowOf(control);
  int32_t x = 0, y = 0;
  if (!window || !ZX11Window::PointerInWindow(window, x, y)) return ZPoint();
  return ZPoint(x, y);
}

// Here x and y count from the window's corner: with the window at (100, 50), (10, 20) is (110, 70)
// on the screen. False means only that positioning is switched off; a missing window still answers
// true.
bool ZWindowSystem::SetCursorPosition(ZControl* control, int32_t x, int32_t y) {
  if (!cursorPositioning_) return false;
  ZMessageLoopGuard counted(this, false);
  uint64_t window = WindowOf(control);
  if (!window) return true;
  ZPlatformRect r;
  if (!ZX11Window::GetRect(window, r)) return true;
  int32_t rootX = r.left + x, rootY = r.top + y;
  int32_t px = 0, py = 0;
  uint32_t mask = 0;
  if (ZX11Window::QueryPointer(px, py, mask) && px == rootX && py == rootY) return true;
  ZX11Window::WarpPointer(rootX, rootY);
  // The warp's own motion is no input: every waiting move leaves the queue.
  ZPlatformMessage m;
  Queue().Peek(m, false);
  Queue().RemoveMessages(WM_MOUSEMOVE);
  return true;
}

void ZWindowSystem::TrackMouseLeave(ZControl* control, bool track) {
  if (!track) return;
  if (uint64_t window = WindowOf(control)) Queue().SetLeaveTracking(window, true);
}

void ZWindowSystem::CursorUpdated(ZControl*) {}

uint64_t ZWindowSystem::GetHostMainWindow(uint64_t from) {
  // The first window found is kept, so a later call with another window gets the same answer; 0 is
  // not kept and leads to a new search.
  if (!hostMainWindow_) hostMainWindow_ = ZX11Window::TopLevelAncestor(from);
  return hostMainWindow_;
}

std::atomic<int32_t>& ZWindowSystem::PumpEnableCounter() {
  static std::atomic<int32_t> counter{1};
  return counter;
}

void ZWindowSystem::SetCursor(ZControl* control, ZStyleCursor* cursor, int32_t type) {
  ZMessageLoopGuard counted(this, false);
  ZNativeWindow* record = FindRecord(control);
  // A control without a window of its own (none opened, or the system refused one) shows no
  // cursor: none is made for it, so a painted menu or a missing display asks nothing of X.
  if (!record || !record->window) return;
  uint64_t handle = 0;
  if (systemCursors_ && type >= 0 && type <= 15) {
    // Types of one shape share it.
    if (type == 6 || type == 7 || type == 8) type = 0;
    if (type == 15) type = 4;
    // Made on first use and kept in the slot of the shape: type 7 has become 0 and type 15 has
    // become 4 by now.
    if (!standardCursors_[type]) standardCursors_[type] = ZX11Cursor::CreateStandard(ZX11Display::Get(), type);
    handle = standardCursors_[type];
  } else if (cursor) {
    auto* native = static_cast<ZNativeCursor*>(cursor->attachedData.Find(ZNativeCursor::kTag));
    if (!native) {
      // Built once and attached to the style cursor, which owns it from then on; further windows
      // using that cursor find it above.
      native = new ZNativeCursor(*cursor);
      if (!cursor->attachedData.Insert(ZNativeCursor::kTag, ZTaggedDataTable<8, 3>::kOwned, native)) return;
    }
    handle = native->cursor;
  } else {
    return;
  }
  if (record->cursor == handle) return;
  record->cursor = handle;
  ZX11Window::SetCursor(record->window, handle);
}
