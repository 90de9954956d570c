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

inline uint32_t Load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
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

inline uint64_t HashOf(const char* bytes, int32_t length) {
  uint64_t h = uint64_t(uint32_t(length)) * 0xD6E8FEB86659FD93ull;
  if (length >= 8) {
    int32_t i = 0;
    for (; i + 8 < length; i += 8) h = Step(h, Load64(bytes + i));
    // The last eight bytes, overlapping the words before when the length is not a multiple.
    return Finish(Step(h, Load64(bytes + length - 8)));
  }
  uint64_t word = 0;
  if (length >= 4) {
    word = Load32(bytes) | uint64_t(Load32(bytes + length - 4)) << 32;
  } else if (length > 0) {
    word = uint64_t(uint8_t(bytes[0])) | uint64_t(uint8_t(bytes[length / 2])) << 8 |
           uint64_t(uint8_t(bytes[length - 1])) << 16;
  }
  return Finish(Step(h, word));
}

// Whether `length` bytes at a and b are equal, read in words that stay inside both.
inline bool SameBytes(const char* a, const char* b, int32_t length) {
  if (length >= 8) {
    for (int32_t i = 0; i + 8 < length; i += 8) {
      if (Load64(a + i) != Load64(b + i)) return false;
    }
    return Load64(a + length - 8) == Load64(b + length - 8);
  }
  if (length >= 4) return Load32(a) == Load32(b) && Load32(a + length - 4) == Load32(b + length - 4);
  for (int32_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

} // namespace

void ZExactNameIndex::Reserve(int32_t n) {
  int32_t slots = 8;
  while (slots < 2 * n && slots < (1 << 30)) slots <<= 1;
  Clear();
  slots_.SetCount(slots);
  mask_ = uint32_t(slots - 1);
}

void ZExactNameIndex::Insert(const char* name, int32_t length, int32_t position) {
  if (2 * (count_ + 1) > slots_.Count()) Resize(slots_.IsEmpty() ? 8 : 2 * slots_.Count());
  const int64_t at = records_.IsEmpty() ? 8 : records_.Count();
  const int64_t end = at + 8 + ((int64_t(length) + 7) & ~int64_t(7));
  if (end > int64_t(UINT32_MAX) || end > INT32_MAX) throw std::bad_alloc();
  records_.SetCount(int32_t(end));
  char* record = records_.Items() + at;
  std::memcpy(record, &position, 4);
  std::memcpy(record + 4, &length, 4);
  std::memcpy(record + 8, name, size_t(length));
  const uint64_t hash = HashOf(name, length);
  Place(Slot{uint32_t(hash >> 32), uint32_t(at)}, hash);
  ++count_;
}

int32_t ZExactNameIndex::Find(const char* name, int32_t length) const {
  if (count_ == 0) return -1;
  const uint64_t hash = HashOf(name, length);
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
    if (stored != length || !SameBytes(record + 8, name, length)) continue;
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
    Place(slot, HashOf(record + 8, length));
  }
}

void ZExactNameIndex::Place(Slot slot, uint64_t hash) {
  uint32_t i = uint32_t(hash) & mask_;
  while (slots_[int32_t(i)].record) i = (i + 1) & mask_;
  slots_[int32_t(i)] = slot;
}
