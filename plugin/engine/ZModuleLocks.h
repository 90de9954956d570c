// ZModuleLocks.h
//
// The locks an engine holds while it hands a hosted module a modulation-context call: the
// module's processing lock, tried once (an audio or note thread never waits for a set-up),
// then its set-up (parameter) lock taken shared.
//
//   ZModuleLocks locks(module);
//   if (!locks.Held()) return false;     // a set-up is running: skip the module
//
// Scope-bound; one thread.
#pragma once

#include "library/core/sync/ZLockable.h"
#include "plugin/core/ZAudioPlugin.h"

class ZModuleLocks {
public:
  explicit ZModuleLocks(ZAudioPlugin& module) : module_(module), held_(module.ProcessingLock().Lock(false, true, false)) {
    if (held_) module_.ParameterLock().Lock(true, false, false);
  }
  ~ZModuleLocks() {
    if (!held_) return;
    module_.ParameterLock().Unlock(false);
    module_.ProcessingLock().Unlock(true);
  }
  ZModuleLocks(const ZModuleLocks&) = delete;
  ZModuleLocks& operator=(const ZModuleLocks&) = delete;
  bool Held() const { return held_; }

private:
  ZAudioPlugin& module_;
  bool held_;
};
