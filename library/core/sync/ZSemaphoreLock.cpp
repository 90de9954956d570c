#include "library/core/sync/ZSemaphoreLock.h"

bool ZSemaphoreLock::Lock(bool wait, bool, bool) { return semaphore_ && semaphore_->Acquire(wait); }

void ZSemaphoreLock::Unlock(bool) {
  if (semaphore_) semaphore_->Release(1);
}
