// ZParameterChangeSlots.h
//
// The latest value of each parameter whose change could not be applied because a lock
// was busy: one slot per table index, written without a lock from any thread and taken
// out by the audio thread at the next block. A newer change of the same parameter
// replaces the parked one, whatever its kind; a change that went through directly
// forgets it. Values are normalised (0 to 1); each carries a kind (0 to 3), the way its
// writer wants it applied, in the same word, so a reader never sees one writer's value
// with another's kind.
//
//   ZParameterChangeSlots slots;
//   slots.Reserve(parameterCount);                  // off the audio thread; allocates
//   slots.Park(3, 0.75, 1);                          // any thread, lock-free; kind 1
//   slots.Drain([&](int32_t index, double value, uint8_t kind) { return TryApply(index, value, kind); });
//
// Park, Peek, Take, Forget, ForgetAll and Drain never allocate and never wait. Slots
// never move, so a Reserve on one thread may run while others park.
#pragma once


#include "library/platform/ZMutex.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

class ZParameterChangeSlots {
public:
  ZParameterChangeSlots() = default;
  ~ZParameterChangeSlots();
  ZParameterChangeSlots(const ZParameterChangeSlots&) = delete;
  ZParameterChangeSlots& operator=(const ZParameterChangeSlots&) = delete;

  // Makes slots for indexes 0 to count - 1. Allocates (std::bad_alloc keeps what was
  // there); not for the audio thread.
  void Reserve(int32_t count);
  int32_t Capacity() const { return capacity_.load(std::memory_order_acquire); }

  static constexpr uint8_t kKinds = 4;

  // Keeps `value` of `kind` as the pending change of `index`, replacing an older one of
  // any kind; false when the index has no slot, the value lies outside 0 to 1 (or is not
  // a number) or the kind is not below kKinds.
  bool Park(int32_t index, double value, uint8_t kind = 0);
  // Park, unless a change of `index` is pending already (it is newer than the rest of an
  // older change that this one continues); false then too.
  bool ParkIfFree(int32_t index, double value, uint8_t kind = 0);
  // The pending change of `index` without taking it; false when there is none.
  bool Peek(int32_t index, double& value, uint8_t* kind = nullptr) const;
  // Takes the pending change of `index` out; false when there was none.
  bool Take(int32_t index, double& value, uint8_t* kind = nullptr);
  // Forgets the pending change of `index`; true when there was one.
  bool Forget(int32_t index);
  void ForgetAll();
  // Some change may be pending (of `kind`); false only when none is.
  bool HasPending() const { return pending_.load(std::memory_order_acquire) != 0; }
  bool HasPending(uint8_t kind) const { return (pending_.load(std::memory_order_acquire) >> kind) & 1u; }

  // Takes every pending change out and calls apply(index, value) or apply(index, value,
  // kind), in index order. A change for which apply returns false goes back into its
  // slot unless a newer one arrived meanwhile.
  template <class Apply>
  void Drain(Apply&& apply) {
    if (pending_.exchange(0, std::memory_order_acq_rel) == 0) return;
    const int32_t n = Capacity();
    for (int32_t i = 0; i < n; ++i) {
      uint64_t word;
      if (!TakeWord(i, word)) continue;
      bool applied;
      if constexpr (std::is_invocable_v<Apply&, int32_t, double, uint8_t>) applied = apply(i, ValueOf(word), KindOf(word));
      else applied = apply(i, ValueOf(word));
      if (!applied) Restore(i, word);
    }
  }

private:
  static constexpr int32_t kFirstBlock = 64;
  static constexpr int32_t kBlocks = 26;
  // A NaN pattern no parked word has: a value from 0 to 1 leaves the two top bits of its
  // pattern clear for the kind, and kEmpty with them cleared reads above 1.
  static constexpr uint64_t kEmpty = 0x7FF8DEADBEEF0001ull;
  static constexpr int kKindShift = 62;

  static double ValueOf(uint64_t word);
  static uint8_t KindOf(uint64_t word) { return uint8_t(word >> kKindShift); }
  std::atomic<uint64_t>* SlotAt(int32_t index) const;
  bool TakeWord(int32_t index, uint64_t& word);
  void Restore(int32_t index, uint64_t word);

  std::atomic<std::atomic<uint64_t>*> blocks_[kBlocks] = {};
  std::atomic<int32_t> capacity_{0};
  // One bit per kind that may be pending.
  std::atomic<uint8_t> pending_{0};
  ZMutex growing_;
};
