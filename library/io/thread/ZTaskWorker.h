// ZTaskWorker.h
//
// A worker thread of a task pool: waits for the pool's wake-up signal, takes the next
// ready task and runs it, until it is asked to stop. Created, started, stopped and deleted
// by its pool only (ZTaskPool::SetThreadCount, ZTaskPool::StopWorkers).
#pragma once

#include "library/io/thread/ZThread.h"

class ZTask;
class ZTaskPool;

class ZTaskWorker : public ZThread {
public:
  explicit ZTaskWorker(ZTaskPool* pool) : pool_(pool) {}
  // The pool has stopped and joined the thread before it deletes the worker.
  ~ZTaskWorker() override = default;

  ZTaskPool* GetPool() const { return pool_; }

protected:
  // The worker loop; ends with 1 once a stop was requested.
  int32_t Run() override;

private:
  friend class ZTaskPool;
  ZTaskPool* pool_;
  ZTask* current_ = nullptr;  // under the pool's lock
};
