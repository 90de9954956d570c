// ZTask.h
//
// A piece of work for the task pool. Every user derives its own task class and
// implements Execute; a task that is not ready yet answers false from IsReady and keeps
// its place in the queue while later tasks run.
//
//   struct FFTStage : ZTask { void Execute() override { ... } };
//   FFTStage stage;
//   pool.Queue(&stage, 2);
//   stage.Wait();
//
// State and cancel flag are atomic: Wait and the queries may be used on any thread. A
// task belongs to one pool at a time; destroy it only when it is idle (Wait, or Cancel
// with waiting). Execute runs on a worker thread; its ZException messages collect in the
// error text.
#pragma once

#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>

class ZTaskPool;

class ZTask {
public:
  enum State : int32_t { kIdle = 0, kQueued = 1, kRunning = 2 };

  ZTask() = default;
  virtual ~ZTask();
  ZTask(const ZTask&) = delete;
  ZTask& operator=(const ZTask&) = delete;

  virtual void Execute() = 0;
  // Asked under the pool's lock before the task is taken. Default: true.
  virtual bool IsReady();
  // Default: the object's address in upper-case hexadecimal, at least 8 digits.
  virtual ZString GetTaskName();

  // Returns once the task is idle: polls with processor pause hints, and between rounds
  // yields the processor unless `spin` is set.
  void Wait(bool spin = false);
  // Asks for one more run of `task` (the task itself) at priority 2 after the current run.
  // Throws ZException "Next task already set." when another task is set. Called under the
  // pool's lock (ZTaskPool::Queue does).
  void SetRerun(ZTask* task);

  int32_t GetState() const { return state_.load(); }
  bool IsIdle() const { return state_.load() == kIdle; }
  bool IsCancelled() const { return cancel_.load() != 0; }
  // The messages of the ZExceptions its runs raised, one a line. Read it while idle.
  const ZString& GetErrorText() const { return errorText_; }

private:
  friend class ZTaskPool;

  ZTask* previous_ = nullptr;  // links in the priority list holding the task
  ZTask* next_ = nullptr;
  std::atomic<int32_t> cancel_{0};
  std::atomic<int32_t> state_{kIdle};
  ZTask* rerun_ = nullptr;  // under the pool's lock
  int32_t rerunPriority_ = 0;
  ZString errorText_;
};
