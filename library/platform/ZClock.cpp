/*
 * Reads the installed clock, or the system's monotonic one while none is installed.
 */
#include "library/platform/ZClock.h"

#include <atomic>
#include <time.h>

namespace {

std::atomic<ZClock*> g_installed{nullptr};

int64_t SystemMilliseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

int64_t ZClock::Now() {
  ZClock* clock = g_installed.load(std::memory_order_acquire);
  return clock ? clock->Milliseconds() : SystemMilliseconds();
}

ZClock* ZClock::Install(ZClock* clock) {
  return g_installed.exchange(clock, std::memory_order_acq_rel);
}
