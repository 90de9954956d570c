#include "library/io/thread/ZTaskPool.h"

#include "library/core/module/ZSystemServices.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/thread/ZTask.h"
#include "library/io/thread/ZTaskWorker.h"
#include "library/platform/ZSystemThread.h"

#include <memory>

namespace {

void CheckQueuePriority(int32_t priority) {
  if (priority < 0 || priority >= ZTaskPool::kPriorityCount)
    throw ZException(Format("Task priority {0} is out of range.").Arg(priority), ZException::kInvalidArgument);
}

} // namespace

ZTaskPool::ZTaskPool() = default;

ZTaskPool::~ZTaskPool() {
  Stop();
  ZScopedLock hold(lock_);
  UnqueueAll();
}

int32_t ZTaskPool::DefaultThreadCount(int32_t hardwareThreads) { return hardwareThreads > 8 ? hardwareThreads : 8; }

bool ZTaskPool::Queue(ZTask* task, int32_t priority, bool rerun) {
  CheckQueuePriority(priority);
  if (!task) throw ZException("No task to queue.", ZException::kInvalidArgument);
  {
    ZScopedLock hold(lock_);
    switch (task->state_.load()) {
    case ZTask::kQueued:
      return false;
    case ZTask::kRunning:
      if (!rerun) return false;
      task->SetRerun(task);
      return true;
    default:
      break;
    }
    task->cancel_.store(0);
    task->state_.store(ZTask::kQueued);
    TaskList& list = lists_[priority];
    task->previous_ = list.last;
    task->next_ = nullptr;
    (list.last ? list.last->next_ : list.first) = task;
    list.last = task;
    ++list.count;
  }
  wakeUp_.Unlock(true);
  return true;
}

bool ZTaskPool::Cancel(ZTask* task, int32_t waitPolls) {
  if (!task) return false;
  {
    ZScopedLock hold(lock_);
    task->cancel_.store(1);
    int32_t state = task->state_.load();
    if (state == ZTask::kQueued) {
      Unqueue(task);
      task->state_.store(ZTask::kIdle);
      task->rerun_ = nullptr;
      return true;
    }
    if (state != ZTask::kRunning) return false;
    // A cancelled task is not run again when its current run ends.
    task->rerun_ = nullptr;
    if (waitPolls <= 0) return false;
    bool found = false;
    for (ZTaskWorker* worker : workers_) found = found || worker->current_ == task;
    if (!found) return false;
  }
  for (int32_t i = 0; i < waitPolls && task->GetState() == ZTask::kRunning; ++i) ZSystemThread::Sleep(1);
  return true;
}

void ZTaskPool::Unlink(TaskList& list, ZTask* task) {
  (task->previous_ ? task->previous_->next_ : list.first) = task->next_;
  (task->next_ ? task->next_->previous_ : list.last) = task->previous_;
  task->previous_ = task->next_ = nullptr;
  --list.count;
}

void ZTaskPool::Unqueue(ZTask* task) {
  ZScopedLock hold(lock_);
  for (TaskList& list : lists_) {
    for (ZTask* t = list.first; t; t = t->next_) {
      if (t != task) continue;
      Unlink(list, task);
      return;
    }
  }
}

void ZTaskPool::UnqueueAll() {
  for (TaskList& list : lists_) {
    while (ZTask* task = list.first) {
      Unlink(list, task);
      task->state_.store(ZTask::kIdle);
      task->rerun_ = nullptr;
    }
  }
}

ZTask* ZTaskPool::TakeNext(ZTaskWorker* worker, bool woken, bool& waiting) {
  ZScopedLock hold(lock_);
  waiting = false;
  for (int32_t p = kPriorityCount - 1; p >= 0; --p) {
    TaskList& list = lists_[p];
    for (ZTask* task = list.first; task; task = task->next_) {
      if (!task->IsReady()) {
        waiting = true;
        continue;
      }
      Unlink(list, task);
      worker->current_ = task;
      task->state_.store(ZTask::kRunning);
      return task;
    }
  }
  // A wake-up spent on tasks that are not ready is given back when a run ends, as that
  // may have made them ready. The worker also looks again by itself (ZTaskWorker::Run).
  if (waiting && woken) ++owedWakeUps_;
  return nullptr;
}

void ZTaskPool::RunTask(ZTask* task, ZTaskWorker* worker) {
  const bool cancelled = task->IsCancelled();
  if (!cancelled) {
    try {
      task->Execute();
    } catch (const ZException& e) {
      if (!task->errorText_.IsEmpty()) task->errorText_.Append(ZString(u"\n"));
      task->errorText_.Append(e.GetMessage());
    } catch (...) {
      // Anything else would end the worker with the task still marked running, and
      // everybody waiting for it would wait for ever.
      try {
        ZReportSystemException("ZTaskPool::RunTask");
      } catch (...) {
      }
    }
  }
  int32_t owed;
  {
    ZScopedLock hold(lock_);
    worker->current_ = nullptr;
    ZTask* again = cancelled ? nullptr : task->rerun_;
    const int32_t againPriority = task->rerunPriority_;
    task->rerun_ = nullptr;
    owed = owedWakeUps_;
    owedWakeUps_ = 0;
    // The last touch of a task without a re-run: once it reads idle, its owner may
    // destroy it.
    task->state_.store(ZTask::kIdle);
    if (again) Queue(again, againPriority, true);
  }
  for (int32_t i = 0; i < owed; ++i) wakeUp_.Unlock(true);
}

void ZTaskPool::SetThreadCount(int32_t count) {
  ZScopedLock control(control_);
  if (count < 0) count = DefaultThreadCount(GetHardwareThreadCount());
  if (count == workers_.Count()) return;
  StopWorkersLocked();
  for (int32_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<ZTaskWorker>(this);
    {
      ZScopedLock hold(lock_);
      workers_.Append(worker.get());
    }
    try {
      worker->Start();
    } catch (...) {
      ZScopedLock hold(lock_);
      workers_.RemoveAt(workers_.Count() - 1);
      throw;
    }
    worker.release();
  }
  // The pool works whatever its priority: where the system refuses a raise (no privilege
  // for it, as for most hosts) the workers run at their creator's level.
  for (ZTaskWorker* worker : workers_) {
    try {
      worker->SetPriority(workerPriority_);
    } catch (const ZException&) {
    }
  }
}

int32_t ZTaskPool::GetThreadCount() const {
  ZScopedLock hold(lock_);
  return workers_.Count();
}

void ZTaskPool::SetWorkerPriority(int32_t index) {
  if (index < 0 || index >= ZThread::kPriorityCount)
    throw ZException(Format("Thread priority {0} is out of range.").Arg(index), ZException::kInvalidArgument);
  ZScopedLock control(control_);
  workerPriority_ = index;
  bool refused = false;
  for (ZTaskWorker* worker : workers_) {
    try {
      worker->SetPriority(index);
    } catch (const ZException&) {
      refused = true;
    }
  }
  if (refused) throw ZException("Could not set thread priority.");
}

int32_t ZTaskPool::GetWorkerPriority() const {
  ZScopedLock control(control_);
  return workerPriority_;
}

void ZTaskPool::StopWorkers() {
  ZScopedLock control(control_);
  StopWorkersLocked();
}

void ZTaskPool::StopWorkersLocked() {
  // The list changes only under control_, which we hold: no copy is needed to walk it
  // while the workers finish (they take lock_ for that).
  for (ZTaskWorker* worker : workers_) worker->RequestStop();
  for (int32_t i = 0; i < workers_.Count(); ++i) wakeUp_.Unlock(true);
  for (ZTaskWorker* worker : workers_) worker->Join();
  ZRawPtrArray<ZTaskWorker> stopped;
  {
    ZScopedLock hold(lock_);
    stopped = std::move(workers_);
  }
  for (ZTaskWorker* worker : stopped) delete worker;
}

void ZTaskPool::Stop() {
  ZScopedLock control(control_);
  if (workers_.IsEmpty()) return;
  StopWorkersLocked();
  ZScopedLock hold(lock_);
  UnqueueAll();
}

int32_t ZTaskPool::QueuedCount(int32_t priority) const {
  CheckQueuePriority(priority);
  ZScopedLock hold(lock_);
  return lists_[priority].count;
}
