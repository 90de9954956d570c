#include "plugin/core/ZExactNameIndex.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kWordFactor = 0x9E3779B97F4A7C15ull;

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Each word is multiplied apart from the running value, so only an add and a rotate per
// word wait on it; the final mix spreads every bit.
inline uint64_t Step(uint64_t h, uint64_t word) { return std::rotl(h + word * kWordFactor, 27); }

inline uint64_t Finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Whether the first `words` 8-byte words at a and b are equal.
inline bool SameWords(const char* a, const char* b, int32_t words) {
  uint64_t difference = 0;
  for (int32_t i = 0; i < words; ++i) difference |= Load64(a + 8 * i) ^ Load64(b + 8 * i);
  return difference == 0;
}

} // namespace

void ZExactNameIndex::Reserve(int32_t n) {
  int32_t slots = 8;
  while (slots < 2 * n && slots < (1 << 30)) slots <<= 1;
  Clear();
  slots_.SetCount(slots);
  mask_ = uint32_t(slots - 1);
  PublishHint();
}

uint64_t ZExactNameIndex::Hash(const char* padded, int32_t length) {
  uint64_t h = uint64_t(uint32_t(length)) * 0xD6E8FEB86659FD93ull;
  const int32_t words = PaddedWords(length);
  for (int32_t i = 0; i < words; ++i) h = Step(h, Load64(padded + 8 * i));
  return Finish(h);
}

bool ZExactNameIndex::Add(const char* name, int32_t length, int32_t position) {
  const int64_t at = records_.IsEmpty() ? 8 : records_.Count();
  const int64_t end = at + 8 + 8 * int64_t(PaddedWords(length));
  if (length < 0 || end > int64_t(UINT32_MAX) || end > INT32_MAX) throw std::bad_alloc();
  // The new part comes zeroed: that is the padding.
  records_.SetCount(int32_t(end));
  char* record = records_.Items() + at;
  std::memcpy(record, &position, 4);
  std::memcpy(record + 4, &length, 4);
  std::memcpy(record + 8, name, size_t(length));
  const uint64_t hash = Hash(record + 8, length);
  if (Find(record + 8, length, hash) >= 0) {
    records_.SetCount(int32_t(at));
    return false;
  }
  if (2 * (count_ + 1) > slots_.Count()) Resize(slots_.IsEmpty() ? 8 : 2 * slots_.Count());
  Place(Slot{uint32_t(hash >> 32), uint32_t(at)}, hash);
  ++count_;
  return true;
}

int32_t ZExactNameIndex::Find(const char* padded, int32_t length, uint64_t hash) const {
  if (count_ == 0) return -1;
  const uint32_t check = uint32_t(hash >> 32);
  const char* records = records_.Items();
  // At most half the slots are used, so the walk always ends at an empty one.
  for (uint32_t i = uint32_t(hash) & mask_;; i = (i + 1) & mask_) {
    const Slot slot = slots_[int32_t(i)];
    if (!slot.record) return -1;
    if (slot.check != check) continue;
    const char* record = records + slot.record;
    int32_t stored;
    std::memcpy(&stored, record + 4, 4);
    if (stored != length || !SameWords(record + 8, padded, PaddedWords(length))) continue;
    int32_t position;
    std::memcpy(&position, record, 4);
    return position;
  }
}

void ZExactNameIndex::Clear() {
  slots_.Free();
  records_.Free();
  mask_ = 0;
  count_ = 0;
  PublishHint();
}

void ZExactNameIndex::Resize(int32_t slots) {
  ZInlineArray<Slot, 0> old(std::move(slots_));
  slots_.SetCount(slots);
  mask_ = uint32_t(slots - 1);
  for (const Slot& slot : old) {
    if (!slot.record) continue;
    const char* record = records_.Items() + slot.record;
    int32_t length;
    std::memcpy(&length, record + 4, 4);
    Place(slot, Hash(record + 8, length));
  }
  PublishHint();
}

void ZExactNameIndex::PublishHint() {
  slotsHint_.store(reinterpret_cast<uintptr_t>(slots_.Items()), std::memory_order_relaxed);
  maskHint_.store(mask_, std::memory_order_relaxed);
}

void ZExactNameIndex::Place(Slot slot, uint64_t hash) {
  uint32_t i = uint32_t(hash) & mask_;
  while (slots_[int32_t(i)].record) i = (i + 1) & mask_;
  slots_[int32_t(i)] = slot;
}
