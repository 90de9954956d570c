#include "library/core/sync/ZGUIEventPump.h"

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"

#include <atomic>

namespace {

std::atomic<bool> messageBoxOpen{false};
std::atomic<ZLockable*> installedWindowLock{nullptr};

ZCriticalSection& OwnWindowLock() {
  // Never destroyed, like the GUI queue it guards.
  static ZCriticalSection* section = new ZCriticalSection;
  return *section;
}

} // namespace

void ZGUIEventPump::Tick() {
  if (messageBoxOpen.load()) return;
  ZScopedLock hold(WindowLock());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

void ZGUIEventPump::SetMessageBoxOpen(bool open) { messageBoxOpen.store(open); }

bool ZGUIEventPump::IsMessageBoxOpen() { return messageBoxOpen.load(); }

ZLockable& ZGUIEventPump::WindowLock() {
  ZLockable* lock = installedWindowLock.load();
  return lock ? *lock : OwnWindowLock();
}

ZLockable* ZGUIEventPump::SetWindowLock(ZLockable* lock) { return installedWindowLock.exchange(lock); }
