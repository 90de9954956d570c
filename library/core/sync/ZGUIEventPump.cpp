#include "library/core/sync/ZGUIEventPump.h"

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"

#include <atomic>

namespace {

std::atomic<bool> messageBoxOpen{false};
std::atomic<ZLockable*> installedWindowLock{nullptr};
std::atomic<int32_t> missingWindowLock{0};
std::atomic<const char*> lastMissingWindowLock{nullptr};

ZCriticalSection& OwnWindowLock() {
  // Never destroyed, like the GUI queue it guards.
  static ZCriticalSection* section = new ZCriticalSection;
  return *section;
}

// The set-up queues. The list has its own lock, never held while a queue runs: a queue
// comes and goes with its plug-in, which is built and destroyed under the window lock
// that every pump holds, so none goes while it is pumped.
struct SetupQueues {
  ZCriticalSection lock;
  ZInlineArray<ZEventQueue*, 0> queues;
  ZEventQueue::Wake wake = nullptr;
};

SetupQueues& Registered() {
  // Never destroyed: plug-ins with static storage may still leave it at process exit.
  static SetupQueues* list = new SetupQueues;
  return *list;
}

} // namespace

void ZGUIEventPump::Tick() {
  ZScopedLock hold(WindowLock());
  if (!messageBoxOpen.load()) ZEventQueue::GUIQueue().ExecutePendingEvents();
  RunSetupQueues();
}

void ZGUIEventPump::SetMessageBoxOpen(bool open) { messageBoxOpen.store(open); }

bool ZGUIEventPump::IsMessageBoxOpen() { return messageBoxOpen.load(); }

ZLockable& ZGUIEventPump::WindowLock() {
  ZLockable* lock = installedWindowLock.load();
  return lock ? *lock : OwnWindowLock();
}

ZLockable* ZGUIEventPump::SetWindowLock(ZLockable* lock) { return installedWindowLock.exchange(lock); }

bool ZGUIEventPump::IsWindowLockHeld() {
  // Both window locks the process knows are sections; another kind cannot tell.
  auto* section = dynamic_cast<ZCriticalSection*>(&WindowLock());
  return !section || section->IsHeldByCurrentThread();
}

void ZGUIEventPump::AddSetupQueue(ZEventQueue* queue) {
  if (!queue) return;
  SetupQueues& list = Registered();
  ZScopedLock hold(list.lock);
  for (ZEventQueue* q : list.queues)
    if (q == queue) return;
  list.queues.Append(queue);
  queue->SetWake(list.wake);
}

void ZGUIEventPump::RemoveSetupQueue(ZEventQueue* queue) {
  SetupQueues& list = Registered();
  ZScopedLock hold(list.lock);
  for (int32_t i = 0; i < list.queues.Count(); ++i) {
    if (list.queues[i] != queue) continue;
    list.queues.RemoveAt(i);
    return;
  }
}

void ZGUIEventPump::RunSetupQueues() {
  SetupQueues& list = Registered();
  // By position: a handler may add or remove queues (a layout load making modules).
  for (int32_t i = 0;; ++i) {
    ZEventQueue* queue;
    {
      ZScopedLock hold(list.lock);
      if (i >= list.queues.Count()) return;
      queue = list.queues[i];
    }
    queue->ExecutePendingEvents();
  }
}

void ZGUIEventPump::SetWake(void (*wake)()) {
  SetupQueues& list = Registered();
  ZScopedLock hold(list.lock);
  list.wake = wake;
  ZEventQueue::GUIQueue().SetWake(wake);
  for (ZEventQueue* queue : list.queues) queue->SetWake(wake);
}

bool ZGUIEventPump::HasSetupWork() {
  SetupQueues& list = Registered();
  ZScopedLock hold(list.lock);
  for (ZEventQueue* queue : list.queues)
    if (queue->Count() > 0) return true;
  return false;
}

#ifdef SORVELIN_LIFECYCLE_CHECKS
void ZGUIEventPump::ExpectWindowLock(const char* where) {
  if (IsWindowLockHeld()) return;
  lastMissingWindowLock.store(where);
  missingWindowLock.fetch_add(1);
}
#endif

int32_t ZGUIEventPump::MissingWindowLockCount() { return missingWindowLock.load(); }

const char* ZGUIEventPump::LastMissingWindowLock() { return lastMissingWindowLock.load(); }

void ZGUIEventPump::ForgetMissingWindowLock() {
  missingWindowLock.store(0);
  lastMissingWindowLock.store(nullptr);
}
