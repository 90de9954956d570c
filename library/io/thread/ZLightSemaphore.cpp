#include "library/io/thread/ZLightSemaphore.h"

bool ZLightSemaphore::Lock(bool wait, bool, bool) {
  if (count_.fetch_sub(1) > 0) return true;
  return semaphore_ && semaphore_->Acquire(wait);
}

void ZLightSemaphore::Unlock(bool) {
  if (count_.fetch_add(1) < 0 && semaphore_) semaphore_->Release(1);
}
