#include "library/io/thread/ZLightSemaphore.h"

bool ZLightSemaphore::Lock(bool wait, bool, bool) {
  if (count_.fetch_sub(1) > 0) return true;
  return semaphore_ && semaphore_->Acquire(wait);
}

void ZLightSemaphore::Unlock(bool) {
  if (count_.fetch_add(1) < 0 && semaphore_) semaphore_->Release(1);
}

bool ZLightSemaphore::LockFor(int32_t milliseconds) {
  if (count_.fetch_sub(1) > 0) return true;
  if (!semaphore_) return false;
  if (semaphore_->AcquireFor(milliseconds)) return true;
  // Below zero the count is minus the waiters no Unlock has served yet, and this one is
  // among them: leaving takes it off. At zero or above every waiter has been served, this
  // one too, so its unit is in the system semaphore and is taken at once.
  int32_t count = count_.load();
  while (count < 0) {
    if (count_.compare_exchange_weak(count, count + 1)) return false;
  }
  return semaphore_->Acquire(true);
}
