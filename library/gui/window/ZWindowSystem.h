// ZWindowSystem.h
//
// The only place where the toolkit meets the native window layer: native windows of the
// toolkit's own window class (one class per service, "ZWindow" + the service's address),
// their creation, embedding into a host window, placement, showing, scaling, cursors,
// capture, the message loops and the DPI scale. Here the native layer is X11: the
// platform's window functions (library/platform/x11/) carry each operation out; the
// toolkit above never sees an X11 type. Windows are identified by their platform window
// id (uint64_t); 0 is none.
//
//   ZWindowSystem* service = ZWindows::Get()->GetWindowSystem();
//   service->CreateWindow(control, "Editor", false, {0, 0}, {640, 400}, true);
//   service->SetParentWindow(control, hostWindow);
//
// GUI thread (the thread that ran Initialize); Show adapts itself to other threads.
// Counted operations run inside a ZMessageLoopGuard.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <atomic>
#include <cstdint>

class ZBitmap;
class ZControl;
class ZDrawer;
class ZNativeWindow;
class ZStyleCursor;
class ZWindows;

struct ZWindowSystemDescription {
  int32_t version = 0;
  ZString name;
  ZString credit;
};

class ZWindowSystem {
public:
  // The popup style of creation and the child style of embedding, kept as the record's
  // values; the extended styles of creation.
  static constexpr uint32_t kPopupStyle = 0x840B0000;
  static constexpr uint32_t kChildStyle = 0x440B0000;
  static constexpr uint32_t kExStyleTopmostAcceptFiles = 0x18;
  static constexpr uint32_t kExStyleToolWindow = 0x80;
  // The period of the scale timer of embedded windows.
  static constexpr uint32_t kScaleTimerPeriod = 200;
  // Capability bits of GetCapabilities.
  static constexpr uint32_t kReportsMouseLeave = 1;
  static constexpr uint32_t kLiveMoveAndSize = 2;

  ZWindowSystem();
  virtual ~ZWindowSystem();
  ZWindowSystem(const ZWindowSystem&) = delete;
  ZWindowSystem& operator=(const ZWindowSystem&) = delete;

  virtual uint32_t& GetCapabilities(uint32_t& out);
  virtual ZWindowSystemDescription& GetDescription(ZWindowSystemDescription& out);
  // Stores the singleton and the GUI thread, registers the window class, and with "HDPI"
  // on reads the default scale from Xft.dpi. Throws ZException when there is no display.
  virtual void Initialize(ZWindows* windows);
  // Work areas, inclusive: of the monitor nearest the control's top-level window (the
  // primary monitor's while it has no native window), of the monitor nearest the point,
  // and for a null point of the primary monitor.
  virtual ZRect GetWorkArea(ZControl* control);
  virtual ZRect GetWorkAreaAt(const ZPoint* point);
  virtual void SetInputEnabled(bool mouse, bool keyboard);
  virtual void CreateWindow(ZControl* control, const ZString& title, bool taskbar, ZPoint position, ZPoint size,
                            bool embedded);
  virtual void DestroyWindow(ZControl* control);
  virtual void ScaleChanged(ZControl* control);
  virtual double GetScale(ZControl* control);
  virtual double GetBaseScale();
  virtual void UpdateScale(ZControl* control);
  virtual void MouseStateCleared(ZControl* control);
  virtual void SetParentControl(ZControl* control, ZControl* parentControl, bool apply);
  virtual void SetParentWindow(ZControl* control, uint64_t host);
  virtual uint64_t GetNativeHandle(ZControl* control);
  virtual bool ReservedQuery(ZControl* control);
  virtual bool IsVisible(ZControl* control);
  virtual void UpdateCaption(ZControl* control);
  virtual void SetPosition(ZControl* control, ZPoint position);
  virtual void SetRect(ZControl* control, const ZRect& rect);
  virtual ZRect GetWindowRect(ZControl* control);
  virtual bool IsPlacementNative(ZControl* control);
  virtual void Maximize(ZControl* control);
  virtual void Restore(ZControl* control);
  virtual void Minimize(ZControl* control);
  virtual bool IsMaximized(ZControl* control);
  virtual bool IsMinimized(ZControl* control);
  virtual void Show(ZControl* control);
  virtual void Hide(ZControl* control);
  virtual void Activate(ZControl* control);
  virtual ZControl* GetForegroundControl();
  virtual int32_t ProcessPendingMessages();
  virtual void RunModalLoop(ZControl* control);
  virtual void EndModalLoop(ZControl* control, int32_t result);
  virtual void RunMessageLoop();
  virtual void QuitMessageLoop();
  virtual void DrawDragFrame(int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void Invalidate(ZControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void UpdateNow(ZControl* control);
  virtual ZDrawer* GetDrawer(ZControl* control);
  virtual bool GetScreenShot(ZControl* control, ZBitmap& bitmap);
  virtual bool SetCapture(ZControl* control, bool capture);
  virtual void SetCursor(ZControl* control, ZStyleCursor* cursor, int32_t type);
  virtual void CursorUpdated(ZControl* window);
  virtual ZPoint GetCursorPos();
  virtual ZPoint GetCursorPosInWindow(ZControl* control);
  virtual bool SetCursorPosition(ZControl* control, int32_t x, int32_t y);
  virtual void TrackMouseLeave(ZControl* control, bool track);
  virtual uint8_t GetMouseKeyState();

  // A window whose OpenGL context was refused after creation (a GPU reset or switch) goes
  // on with the software drawer: its context released, GPU drawing off for every later
  // window, and the failure kept for ReportGPUFailure, once per process. Reports nothing
  // itself: it runs inside a paint.
  void SwitchToSoftwareDrawer(ZControl* control);
  // Tells the kept failure to the report sink; called where no paint is under way.
  void ReportGPUFailure();
  // For tests: the next refused context is reported again.
  static void ForgetGPUFailureReport();

  // The window's control (its user data), null for windows of no toolkit class.
  static ZControl* ControlOfWindow(uint64_t window);
  // The native-window record of a control, null without one.
  static ZNativeWindow* FindRecord(const ZControl* control);
  // The shared hidden window of timers: a window of the message queue only.
  static uint64_t CreateTemporaryBackgroundWindow();
  static void DestroyWindowIfAny(uint64_t window);

  const ZString& GetClassName() const { return className_; }
  ZWindows* GetWindows() const { return windows_; }
  double GetDefaultScale() const { return defaultScale_; }
  uint32_t GetGUIThread() const { return guiThread_; }
  bool IsMouseInputEnabled() const { return mouseInput_; }
  bool IsKeyboardInputEnabled() const { return keyboardInput_; }
  bool AreSystemCursorsAvailable() const { return systemCursors_; }
  int32_t GetProcessDpiAwareness() const { return dpiAwareness_; }
  int64_t GetModalLoopStart() const { return modalLoopStart_; }
  // Cleared while a touch event is dispatched: SetCursorPosition then does nothing.
  void SetCursorPositioningAllowed(bool allowed) { cursorPositioning_ = allowed; }
  bool IsCursorPositioningAllowed() const { return cursorPositioning_; }
  // The host's main window of key forwarding (found once, then cached).
  uint64_t GetHostMainWindow(uint64_t from);
  void SetHostMainWindow(uint64_t window) { hostMainWindow_ = window; }

  // The message-loop counter of counted operations (ZMessageLoopGuard).
  ZCriticalSection& GetServiceLock() { return serviceLock_; }
  ZCriticalSection& GetPaintLock() { return paintLock_; }
  int32_t messageLoopCounter = 0;
  uint32_t counterHolderThread = 0;

  // The pump-enable counter: while 0, ProcessPendingMessages does nothing (1 at start).
  static std::atomic<int32_t>& PumpEnableCounter();

  // Tests replace the DPI the service reads (0: the X resource Xft.dpi, else 96).
  static void SetDpiOverride(double dpi);
  static double GetDpi();

protected:
  // For services that start without the native layer (tests).
  void SetDefaultScale(double scale) { defaultScale_ = scale; }

private:
  ZWindows* windows_ = nullptr;
  double defaultScale_ = 1.0;
  uint32_t guiThread_ = 0;
  bool mouseInput_ = true;
  bool keyboardInput_ = true;
  bool systemCursors_ = false;
  bool cursorPositioning_ = true;
  uint64_t hostMainWindow_ = 0;
  int64_t modalLoopStart_ = 0;
  ZString className_;
  int32_t dpiAwareness_ = 0;
  ZCriticalSection serviceLock_;
  ZCriticalSection paintLock_;
  // The failure SwitchToSoftwareDrawer kept for ReportGPUFailure (empty: none).
  ZString pendingGPUReport_;
  // The standard cursors by type, made on first use.
  uint64_t standardCursors_[16] = {};
};
