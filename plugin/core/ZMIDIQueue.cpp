/*
 * Keeps timed MIDI events in one contiguous array that Push appends to, SortByTime orders and
 * RemoveFront closes up from the front. Only Reserve changes the storage; the rest move entries
 * inside it. FirstPositiveTime gives the earliest such time only once the queue is sorted, and
 * ShiftTimes lowers all times alike, so a sorted queue stays sorted.
 */
#include "plugin/core/ZMIDIQueue.h"

#include "library/core/containers/ZArrayStorage.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

ZMIDIQueue::ZMIDIQueue() { Reserve(kInitialCapacity); }

ZMIDIQueue::~ZMIDIQueue() { ZArrayStorage::Free(ZArrayHeap::kAligned, entries_); }

void ZMIDIQueue::Reserve(int32_t count) {
  // Clamping first turns zero and negative counts into 1 and bounds the rounding: 17 gives 32,
  // 1025 gives 2048.
  const int32_t target = int32_t(std::bit_ceil(uint32_t(std::clamp(count, 1, kMaxEntries))));
  if (target <= capacity_) return;
  entries_ = static_cast<ZMIDIQueueEntry*>(ZArrayStorage::Reallocate(
      ZArrayHeap::kAligned, entries_, size_t(capacity_) * sizeof(ZMIDIQueueEntry), size_t(target) * sizeof(ZMIDIQueueEntry)));
  capacity_ = target;
}

bool ZMIDIQueue::IsNoteOff(const uint8_t* bytes) {
  const uint8_t kind = bytes[0] & 0xF0;
  return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
}

bool ZMIDIQueue::Push(int32_t time, const uint8_t* bytes) {
  if (count_ >= std::min(capacity_, kMaxEntries)) {
    // Dropping a note-off would leave a note hanging; anything else is the lesser loss.
    if (!IsNoteOff(bytes)) return false;
    int32_t victim = count_ - 1;
    while (victim >= 0 && IsNoteOff(entries_[victim].bytes)) --victim;
    if (victim < 0) return false;
    // With victim 13 of 16 this moves two entries down; the others keep their order and the
    // note-off goes in at the end.
    std::memmove(entries_ + victim, entries_ + victim + 1, size_t(count_ - victim - 1) * sizeof(ZMIDIQueueEntry));
    --count_;
  }
  entries_[count_++] = ZMIDIQueueEntry{time, {bytes[0], bytes[1], bytes[2], bytes[3]}};
  return true;
}

void ZMIDIQueue::SortByTime() {
  for (int32_t i = 1; i < count_; ++i) {
    const ZMIDIQueueEntry entry = entries_[i];
    int32_t j = i;
    // Strictly greater, so an entry stops behind its equals.
    while (j > 0 && entries_[j - 1].time > entry.time) {
      entries_[j] = entries_[j - 1];
      --j;
    }
    entries_[j] = entry;
  }
}

int32_t ZMIDIQueue::FirstPositiveTime() const {
  for (int32_t i = 0; i < count_; ++i)
    if (entries_[i].time >= 1) return entries_[i].time;
  return INT32_MAX;
}

void ZMIDIQueue::RemoveFront(int32_t n) {
  if (n <= 0) return;
  if (n >= count_) {
    count_ = 0;
    return;
  }
  std::memmove(entries_, entries_ + n, size_t(count_ - n) * sizeof(ZMIDIQueueEntry));
  count_ -= n;
}

// The 64-bit difference stops at INT32_MIN, so an old event cannot wrap round to a late time.
void ZMIDIQueue::ShiftTimes(int32_t samples) {
  for (int32_t i = 0; i < count_; ++i)
    entries_[i].time = int32_t(std::max<int64_t>(int64_t(entries_[i].time) - samples, INT32_MIN));
}
