/*
 * Starts a std::thread at once but parks it in Body until Resume or the destructor opens the gate.
 * Before parking, the thread publishes its kernel id and starting nice value, and the queries and
 * SetPriority wait for these. gate_ guards that shared state, while the end flag, exit code and
 * priority are atomics readable without it.
 */
#include "library/platform/ZSystemThread.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int32_t kIdle = -15;
constexpr int32_t kTimeCritical = 15;

int32_t ClampNice(int32_t nice) { return nice < -20 ? -20 : nice > 19 ? 19 : nice; }

} // namespace

ZSystemThread* ZSystemThread::CreateSuspended(Entry entry, void* argument) {
  ZSystemThread* created = new (std::nothrow) ZSystemThread(entry, argument);
  if (!created) return nullptr;
  try {
    // Body stops at the gate, so the entry point cannot run before thread_ is assigned and the
    // caller has the pointer.
    created->thread_ = std::thread([created] { created->Body(); });
  } catch (const std::system_error&) {
    delete created;
    return nullptr;
  }
  return created;
}

ZSystemThread::~ZSystemThread() {
  if (!thread_.joinable()) return;
  if (IsCallingThread()) {
    thread_.detach();
    return;
  }
  {
    std::lock_guard<ZMutex> hold(gate_);
    // Only a thread still parked is abandoned; a resumed one runs its entry point to the end and
    // is joined below.
    if (!resumed_) abandoned_ = true;
  }
  opened_.notify_one();
  thread_.join();
}

void ZSystemThread::Body() {
  {
    std::unique_lock<ZMutex> hold(gate_);
    // -1 is a valid nice value as well as getpriority's error result, so errno, cleared first,
    // tells them apart.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);  // this thread's own
    baseNice_ = errno == 0 ? nice : 0;
    systemId_ = int32_t(syscall(SYS_gettid));
    known_.notify_all();
    opened_.wait(hold, [this] { return resumed_ || abandoned_; });
    if (abandoned_) {
      running_ = false;
      ended_.store(true);
      return;
    }
  }
  const int32_t result = entry_(argument_);
  {
    // After this the id may name another thread: priorities are no longer applied.
    std::lock_guard<ZMutex> hold(gate_);
    running_ = false;
  }
  // The result is stored before the flag, so whoever sees HasEnded return true also reads the
  // final exit code.
  exitCode_.store(result);
  ended_.store(true);
}

void ZSystemThread::WaitUntilKnown(std::unique_lock<ZMutex>& hold) const {
  known_.wait(hold, [this] { return systemId_ != 0; });
}

int32_t ZSystemThread::SystemId() const {
  std::unique_lock<ZMutex> hold(gate_);
  WaitUntilKnown(hold);
  return systemId_;
}

int32_t ZSystemThread::BaseNiceValue() const {
  std::unique_lock<ZMutex> hold(gate_);
  WaitUntilKnown(hold);
  return baseNice_;
}

// With base 0, value 1 gives -5 and -2 gives 10; with base -12, value 2 gives -22, clamped to -20.
// Values 3 to 14 count as 2.
int32_t ZSystemThread::NiceValueFor(int32_t value, int32_t base) {
  if (value <= kIdle) return 19;
  if (value >= kTimeCritical) return ClampNice(base);
  // One step of the framework's scale is five nice values: each is about a third less (or
  // more) processor time against a thread of the base level.
  const int32_t step = value < -2 ? -2 : value > 2 ? 2 : value;
  return ClampNice(base - 5 * step);
}

bool ZSystemThread::SetPriority(int32_t value) {
  std::unique_lock<ZMutex> hold(gate_);
  WaitUntilKnown(hold);
  if (!running_) {
    priority_.store(value);
    return true;
  }
  // Body needs gate_ to clear running_, so while it is held here the handle and id still name this
  // live thread.
  const pthread_t handle = thread_.native_handle();
  if (value >= kTimeCritical) {
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_min(SCHED_RR);
    const int error = pthread_setschedparam(handle, SCHED_RR, &parameters);
    // pthread calls return their error instead of setting errno, where callers look for it.
    if (error != 0) {
      errno = error;
      return false;
    }
    realTime_ = true;
    priority_.store(value);
    return true;
  }
  // On Linux a thread id limits this to one thread. A refusal returns before the policy or the
  // stored value changes.
  if (setpriority(PRIO_PROCESS, id_t(systemId_), NiceValueFor(value, baseNice_)) != 0) return false;
  if (realTime_) {
    // Leaving the real-time policy needs no privilege; the nice value set above holds then.
    sched_param parameters{};
    const int error = pthread_setschedparam(handle, SCHED_OTHER, &parameters);
    if (error != 0) {
      errno = error;
      return false;
    }
    realTime_ = false;
  }
  priority_.store(value);
  return true;
}

void ZSystemThread::Resume() {
  {
    std::lock_guard<ZMutex> hold(gate_);
    if (resumed_ || abandoned_) return;
    resumed_ = true;
  }
  opened_.notify_one();
}

bool ZSystemThread::WasResumed() const {
  std::lock_guard<ZMutex> hold(gate_);
  return resumed_;
}

void ZSystemThread::Join() {
  if (thread_.joinable() && !IsCallingThread()) thread_.join();
}

bool ZSystemThread::IsCallingThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void ZSystemThread::Sleep(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}
