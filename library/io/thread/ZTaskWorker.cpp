#include "library/io/thread/ZTaskWorker.h"

#include "library/core/string/ZException.h"
#include "library/io/thread/ZTaskPool.h"

namespace {

// A worker that found only tasks that are not ready looks again after this long, then
// twice as long, up to the last: a task may become ready without anything being queued.
constexpr int32_t kFirstPoll = 1;
constexpr int32_t kLastPoll = 8;

} // namespace

int32_t ZTaskWorker::Run() {
  int32_t poll = 0;  // milliseconds; 0 while no task waits to become ready
  while (!IsStopRequested()) {
    try {
      bool woken;
      if (poll == 0) {
        if (!pool_->wakeUp_.Lock(true, true, false)) continue;
        woken = true;
      } else {
        woken = pool_->wakeUp_.LockFor(poll);
      }
      if (IsStopRequested()) break;
      bool waiting = false;
      if (ZTask* task = pool_->TakeNext(this, woken, waiting)) {
        pool_->RunTask(task, this);
        poll = 0;
      } else if (waiting) {
        poll = poll == 0 ? kFirstPoll : (poll * 2 < kLastPoll ? poll * 2 : kLastPoll);
      } else {
        poll = 0;
      }
    } catch (const ZException&) {
    }
  }
  return 1;
}
