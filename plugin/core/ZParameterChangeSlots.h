// ZParameterChangeSlots.h
//
// The latest value of each parameter whose change could not be applied because a lock
// was busy: one slot per table index, written without a lock from any thread and taken
// out by the audio thread at the next block. A newer change of the same parameter
// replaces the parked one; a change that went through directly forgets it.
//
//   ZParameterChangeSlots slots;
//   slots.Reserve(parameterCount);                  // off the audio thread; allocates
//   slots.Park(3, 0.75);                             // any thread, lock-free
//   slots.Drain([&](int32_t index, double value) { return TryApply(index, value); });
//
// Park, Forget, ForgetAll and Drain never allocate and never wait. Slots never move, so
// a Reserve on one thread may run while others park.
#pragma once


#include "library/platform/ZMutex.h"

#include <atomic>
#include <cstdint>
#include <mutex>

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

  // Keeps `value` as the pending change of `index`, replacing an older one; false when
  // the index has no slot or the value is not a number.
  bool Park(int32_t index, double value);
  // Forgets the pending change of `index`; true when there was one.
  bool Forget(int32_t index);
  void ForgetAll();
  bool HasPending() const { return pending_.load(std::memory_order_acquire); }

  // Takes every pending change out and calls apply(index, value), in index order. A
  // change for which apply returns false goes back into its slot unless a newer one
  // arrived meanwhile.
  template <class Apply>
  void Drain(Apply&& apply) {
    if (!pending_.exchange(false, std::memory_order_acq_rel)) return;
    const int32_t n = Capacity();
    for (int32_t i = 0; i < n; ++i) {
      double value;
      if (!Take(i, value)) continue;
      if (!apply(i, value)) Restore(i, value);
    }
  }

private:
  static constexpr int32_t kFirstBlock = 64;
  static constexpr int32_t kBlocks = 26;
  // A NaN pattern that no parked value has (values that are not numbers are refused).
  static constexpr uint64_t kEmpty = 0x7FF8DEADBEEF0001ull;

  std::atomic<uint64_t>* SlotAt(int32_t index) const;
  bool Take(int32_t index, double& value);
  void Restore(int32_t index, double value);

  std::atomic<std::atomic<uint64_t>*> blocks_[kBlocks] = {};
  std::atomic<int32_t> capacity_{0};
  std::atomic<bool> pending_{false};
  ZMutex growing_;
};
