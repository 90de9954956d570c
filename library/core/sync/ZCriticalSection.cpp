#include "library/core/sync/ZCriticalSection.h"

#include "library/platform/ZThisThread.h"

bool ZCriticalSection::Lock(bool wait, bool, bool) {
  // Re-entry counts without touching the mutex: only the holder can see its own id here.
  const uint32_t me = ZThisThread::Id();
  if (owner_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return true;
  }
  if (wait) mutex_.lock();
  else if (!mutex_.try_lock()) return false;
  depth_ = 1;
  owner_.store(me, std::memory_order_relaxed);
  return true;
}

void ZCriticalSection::Unlock(bool) {
  // Only the holder can see its own id here; anyone else's unlock would release a hold
  // that is not theirs.
  if (!IsHeldByCurrentThread()) return;
  if (--depth_ > 0) return;
  owner_.store(0, std::memory_order_relaxed);
  mutex_.unlock();
}

bool ZCriticalSection::IsHeldByCurrentThread() const {
  return owner_.load(std::memory_order_relaxed) == ZThisThread::Id();
}
