#include "library/io/thread/ZThread.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZSystemThread.h"

#include <utility>

namespace {

// Index to system priority: idle, lowest, below normal, normal, above normal, highest,
// time critical.
constexpr int32_t kSystemPriorities[ZThread::kPriorityCount] = {-15, -2, -1, 0, 1, 2, 15};

std::atomic<bool> terminateSwitch{false};

int32_t ZThreadStart(void* argument) { return ZThreadProc(static_cast<ZThread*>(argument)); }

} // namespace

ZThread::ZThread() = default;

ZThread::ZThread(std::function<int32_t()> function) : function_(std::move(function)) {}

ZThread::~ZThread() {
  if (!handle_) return;
  if (terminateSwitch.load() && IsRunning()) RequestStop();
  delete handle_;  // a thread never resumed ends unrun; a running one is waited for
  handle_ = nullptr;
}

void ZThread::SetTerminateSwitch(bool on) { terminateSwitch.store(on); }

void ZThread::Create() {
  ZScopedLock hold(lock_);
  if (handle_) return;
  handle_ = ZSystemThread::CreateSuspended(&ZThreadStart, this);
  if (!handle_) throw ZException("Could not create system thread.");
  // A thread made again for a new run takes the level set before; where the system now
  // refuses it (another creator, less privilege) it runs at its creator's.
  if (priority_ >= 0) handle_->SetPriority(kSystemPriorities[priority_]);
}

void ZThread::Start() {
  ZScopedLock hold(lock_);
  if (handle_ && handle_->WasResumed()) {
    if (IsRunning()) return;
    // The earlier run has ended or is ending: a system thread runs once, so make a new one.
    ReleaseSystemThread();
  }
  stopRequests_.store(0);
  Create();
  exitCode_.store(kRunning);
  handle_->Resume();
}

void ZThread::Terminate() {
  ZScopedLock hold(lock_);
  if (!IsRunning() || !handle_) return;
  RequestStop();
  if (handle_->IsCallingThread()) return;
  ReleaseSystemThread();
  exitCode_.store(kNotRunning);
  stopRequests_.store(0);
}

void ZThread::Join() {
  ZScopedLock hold(lock_);
  if (!handle_ || handle_->IsCallingThread()) return;
  ReleaseSystemThread();
  exitCode_.store(kNotRunning);
  stopRequests_.store(0);
}

void ZThread::ReleaseSystemThread() {
  handle_->Join();
  delete handle_;
  handle_ = nullptr;
}

void ZThread::SetPriority(int32_t index) {
  if (index < 0 || index >= kPriorityCount)
    throw ZException(Format("Thread priority {0} is out of range.").Arg(index), ZException::kInvalidArgument);
  ZScopedLock hold(lock_);
  Create();
  if (!handle_->SetPriority(kSystemPriorities[index])) throw ZException("Could not set thread priority.");
  priority_ = index;
}

int32_t ZThread::GetPriority() const {
  ZScopedLock hold(lock_);
  return priority_;
}

int32_t ZThread::GetSystemPriority() const {
  ZScopedLock hold(lock_);
  return handle_ ? handle_->Priority() : 0;
}

int32_t ZThread::GetSystemThreadId() const {
  ZScopedLock hold(lock_);
  return handle_ ? handle_->SystemId() : 0;
}

bool ZThread::HasSystemThread() const {
  ZScopedLock hold(lock_);
  return handle_ != nullptr;
}

void ZThread::SetFunction(std::function<int32_t()> function) { function_ = std::move(function); }

int32_t ZThread::Run() { return function_(); }

void ZThread::Finished() {}

int32_t ZThreadProc(ZThread* thread) {
  if (!thread) return 0;
  int32_t result = 0;
  if (!thread->IsStopRequested()) {
    result = -1;
    try {
      thread->started_.ExecuteImmediately({nullptr, thread});
      try {
        result = thread->Run();
        thread->exitCode_.store(result);
      } catch (const ZException&) {
        result = -1;
      }
      thread->Finished();
      if (ZEventQueue* queue = thread->finishedQueue_.load())
        thread->finished_.AppendPendingEvent(queue, {queue, thread});
    } catch (const ZException&) {
      result = -1;
    } catch (...) {
      try {
        ZReportSystemException("ZThreadProc");
      } catch (...) {
      }
      result = -1;
    }
  }
  // A thread that ends without Run returning must not read as running any more.
  int32_t running = ZThread::kRunning;
  thread->exitCode_.compare_exchange_strong(running, result);
  return result;
}
