// ZThread.h
//
// The framework's thread object. It is created suspended and started later, may be given
// one of seven priorities, runs its started event on the new thread before Run and posts
// its finished event to an event queue after Run. The default Run calls the stored
// function; subclasses override Run.
//
//   ZThread loader([this] { return Load(); });
//   loader.SetFinishedQueue(&ZEventQueue::GUIQueue());
//   loader.FinishedEvent().Subscribe(&editor, &Editor::OnLoaded);   // runs on the GUI thread
//   loader.Start();
//
// Stopping is cooperative: Terminate asks Run to stop (Run polls IsStopRequested) and
// waits for the thread to end. Create, Start, Terminate, Join and SetPriority are
// serialised by the thread's own lock; they wait for a thread that is ending, so Run must
// not call them on its own object. A subclass that overrides Run ends its thread (Terminate
// or Join) before its own destructor returns. Nothing thrown by Run leaves the thread: a
// ZException ends it with -1, anything else is reported as "SYSTEM EXCEPTION! ZThreadProc".
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>

class ZSystemThread;
class ZThread;

// Payload of a thread's started and finished events.
struct ZThreadEventInfo {
  ZEventQueue* queue;
  ZThread* thread;
};

class ZThread {
public:
  // Exit codes while the thread runs and while it does not.
  static constexpr int32_t kRunning = INT32_MIN;         // 0x80000000
  static constexpr int32_t kNotRunning = INT32_MIN + 1;  // 0x80000001
  static constexpr int32_t kPriorityCount = 7;

  ZThread();
  explicit ZThread(std::function<int32_t()> function);
  // A thread never started ends without running; one still running is waited for (asked to
  // stop first while the terminate switch is on).
  virtual ~ZThread();
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;

  // Creates the system thread, suspended, unless there is one. Throws ZException "Could
  // not create system thread." (code 0).
  void Create();
  // Runs the thread: creates it when needed (a thread that has ended is replaced by a new
  // one) and resumes it. A thread that is running already is left alone.
  void Start();
  // A running thread is asked to stop and waited for; then exit code not running, stop
  // requests 0. Called on the thread itself it only asks.
  void Terminate();
  // Waits for the thread to end and lets the system thread go: exit code not running,
  // stop requests 0.
  void Join();
  // One of the seven levels, 0 (idle) to 6 (time critical), applied to this thread's
  // scheduling (see ZSystemThread); creates the thread when needed. Throws ZException
  // (code 2) for an index outside 0 to 6, and "Could not set thread priority." (code 0)
  // when the system refuses, for a raise without the privilege for it; the level then
  // stays as it was.
  void SetPriority(int32_t index);
  // The index last set, -1 when none was.
  int32_t GetPriority() const;
  // The system thread's priority value (-15 to 15); 0 without a system thread.
  int32_t GetSystemPriority() const;
  // The kernel's id of the system thread; 0 without one.
  int32_t GetSystemThreadId() const;

  void RequestStop() { stopRequests_.fetch_add(1); }
  bool IsStopRequested() const { return stopRequests_.load() > 0; }
  int32_t GetStopRequests() const { return stopRequests_.load(); }
  // kRunning, kNotRunning, or what Run returned (-1 when the thread ended through an
  // exception before Run returned, 0 when it was stopped before Run began).
  int32_t GetExitCode() const { return exitCode_.load(); }
  bool IsRunning() const { return exitCode_.load() == kRunning; }
  bool HasSystemThread() const;

  // The function the default Run calls; set it before Start.
  void SetFunction(std::function<int32_t()> function);
  // The queue the finished event is posted to (null: nobody is told); set it before Start.
  void SetFinishedQueue(ZEventQueue* queue) { finishedQueue_.store(queue); }
  // Executed on the new thread before Run.
  ZEventT<ZThreadEventInfo>& StartedEvent() { return started_; }
  // Posted to the finished queue after Run; runs on the queue's thread.
  ZEventT<ZThreadEventInfo>& FinishedEvent() { return finished_; }

  // While on, destroying a running thread asks it to stop before waiting for it.
  static void SetTerminateSwitch(bool on);

  // The system thread's procedure: started event, Run, Finished, finished event.
  friend int32_t ZThreadProc(ZThread* thread);

protected:
  // The thread's work; its result becomes the exit code. Default: the stored function
  // (none stored: std::bad_function_call).
  virtual int32_t Run();
  // Called on the thread after Run. Default: nothing.
  virtual void Finished();

private:
  // Under lock_: waits for the system thread and lets it go.
  void ReleaseSystemThread();

  ZSystemThread* handle_ = nullptr;  // under lock_
  std::atomic<int32_t> exitCode_{kNotRunning};
  std::function<int32_t()> function_;
  std::atomic<int32_t> stopRequests_{0};
  mutable ZCriticalSection lock_;
  std::atomic<ZEventQueue*> finishedQueue_{nullptr};
  int32_t priority_ = -1;  // under lock_
  ZEventT<ZThreadEventInfo> finished_;
  ZEventT<ZThreadEventInfo> started_;
};

// A null thread, or one asked to stop, returns 0 at once; otherwise the procedure's result.
int32_t ZThreadProc(ZThread* thread);
