/*
 * Counts native calls in progress on the window system for the guard's lifetime, or throws if
 * another thread has one open. A null service makes both modes do nothing.
 */
#include "library/gui/window/ZMessageLoopGuard.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/platform/ZThisThread.h"

ZMessageLoopGuard::ZMessageLoopGuard(ZWindowSystem* service, bool checkOnly) : service_(service), counting_(!checkOnly) {
  if (!service_) {
    counting_ = false;
    return;
  }
  uint32_t me = ZThisThread::Id();
  ZScopedLock hold(service_->GetServiceLock());
  if (counting_) {
    ++service_->messageLoopCounter;
    service_->counterHolderThread = me;
  } else if (service_->counterHolderThread != me && service_->messageLoopCounter > 0) {
    // The destructor does not run after this throw, but unwinding still releases the service lock.
    throw ZException("MessageLoopCounter not available.");
  }
}

ZMessageLoopGuard::~ZMessageLoopGuard() {
  if (!counting_) return;
  ZScopedLock hold(service_->GetServiceLock());
  --service_->messageLoopCounter;
}
