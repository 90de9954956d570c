// ZDenormalGuard.h
//
// Sets flush-to-zero and denormals-are-zero on the calling thread for its lifetime and
// restores the previous MXCSR state on exit. Processing entries take one; nothing else
// leaves a host thread's floating-point state changed. Real-time safe.
//
//   void Process(...) { ZDenormalGuard guard; ... }
#pragma once

#include <cstdint>

class ZDenormalGuard {
public:
  ZDenormalGuard();
  ~ZDenormalGuard();
  ZDenormalGuard(const ZDenormalGuard&) = delete;
  ZDenormalGuard& operator=(const ZDenormalGuard&) = delete;

  static constexpr uint32_t kFlushToZero = 0x8000;
  static constexpr uint32_t kDenormalsAreZero = 0x0040;

  // The calling thread's MXCSR register.
  static uint32_t Current();

private:
  uint32_t saved_;
};
