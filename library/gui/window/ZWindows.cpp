#include "library/gui/window/ZWindows.h"

#include "library/core/string/ZGuardReport.h"
#include "library/platform/ZMutex.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZLockable.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/io/module/ZModule.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZPlatformRunLoop.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::atomic<ZWindows*> singleton{nullptr};

// Never taken by the message thread, so the last release may join it holding this.
ZMutex messageThreadMutex;
int32_t messageThreadUsers = 0;

std::atomic<ZWindows::TeardownHook> teardownHook{nullptr};

void RemoveFrom(ZInlineArray<ZControl*, 0>& list, const ZControl* c) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list[i] == c) {
      list.RemoveAt(i);
      return;
    }
}

} // namespace

ZWindows::ZWindows(const ZModule* module) : timer_(this) {
  if (module) {
    settingsPath_ = module->GetDataPath_File_User("GPU.xml", false);
    try {
      ZXMLNode root("GPU");
      root.LoadFromFile(settingsPath_);
      ZXMLStoreContext load{0, &root};
      StoreGlobalSettings(load);
    } catch (const ZException&) {
      // Missing or unreadable: the settings keep their values.
    }
  }
  timer_.Start(TickPeriod());
  ZPlatformRunLoop::SetPump(&PumpMessages);
  ZPlatformRunLoop::SetThreadPump(&PumpOnMessageThread);
  // A post to the GUI queue or a set-up queue wakes the thread that runs them, whichever
  // drives it.
  ZGUIEventPump::SetWake(&WakeGUIThread);
}

ZWindows::~ZWindows() {
  // No driver may pump while the singleton goes.
  ZGUIEventPump::SetWake(nullptr);
  ZPlatformRunLoop::StopMessageThread();
  ZPlatformRunLoop::SetPump(nullptr);
  ZPlatformRunLoop::SetThreadPump(nullptr);
  ZWindowSystem* service = service_;
  service_ = nullptr;
  ownService_ = nullptr;
  delete service;
  ZDrawerOpenGL::ReleaseSharedContext();
  dragData = ZString();
  windows_.Clear();
  styles_.Clear();
  deferredRepaint_.Clear();
  DetachAllEvents();
}

ZWindows* ZWindows::Get() { return singleton.load(std::memory_order_acquire); }

ZWindows* ZWindows::AcquireForModule(const ZModule* module) {
  ZScopedLock hold(ZSharedResources::Instance().GUIModuleLock());
  ZWindows* gui = singleton.load();
  if (!gui) {
    gui = new ZWindows(module);
    singleton.store(gui, std::memory_order_release);
  }
  gui->moduleCount_.fetch_add(1);
  return gui;
}

void ZWindows::ReleaseForModule() {
  ZCriticalSection& lock = ZSharedResources::Instance().GUIModuleLock();
  for (;;) {
    ZWindows* gui = singleton.load();
    if (!gui) return;
    // The last module stops the message thread before it takes the lock: the thread's tick
    // may wait for that lock (styles), so joining it under the lock could hang.
    if (gui->moduleCount_.load() <= 1) StopMessageThreadForTeardown(gui);
    ZScopedLock hold(lock);
    gui = singleton.load();
    if (!gui) return;
    // A module made meanwhile keeps the singleton (and the thread it may have started).
    if (gui->moduleCount_.load() > 1) {
      gui->moduleCount_.fetch_sub(1);
      return;
    }
    // Started again between the stop and the lock: stopped once more, outside the lock.
    if (ZPlatformRunLoop::IsMessageThreadRunning()) continue;
    gui->moduleCount_.fetch_sub(1);
    singleton.store(nullptr, std::memory_order_release);
    // Deleted under the lock: no module makes a second singleton while this one goes.
    if (TeardownHook hook = teardownHook.load()) hook();
    delete gui;
    return;
  }
}

void ZWindows::StopMessageThreadForTeardown(const ZWindows* gui) {
  std::lock_guard<ZMutex> hold(messageThreadMutex);
  // A module counted since has its own use of the thread; one counted later starts it
  // again after this lock, as the users are none.
  if (gui->moduleCount_.load() > 1) return;
  messageThreadUsers = 0;
  ZPlatformRunLoop::StopMessageThread();
}

void ZWindows::SetTeardownHook(TeardownHook hook) { teardownHook.store(hook); }

void ZWindows::EnsureWindowSystem(ZWindowSystem* service) {
  if (service_) return;
  ZWindowSystem* chosen = service ? service : ownService_;
  if (!chosen) {
    chosen = new ZWindowSystem;
    ownService_ = chosen;
  }
  service_ = chosen;
  try {
    chosen->Initialize(this);
  } catch (...) {
    service_ = nullptr;
    ownService_ = nullptr;
    delete chosen;
    throw;
  }
}

void ZWindows::AddDeferredRepaint(ZControl* control) {
  if (!control) return;
  ZScopedLock hold(listLock_);
  // The mark changes only under the list lock, so it is set exactly while the control
  // waits in the list (the control's destructor reads it to leave the list).
  control->repaintPending.store(true, std::memory_order_relaxed);
  for (ZControl* c : deferredRepaint_)
    if (c == control) return;
  deferredRepaint_.Append(control);
}

void ZWindows::RemoveDeferredRepaint(ZControl* control) {
  ZScopedLock hold(listLock_);
  RemoveFrom(deferredRepaint_, control);
  control->repaintPending.store(false, std::memory_order_relaxed);
}

void ZWindows::TakeDeferredRepaints(ZInlineArray<ZControl*, 0>& out) {
  ZScopedLock hold(listLock_);
  out = std::move(deferredRepaint_);
  deferredRepaint_.Clear();
  for (ZControl* c : out) c->repaintPending.store(false, std::memory_order_relaxed);
}

int32_t ZWindows::DeferredRepaintCount() const {
  ZScopedLock hold(listLock_);
  return deferredRepaint_.Count();
}

bool ZWindows::IsListedWindow(const ZControl* control) const {
  for (const ZControl* c : windows_)
    if (c == control) return true;
  return false;
}

uint32_t ZWindows::TickPeriod() const {
  return windows_.Count() > 0 ? ZGlobalGUISettings::Get().TimerPeriod() : kIdleTickPeriod;
}

void ZWindows::AddWindow(ZControl* control) {
  if (IsListedWindow(control)) return;
  windows_.Append(control);
  // The first window: the tick runs at the frame rate.
  if (windows_.Count() == 1) timer_.Start(TickPeriod());
}

void ZWindows::RemoveWindow(ZControl* control) {
  const int32_t before = windows_.Count();
  RemoveFrom(windows_, control);
  if (before > 0 && windows_.Count() == 0) timer_.Start(TickPeriod());
}

void ZWindows::AddStyle(ZStyle* style) {
  if (!style) return;
  ZScopedLock hold(ZSharedResources::Instance().GUIModuleLock());
  style->referenceCount.fetch_add(1);
  for (ZStyle* s : styles_)
    if (s == style) return;
  styles_.Append(style);
}

void ZWindows::ReleaseStyle(ZStyle* style) {
  if (!style) return;
  bool last = false;
  {
    ZScopedLock hold(ZSharedResources::Instance().GUIModuleLock());
    if (style->referenceCount.fetch_sub(1) <= 1) {
      for (int32_t i = 0; i < styles_.Count(); ++i)
        if (styles_[i] == style) {
          styles_.RemoveAt(i);
          break;
        }
      last = true;
    }
  }
  if (last) delete style;
}

void ZWindows::SaveGlobalSettings() {
  ZXMLNode root("GPU");
  try {
    root.LoadFromFile(settingsPath_);
  } catch (const ZException&) {
  }
  // A file whose root is something else keeps its content under the name "GPU".
  root.SetName("GPU");
  ZXMLStoreContext save{ZXMLStoreContext::kSave, &root};
  StoreGlobalSettings(save);
  root.SaveToTextFile(settingsPath_, false);
  timer_.Start(TickPeriod());
}

void ZWindows::GUITimer::Fire() { owner_->OnTimer(); }

void ZWindows::PumpMessages() {
  ZWindows* gui = Get();
  if (!gui) return;
  if (gui->service_) {
    gui->service_->ProcessPendingMessages();
    return;
  }
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  ZPlatformMessage m;
  for (int32_t n = 0; n < 1024 && queue.Peek(m, true); ++n) queue.Dispatch(m);
}

bool ZWindows::AcquireMessageThread() {
  std::lock_guard<ZMutex> hold(messageThreadMutex);
  if (messageThreadUsers == 0 && !ZPlatformRunLoop::StartMessageThread()) return false;
  ++messageThreadUsers;
  return true;
}

void ZWindows::ReleaseMessageThread() {
  std::lock_guard<ZMutex> hold(messageThreadMutex);
  if (messageThreadUsers <= 0) return;
  if (--messageThreadUsers == 0) ZPlatformRunLoop::StopMessageThread();
}

void ZWindows::WakeGUIThread() { ZPlatformMessageQueue::GUI().Wake(); }

void ZWindows::PumpOnMessageThread() {
  ZLockable& lock = ZGUIEventPump::WindowLock();
  if (!lock.Lock(false, true, false)) {
    // Messages may stand in the queue, so its wait would return at once: a short pause
    // instead of spinning until the holder lets go.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  struct Release {
    ZLockable& lock;
    ~Release() { lock.Unlock(true); }
  } release{lock};
  PumpMessages();
}
