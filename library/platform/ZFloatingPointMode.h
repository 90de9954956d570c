// ZFloatingPointMode.h
//
// Keeps the calling thread's floating-point mode (rounding, flush-to-zero,
// denormals-are-zero, exception masks) as it was when the keeper was made: whatever runs
// in its scope, the mode comes back on exit. Status flags raised meanwhile stay raised.
// Entry points that run code which may set the mode for itself take one, so a host's
// thread is never left changed.
//
//   { ZFloatingPointMode keep; ConstructModule(); }
//
// Real-time safe.
#pragma once

#include <cstdint>

class ZFloatingPointMode {
public:
  ZFloatingPointMode();
  ~ZFloatingPointMode();
  ZFloatingPointMode(const ZFloatingPointMode&) = delete;
  ZFloatingPointMode& operator=(const ZFloatingPointMode&) = delete;

  // The mode bits of MXCSR.
  static constexpr uint32_t kControlBits = 0xFFC0;

private:
  uint32_t saved_;
};
