// ZTaskPool.h
//
// A pool of worker threads running ZTask objects from five priority lists: higher
// priorities first, one priority in queue order, tasks that are not ready passed over
// without losing their places. The host's audio and GUI threads queue short pieces of
// work (FFT stages, bitmap bands, prefetching) and wait for them.
//
//   ZTaskPool pool;
//   pool.SetThreadCount(-1);             // the larger of 8 and the hardware threads
//   pool.Queue(&task, 2);
//   task.Wait();
//   pool.Cancel(&task, INT32_MAX);       // before destroying a task that may be queued
//
// Any thread may queue and cancel; queuing takes the pool's lock briefly and never
// allocates. SetThreadCount, StopWorkers and Stop belong to the pool's owner and wait for
// running tasks to end. Priorities outside 0 to 4 throw ZException (code 2).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/thread/ZLightSemaphore.h"
#include "library/platform/ZSemaphore.h"

#include <cstdint>

class ZTask;
class ZTaskWorker;

class ZTaskPool {
public:
  static constexpr int32_t kPriorityCount = 5;

  ZTaskPool();
  // Stops the workers; tasks still queued become idle.
  ~ZTaskPool();
  ZTaskPool(const ZTaskPool&) = delete;
  ZTaskPool& operator=(const ZTaskPool&) = delete;

  // Idle task: appended to the list of `priority` and a worker woken; true. Queued task:
  // false. Running task: with `rerun` one more run is asked for (true), else false.
  bool Queue(ZTask* task, int32_t priority, bool rerun = true);
  // Sets the task's cancel flag. Queued: taken off its list, idle, true. Running and
  // `waitPolls` > 0: no re-run, then waits (1 ms per poll, at most waitPolls polls) while it
  // runs; true. Otherwise false.
  bool Cancel(ZTask* task, int32_t waitPolls);

  // Replaces the workers by `count` new ones (negative: DefaultThreadCount of the
  // hardware); the same count as now does nothing. Throws ZException "Could not create
  // system thread." when a worker cannot start. The new workers get the worker priority
  // where the system allows it, else run at the caller's level.
  void SetThreadCount(int32_t count);
  int32_t GetThreadCount() const;
  // The priority index (0 to 6) of every worker, now and later. Throws ZException (code 2)
  // outside that range, and "Could not set thread priority." when the system refuses it
  // for a worker running now (the index still holds for later workers).
  void SetWorkerPriority(int32_t index);
  int32_t GetWorkerPriority() const;
  // Asks every worker to stop, wakes them, waits for them and deletes them. Queued tasks
  // stay queued.
  void StopWorkers();
  // Shut-down: a pool with workers stops them, then every queued task becomes idle and the
  // lists are emptied. A pool without workers keeps its lists.
  void Stop();

  int32_t QueuedCount(int32_t priority) const;
  // The larger of 8 and `hardwareThreads`.
  static int32_t DefaultThreadCount(int32_t hardwareThreads);

private:
  friend class ZTaskWorker;

  struct TaskList {
    ZTask* first = nullptr;
    ZTask* last = nullptr;
    int32_t count = 0;
  };

  // Under lock_.
  void Unqueue(ZTask* task);
  void Unlink(TaskList& list, ZTask* task);
  void UnqueueAll();
  // The worker loop's steps.
  // The next ready task, or null; `waiting` tells whether tasks that are not ready were
  // passed over, `woken` whether the worker spent a wake-up to look.
  ZTask* TakeNext(ZTaskWorker* worker, bool woken, bool& waiting);
  void RunTask(ZTask* task, ZTaskWorker* worker);
  // Under control_.
  void StopWorkersLocked();

  TaskList lists_[kPriorityCount];
  mutable ZCriticalSection lock_;
  ZSemaphore semaphore_{0, 65535};
  ZLightSemaphore wakeUp_{&semaphore_};
  ZRawPtrArray<ZTaskWorker> workers_;  // changed under control_ and lock_
  int32_t workerPriority_ = 3;         // under control_
  // Wake-ups taken by workers that found only tasks that were not ready; given back when a
  // run ends, since that may have made them ready. Under lock_.
  int32_t owedWakeUps_ = 0;
  // Serialises the owner's operations, which wait for workers without holding lock_.
  mutable ZCriticalSection control_;
};
