/*
 * Holds at most one waiting parameter change per index, packed with its kind into a single atomic
 * word so that the two move together. Park overwrites what waits, ParkIfFree and Restore yield to
 * it, and Take empties the slot as it reads. Slots live in blocks that Reserve adds and never
 * moves, so a slot's address stays valid while the storage grows. A pending_ bit is set after its
 * slot is filled; taking or forgetting a single slot leaves it set.
 */
#include "plugin/core/ZParameterChangeSlots.h"

#include <bit>
#include <cstring>

namespace {

// Block 0 holds 64 slots, block k >= 1 the 64 << (k - 1) from index 64 << (k - 1).
int32_t BlockOf(int32_t index, int32_t& offset, int32_t first) {
  // Index 200 with first 64: q is 3, two bits wide, so block 2, which starts at 128, and offset
  // 72.
  const uint32_t q = uint32_t(index) / uint32_t(first);
  if (q == 0) {
    offset = index;
    return 0;
  }
  const int32_t block = int32_t(std::bit_width(q));
  offset = index - (first << (block - 1));
  return block;
}

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

} // namespace

double ZParameterChangeSlots::ValueOf(uint64_t word) {
  // A double from 0 to 1 has its top two bits clear (1.0 is 0x3FF0000000000000), which leaves them
  // free for the kind.
  const uint64_t bits = word & ~(uint64_t(3) << kKindShift);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

ZParameterChangeSlots::~ZParameterChangeSlots() {
  for (auto& block : blocks_) delete[] block.load(std::memory_order_relaxed);
}

void ZParameterChangeSlots::Reserve(int32_t count) {
  std::lock_guard<ZMutex> hold(growing_);
  while (Capacity() < count) {
    int32_t offset;
    // The current capacity is the first index of the block to add: 0, 64, 128 and so on.
    const int32_t block = BlockOf(Capacity(), offset, kFirstBlock);
    if (block >= kBlocks) return;
    const int32_t size = block == 0 ? kFirstBlock : kFirstBlock << (block - 1);
    auto* slots = new std::atomic<uint64_t>[size_t(size)];
    for (int32_t i = 0; i < size; ++i) slots[i].store(kEmpty, std::memory_order_relaxed);
    blocks_[block].store(slots, std::memory_order_release);
    // Raised after the block is published, so an index below the capacity finds its block.
    capacity_.store(Capacity() + size, std::memory_order_release);
  }
}

std::atomic<uint64_t>* ZParameterChangeSlots::SlotAt(int32_t index) const {
  if (index < 0 || index >= Capacity()) return nullptr;
  int32_t offset;
  const int32_t block = BlockOf(index, offset, kFirstBlock);
  return &blocks_[block].load(std::memory_order_acquire)[offset];
}

bool ZParameterChangeSlots::Park(int32_t index, double value, uint8_t kind) {
  std::atomic<uint64_t>* slot = SlotAt(index);
  // The negated range test also refuses NaN.
  if (!slot || !(value >= 0.0 && value <= 1.0) || kind >= kKinds) return false;
  // -0 is 0: its sign bit would read as a kind.
  slot->store(Bits(value + 0.0) | uint64_t(kind) << kKindShift, std::memory_order_release);
  pending_.fetch_or(uint8_t(1u << kind), std::memory_order_release);
  return true;
}

bool ZParameterChangeSlots::ParkIfFree(int32_t index, double value, uint8_t kind) {
  std::atomic<uint64_t>* slot = SlotAt(index);
  if (!slot || !(value >= 0.0 && value <= 1.0) || kind >= kKinds) return false;
  uint64_t expected = kEmpty;
  if (!slot->compare_exchange_strong(expected, Bits(value + 0.0) | uint64_t(kind) << kKindShift, std::memory_order_acq_rel))
    return false;
  pending_.fetch_or(uint8_t(1u << kind), std::memory_order_release);
  return true;
}

bool ZParameterChangeSlots::Peek(int32_t index, double& value, uint8_t* kind) const {
  std::atomic<uint64_t>* slot = SlotAt(index);
  if (!slot) return false;
  const uint64_t word = slot->load(std::memory_order_acquire);
  if (word == kEmpty) return false;
  value = ValueOf(word);
  if (kind) *kind = KindOf(word);
  return true;
}

bool ZParameterChangeSlots::Take(int32_t index, double& value, uint8_t* kind) {
  uint64_t word;
  // TakeWord uses the slot without a null check, so the index is tested here.
  if (!SlotAt(index) || !TakeWord(index, word)) return false;
  value = ValueOf(word);
  if (kind) *kind = KindOf(word);
  return true;
}

bool ZParameterChangeSlots::Forget(int32_t index) {
  std::atomic<uint64_t>* slot = SlotAt(index);
  return slot && slot->exchange(kEmpty, std::memory_order_acq_rel) != kEmpty;
}

void ZParameterChangeSlots::ForgetAll() {
  // Cleared before the slots: done last, it could wipe the bit of a value parked meanwhile.
  pending_.store(0, std::memory_order_release);
  const int32_t n = Capacity();
  for (int32_t i = 0; i < n; ++i) SlotAt(i)->store(kEmpty, std::memory_order_release);
}

bool ZParameterChangeSlots::TakeWord(int32_t index, uint64_t& word) {
  word = SlotAt(index)->exchange(kEmpty, std::memory_order_acq_rel);
  return word != kEmpty;
}

void ZParameterChangeSlots::Restore(int32_t index, uint64_t word) {
  // A value parked since the word was taken stays, and the old word is dropped.
  uint64_t expected = kEmpty;
  if (SlotAt(index)->compare_exchange_strong(expected, word, std::memory_order_acq_rel))
    pending_.fetch_or(uint8_t(1u << KindOf(word)), std::memory_order_release);
}
