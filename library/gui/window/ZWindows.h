// ZWindows.h
//
// The GUI singleton: one object for the process while at least one GUI module lives. It
// owns the window-system service and the GUI timer (the toolkit's tick), and keeps the
// list of top-level windows, the shared style list, the deferred-repaint list, the
// forced cursor, the drag-and-drop state and the click-suppression times.
//
//   ZWindows* gui = ZWindows::Get();
//   gui->AddDeferredRepaint(control);        // any thread: repainted at the next tick
//   gui->GetWindowSystem()->ProcessPendingMessages();
//
// The singleton pointer, the module count and the style list change under the GUI module
// lock; the deferred-repaint list under the list lock (any thread); everything else is
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/window/ZTimer.h"

#include <atomic>
#include <cstdint>

class ZControl;
class ZStyle;
class ZWindowSystem;
class ZWindowsModule;
class ZXMLNode;

class ZModule;

// Payload of the GUI's documentation notification: the control being documented.
struct ZDocumentationNotification {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
};

class ZWindows : public ZEventReceiver {
public:
  // Raised by the documentation export once a window is in its documented state (no
  // subscriber in the program).
  ZEventT<ZDocumentationNotification> documentationEvent;
  // Loads the global settings from the module's "GPU.xml" (none without a module) and
  // starts the GUI timer.
  explicit ZWindows(const ZModule* module);
  ~ZWindows() override;

  // The singleton, null while no GUI module lives.
  static ZWindows* Get();
  // Under the GUI module lock: the singleton, made when missing (from this module's
  // settings file); its module count is raised by one.
  static ZWindows* AcquireForModule(const ZModule* module);
  // The count lowered; the last module stops the message thread (outside the GUI module
  // lock, which the thread's tick may take) and deletes the singleton under that lock, so
  // a module made meanwhile waits for a fresh one.
  static void ReleaseForModule();
  // Tests: called by the last module's release under the GUI module lock, after the count
  // reached 0 and before the singleton is deleted (null: none).
  using TeardownHook = void (*)();
  static void SetTeardownHook(TeardownHook hook);

  // A started service: the current one, else `service`, else the singleton's own, else a
  // new one; a service whose Initialize throws is deleted and the exception passed on.
  void EnsureWindowSystem(ZWindowSystem* service);
  ZWindowSystem* GetWindowSystem() const { return service_; }

  // Marks the control repaint-pending and lists it once for the next tick. Any thread
  // but the audio thread: it waits for the list lock and may allocate.
  void AddDeferredRepaint(ZControl* control);
  void RemoveDeferredRepaint(ZControl* control);
  int32_t DeferredRepaintCount() const;

  int32_t GetForcedCursor() const { return forcedCursor_; }
  void SetForcedCursor(int32_t id) { forcedCursor_ = id; }
  void BeginCursorOverride();
  void EndCursorOverride();
  // Makes the foreground toolkit window show the forced cursor (or its own) now.
  void ApplyForcedCursor();

  // The tick: the tick event, the GUI event queue, the deferred repaints and every
  // window's collected dirty area, under the global GUI lock.
  void OnTimer();
  // Writes "GPU.xml" and restarts the timer.
  void SaveGlobalSettings();
  // One round of the GUI queue for the platform's drivers (the message thread or a host's
  // run loop): the service's pump, or without a service the queue's timers and messages.
  static void PumpMessages();
  // The process's message thread, which drives the pump while no host loop does: counted
  // by the modules that run it; the first starts it, the last stops and joins it. False
  // when it could not start (the GUI then runs only where a host drives it).
  static bool AcquireMessageThread();
  static void ReleaseMessageThread();
  // The message thread's round: the pump under the window lock, or nothing this time
  // while another thread holds that lock (a host call), so the thread never waits on it.
  static void PumpOnMessageThread();
  // The GUI queue's wake: the platform queue's, which the message thread and a host's run
  // loop both watch. Never waits or allocates.
  static void WakeGUIThread();

  // Style list (module styles).
  void AddStyle(ZStyle* style);
  void ReleaseStyle(ZStyle* style);
  // A style of the list whose settings match (one more reference), else a new one.
  ZStyle* FindOrCreateStyle(ZWindowsModule* module, ZXMLNode& settings);
  // The style itself, or a private copy when other modules share it.
  ZStyle* MakeStyleUnique(ZStyle* style);
  // Lays out again the windows painted with the style and refreshes the others.
  void UpdateStyle(ZStyle* style);
  ZInlineArray<ZStyle*, 0>& Styles() { return styles_; }

  // Top-level windows: every control that owns a native window.
  ZInlineArray<ZControl*, 0>& Windows() { return windows_; }
  bool IsListedWindow(const ZControl* control) const;
  void AddWindow(ZControl* control);
  void RemoveWindow(ZControl* control);

  ZTimer& GetTimer() { return timer_; }
  // The GUI tick's period: the configured frame rate's while a window is listed, else
  // the interface timer's 100 ms (the tick drives the plug-ins' 100 ms timers).
  static constexpr uint32_t kIdleTickPeriod = 100;
  uint32_t TickPeriod() const;
  int32_t GetModuleCount() const { return moduleCount_.load(); }

  // Click suppression after a window was hidden (64-bit platform milliseconds).
  int64_t suppressUntil = 0;
  int64_t hiddenAt = 0;
  // The drag in progress (source null: none).
  ZControl* dragSource = nullptr;
  ZString dragData;
  // Window sizes are rounded up to multiples of this when it is 2 or more.
  int32_t windowSizeStep = 0;

private:
  class GUITimer : public ZTimer {
  public:
    explicit GUITimer(ZWindows* owner) : owner_(owner) {}
    void Fire() override;
    void FireBase() { ZTimer::Fire(); }

  private:
    ZWindows* owner_;
  };

  // Under the list lock: the deferred-repaint list moved out, each mark cleared.
  void TakeDeferredRepaints(ZInlineArray<ZControl*, 0>& out);
  // Stops the message thread unless a module counted since the caller looked uses it.
  static void StopMessageThreadForTeardown(const ZWindows* gui);

  GUITimer timer_;
  ZString settingsPath_;
  std::atomic<int32_t> moduleCount_{0};
  ZWindowSystem* service_ = nullptr;
  ZWindowSystem* ownService_ = nullptr;
  ZInlineArray<ZControl*, 0> windows_;
  int32_t forcedCursor_ = -1;
  ZInlineArray<ZStyle*, 0> styles_;
  ZInlineArray<ZControl*, 0> deferredRepaint_;
  mutable ZCriticalSection listLock_;
};
