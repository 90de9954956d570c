#include "library/core/sync/ZEventLock.h"

#include <atomic>

namespace {

std::atomic<bool> frameworkRunning{false};

} // namespace

ZCriticalSection& ZEventLock::Section() {
  // Never destroyed: events may still be posted while other statics go away.
  static ZCriticalSection* section = new ZCriticalSection;
  return *section;
}

void ZEventLock::SetFrameworkRunning(bool running) { frameworkRunning.store(running); }

bool ZEventLock::IsFrameworkRunning() { return frameworkRunning.load(); }

ZEventLock::ZEventLock() : entered_(frameworkRunning.load()) {
  if (entered_) Section().Lock(true, true, false);
}

ZEventLock::~ZEventLock() {
  if (entered_) Section().Unlock(true);
}
