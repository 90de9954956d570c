#include "library/io/thread/ZTaskWorker.h"

#include "library/core/string/ZException.h"
#include "library/io/thread/ZTaskPool.h"

int32_t ZTaskWorker::Run() {
  while (!IsStopRequested()) {
    try {
      if (!pool_->wakeUp_.Lock(true, true, false)) continue;
      if (IsStopRequested()) break;
      if (ZTask* task = pool_->TakeNext(this)) pool_->RunTask(task, this);
    } catch (const ZException&) {
    }
  }
  return 1;
}
