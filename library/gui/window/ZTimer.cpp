/*
 * Runs timers on one hidden window: the first timer creates it and the last one to go destroys it.
 * Start registers the object's address as timer id, and TimerProc turns that id back into the
 * object and calls Fire.
 */
#include "library/gui/window/ZTimer.h"

#include "library/gui/window/ZWindowSystem.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <atomic>

namespace {

std::atomic<uint64_t> hiddenWindow{0};
std::atomic<int32_t> livingTimers{0};
std::atomic<ZTimer::RestartHook> restartHook{nullptr};

} // namespace

ZTimer::ZTimer() {
  // Timers are made on the GUI thread, so the count and the window change together.
  if (hiddenWindow.load() != 0) {
    livingTimers.fetch_add(1);
  } else {
    hiddenWindow = ZWindowSystem::CreateTemporaryBackgroundWindow();
    livingTimers = 1;
  }
}

ZTimer::~ZTimer() {
  uint64_t window = hiddenWindow.load();
  if (running_) {
    running_ = false;
    // The platform timer has to end before the object does, since its id is a pointer to it, and
    // before the window may be destroyed.
    ZPlatformMessageQueue::GUI().KillTimer(window, uint64_t(reinterpret_cast<uintptr_t>(this)));
  }
  // fetch_sub returns the count before the subtraction, so 1 means this was the last timer.
  if (livingTimers.fetch_sub(1) == 1) {
    ZWindowSystem::DestroyWindowIfAny(window);
    hiddenWindow = 0;
  }
}

uint64_t ZTimer::Start(uint32_t period) {
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  uint64_t window = hiddenWindow.load();
  uint64_t id = uint64_t(reinterpret_cast<uintptr_t>(this));
  // A restart drops the old timer first, so the new period counts from now.
  if (running_) queue.KillTimer(window, id);
  if (RestartHook hook = restartHook.load()) hook();
  uint64_t result = queue.SetTimer(window, id, period, &TimerProc);
  running_ = true;
  return result;
}

void ZTimer::Stop() {
  if (!running_) return;
  running_ = false;
  ZPlatformMessageQueue::GUI().KillTimer(hiddenWindow.load(), uint64_t(reinterpret_cast<uintptr_t>(this)));
}

void ZTimer::TimerProc(uint64_t, uint64_t id) { reinterpret_cast<ZTimer*>(uintptr_t(id))->Fire(); }

void ZTimer::Fire() { tickEvent.ExecuteImmediately({0}); }

uint64_t ZTimer::HiddenWindow() { return hiddenWindow.load(); }

int32_t ZTimer::LivingTimers() { return livingTimers.load(); }

void ZTimer::SetRestartHookForTesting(RestartHook hook) { restartHook.store(hook); }
