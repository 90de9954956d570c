// ZRandom.h
//
// The process-wide random generator: one 48-bit linear congruential state (multiplier
// 0x5DEECE66D, increment 11, modulo 2^48), seeded from the millisecond clock when the
// library loads (low 32 bits the clock, high 16 bits 0). Presets, editors, shapes and
// modulators all draw from the same state, so one thread alone sees the plain sequence
// of the generator.
//
//   uint32_t r = ZRandom::Next32();      // bits 16..47 of the new state
//   bool coin = ZRandom::Next32() & 1;   // bit 16
//   uint32_t i = ZRandom::Next32() % n;  // an index below n
//
// Thread-safe and lock-free: each draw replaces the state atomically, so concurrent draws
// receive distinct successive states. Never allocates, never throws; usable on the audio
// thread.
#pragma once

#include <cstdint>

class ZRandom {
public:
  static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
  static constexpr uint64_t kIncrement = 11;
  static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

  // The state that follows `state`.
  static constexpr uint64_t Advance(uint64_t state) { return (state * kMultiplier + kIncrement) & kMask; }

  // Steps the shared state and returns the new one (48 bits).
  static uint64_t Step();
  // Steps the shared state and returns its bits 16 to 47.
  static uint32_t Next32() { return uint32_t(Step() >> 16); }

  // Seeds the state from the current clock reading (run once at start-up).
  static void Seed();
  // The raw state, for tests and reproducible runs (only the low 48 bits are kept).
  static uint64_t GetState();
  static void SetState(uint64_t state);
};
