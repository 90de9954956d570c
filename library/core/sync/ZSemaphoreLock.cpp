#include "library/core/sync/ZSemaphoreLock.h"

bool ZSemaphoreLock::Lock(bool wait, bool, bool) {
#ifdef SORVELIN_RT_GUARD
  // A count is never the caller's already: every waiting call counts.
  if (wait) ZRealTimeGuard::NoteWait(this, "semaphore lock");
  const bool held = semaphore_ && semaphore_->Acquire(wait);
  if (!wait) ZRealTimeGuard::NoteTry(this, held, "semaphore lock");
  return held;
#else
  return semaphore_ && semaphore_->Acquire(wait);
#endif
}

void ZSemaphoreLock::Unlock(bool) {
  if (semaphore_) semaphore_->Release(1);
}
