// ZSystemThread.h
//
// A system thread that is created suspended: it exists from CreateSuspended on but calls
// its entry point only after Resume. The stand-in for a thread handle. Priorities take
// the framework's values (-15 idle to 15 time critical) and reach the scheduler: a nice
// value relative to the one the thread started with (idle: the lowest there is), and for
// time critical the round-robin real-time policy. Lowering needs no privilege; the system
// may refuse a raise.
//
//   ZSystemThread* thread = ZSystemThread::CreateSuspended(&Entry, argument);  // null: failed
//   thread->Resume();
//   thread->Join();
//   delete thread;
//
// Resume and the queries may be called from any thread; Join and the destructor belong to
// one owner at a time and block until the entry point has returned.
#pragma once


#include "library/platform/ZMutex.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class ZSystemThread {
public:
  using Entry = int32_t (*)(void* argument);

  // A new suspended thread that will call entry(argument); null when the system cannot
  // create one.
  static ZSystemThread* CreateSuspended(Entry entry, void* argument);
  // A thread never resumed ends without calling its entry point; otherwise waits for the
  // entry point to return (on the thread itself: lets it run on, detached).
  ~ZSystemThread();
  ZSystemThread(const ZSystemThread&) = delete;
  ZSystemThread& operator=(const ZSystemThread&) = delete;

  // Lets the thread call its entry point; later calls change nothing.
  void Resume();
  bool WasResumed() const;
  // Waits until the entry point has returned (or the thread ended without calling it).
  // Not from the thread itself.
  void Join();
  bool HasEnded() const { return ended_.load(); }
  // The entry point's result once it has returned.
  int32_t ExitCode() const { return exitCode_.load(); }
  // True on the thread itself.
  bool IsCallingThread() const;

  // Applies a priority value (-15, -2, -1, 0, 1, 2 or 15; others take the nearest level)
  // to this thread, never to the caller's. False, with the system's error code, when the
  // system refuses (a raise without the privilege for it); the thread then keeps its
  // priority. A thread that has ended takes the value without a system call.
  bool SetPriority(int32_t value);
  // The value last applied (0 at creation).
  int32_t Priority() const { return priority_.load(); }
  // The kernel's id of the thread (as ZThisThread::Id gives it on the thread itself).
  int32_t SystemId() const;
  // The nice value the thread started with, inherited from its creator.
  int32_t BaseNiceValue() const;
  // The nice value a priority value gives a thread that started with `base`; time
  // critical gives the base (its scheduling is real-time instead).
  static int32_t NiceValueFor(int32_t value, int32_t base);

  // Suspends the calling thread for about `milliseconds`.
  static void Sleep(int32_t milliseconds);

private:
  ZSystemThread(Entry entry, void* argument) : entry_(entry), argument_(argument) {}
  void Body();

  // Under gate_: waits until the thread has told its id and starting nice value.
  void WaitUntilKnown(std::unique_lock<ZMutex>& hold) const;

  Entry entry_;
  void* argument_;
  std::thread thread_;
  mutable ZMutex gate_;
  std::condition_variable_any opened_;
  mutable std::condition_variable_any known_;
  bool resumed_ = false;    // under gate_
  bool abandoned_ = false;  // under gate_
  bool realTime_ = false;   // under gate_: the real-time policy was set
  bool running_ = true;     // under gate_: false once Body is about to return
  int32_t systemId_ = 0;    // under gate_, set by the thread first thing
  int32_t baseNice_ = 0;    // under gate_
  std::atomic<bool> ended_{false};
  std::atomic<int32_t> exitCode_{0};
  std::atomic<int32_t> priority_{0};
};
