#include "library/platform/ZSystemThread.h"

#include <chrono>
#include <new>
#include <system_error>

ZSystemThread* ZSystemThread::CreateSuspended(Entry entry, void* argument) {
  ZSystemThread* created = new (std::nothrow) ZSystemThread(entry, argument);
  if (!created) return nullptr;
  try {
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
    std::lock_guard<std::mutex> hold(gate_);
    if (!resumed_) abandoned_ = true;
  }
  opened_.notify_one();
  thread_.join();
}

void ZSystemThread::Body() {
  {
    std::unique_lock<std::mutex> hold(gate_);
    opened_.wait(hold, [this] { return resumed_ || abandoned_; });
    if (abandoned_) {
      ended_.store(true);
      return;
    }
  }
  exitCode_.store(entry_(argument_));
  ended_.store(true);
}

void ZSystemThread::Resume() {
  {
    std::lock_guard<std::mutex> hold(gate_);
    if (resumed_ || abandoned_) return;
    resumed_ = true;
  }
  opened_.notify_one();
}

bool ZSystemThread::WasResumed() const {
  std::lock_guard<std::mutex> hold(gate_);
  return resumed_;
}

void ZSystemThread::Join() {
  if (thread_.joinable() && !IsCallingThread()) thread_.join();
}

bool ZSystemThread::IsCallingThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void ZSystemThread::Sleep(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}
