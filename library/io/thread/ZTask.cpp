/*
 * Waits for a task by polling its atomic state, and records the request for one more run that the
 * pool reads when the current run ends. Wait takes no lock, so it can return in the short idle
 * moment before a re-run is queued.
 */
#include "library/io/thread/ZTask.h"

#include "library/core/string/ZException.h"
#include "library/platform/ZThisThread.h"

#include <cstdint>

namespace {

// 64 polls; true as soon as the task reads idle.
bool PollIdle(const ZTask& task) {
  for (int i = 0; i < 64; ++i)
    if (task.IsIdle()) return true;
  return false;
}

void Pauses(int n) {
  for (int i = 0; i < n; ++i) ZThisThread::Pause();
}

} // namespace

ZTask::~ZTask() = default;

bool ZTask::IsReady() { return true; }

ZString ZTask::GetTaskName() { return ZString::Int(int64_t(reinterpret_cast<uintptr_t>(this)), 16, 8, u'0'); }

void ZTask::Wait(bool spin) {
  if (IsIdle()) return;
  // Tasks are short: spin with growing pauses before giving the processor away.
  for (;;) {
    for (int i = 0; i < 256; ++i) {
      if (PollIdle(*this)) return;
      Pauses(1);
    }
    for (int i = 0; i < 128; ++i) {
      if (PollIdle(*this)) return;
      Pauses(2);
    }
    if (!spin) {
      ZThisThread::Yield();
      continue;
    }
    for (int i = 0; i < 255; ++i) {
      if (PollIdle(*this)) return;
      Pauses(4);
    }
  }
}

void ZTask::SetRerun(ZTask* task) {
  // Setting the same task again is accepted, so repeated requests merge into one.
  if (rerun_ && rerun_ != task) throw ZException("Next task already set.");
  rerun_ = task;
  rerunPriority_ = 2;
}
