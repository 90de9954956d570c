// ZClock.h
//
// The framework's millisecond clock. Code asks ZClock::Now(); tests install a clock of
// their own so that nothing has to sleep to wait for time to pass.
//
//   struct FakeClock : ZClock { int64_t t = 0; int64_t Milliseconds() override { return t; } };
//   FakeClock fake;
//   ZClock* previous = ZClock::Install(&fake);
//   ...
//   ZClock::Install(previous);
#pragma once

#include <cstdint>

class ZClock {
public:
  virtual ~ZClock() = default;
  // Milliseconds on a monotonic scale with an arbitrary origin.
  virtual int64_t Milliseconds() = 0;

  // The current clock's reading. Thread-safe, never allocates.
  static int64_t Now();
  // Makes `clock` the current clock (null restores the system clock) and returns the
  // previous one (null when it was the system clock). The caller keeps ownership.
  static ZClock* Install(ZClock* clock);
};
