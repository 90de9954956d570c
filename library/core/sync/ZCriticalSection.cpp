#include "library/core/sync/ZCriticalSection.h"

#include "library/platform/ZThisThread.h"

bool ZCriticalSection::Lock(bool wait, bool, bool) {
  if (wait) mutex_.lock();
  else if (!mutex_.try_lock()) return false;
  if (depth_++ == 0) owner_.store(ZThisThread::Id(), std::memory_order_relaxed);
  return true;
}

void ZCriticalSection::Unlock(bool) {
  // Only the holder can see its own id here; anyone else's unlock would release a hold
  // that is not theirs.
  if (!IsHeldByCurrentThread()) return;
  if (--depth_ == 0) owner_.store(0, std::memory_order_relaxed);
  mutex_.unlock();
}

bool ZCriticalSection::IsHeldByCurrentThread() const {
  return owner_.load(std::memory_order_relaxed) == ZThisThread::Id();
}
