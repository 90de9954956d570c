// ZMessageLoopGuard.h
//
// Marks the time in which the window system calls into the native layer synchronously
// (counting mode), or checks that no other thread is inside such a call (checking mode,
// used by the window procedure).
//
//   ZMessageLoopGuard counted(service, false);   // around a native call
//   ZMessageLoopGuard check(service, true);      // throws "MessageLoopCounter not available."
//
// Any thread; the counter and its holder are guarded by the service lock.
#pragma once

class ZWindowSystem;

class ZMessageLoopGuard {
public:
  ZMessageLoopGuard(ZWindowSystem* service, bool checkOnly);
  ~ZMessageLoopGuard();
  ZMessageLoopGuard(const ZMessageLoopGuard&) = delete;
  ZMessageLoopGuard& operator=(const ZMessageLoopGuard&) = delete;

private:
  ZWindowSystem* service_;
  bool counting_;
};
