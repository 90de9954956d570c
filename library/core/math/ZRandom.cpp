#include "library/core/math/ZRandom.h"

#include "library/platform/ZClock.h"

#include <atomic>

namespace {

// Constant-initialised, so a draw made by another start-up routine before the seeding
// below still finds a valid state.
std::atomic<uint64_t> g_state{0};

struct SeedAtStartUp {
  SeedAtStartUp() { ZRandom::Seed(); }
} g_seedAtStartUp;

} // namespace

uint64_t ZRandom::Step() {
  uint64_t state = g_state.load(std::memory_order_relaxed);
  uint64_t next;
  do {
    next = Advance(state);
  } while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return next;
}

void ZRandom::Seed() { SetState(uint32_t(ZClock::Now())); }

uint64_t ZRandom::GetState() { return g_state.load(std::memory_order_relaxed); }

void ZRandom::SetState(uint64_t state) { g_state.store(state & kMask, std::memory_order_relaxed); }
