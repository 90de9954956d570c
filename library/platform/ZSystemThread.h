// ZSystemThread.h
//
// A system thread that is created suspended: it exists from CreateSuspended on but calls
// its entry point only after Resume. The stand-in for a thread handle. A priority value is
// kept for the owner to read back; it changes nothing in the scheduling on this system.
//
//   ZSystemThread* thread = ZSystemThread::CreateSuspended(&Entry, argument);  // null: failed
//   thread->Resume();
//   thread->Join();
//   delete thread;
//
// Resume and the queries may be called from any thread; Join and the destructor belong to
// one owner at a time and block until the entry point has returned.
#pragma once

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

  void SetPriority(int32_t value) { priority_.store(value); }
  int32_t Priority() const { return priority_.load(); }

  // Suspends the calling thread for about `milliseconds`.
  static void Sleep(int32_t milliseconds);

private:
  ZSystemThread(Entry entry, void* argument) : entry_(entry), argument_(argument) {}
  void Body();

  Entry entry_;
  void* argument_;
  std::thread thread_;
  mutable std::mutex gate_;
  std::condition_variable opened_;
  bool resumed_ = false;    // under gate_
  bool abandoned_ = false;  // under gate_
  std::atomic<bool> ended_{false};
  std::atomic<int32_t> exitCode_{0};
  std::atomic<int32_t> priority_{0};
};
