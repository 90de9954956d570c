/*
 * Checks the MIDI queue through its public calls: growth and alignment, what a full queue gives
 * up, and a sort, remove and shift run on one queue. Times reads the times in queue order, so one
 * vector comparison covers both contents and order. The shared events supply a note-on, a note-off
 * in both its forms and a controller.
 */
#include "plugin/core/ZMIDIQueue.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<int32_t> Times(const ZMIDIQueue& queue) {
  std::vector<int32_t> times;
  for (int32_t i = 0; i < queue.Count(); ++i) times.push_back(queue[i].time);
  return times;
}

const uint8_t kNoteOn[4] = {0x91, 60, 100, 0};
const uint8_t kNoteOff[4] = {0x81, 60, 0, 0};
const uint8_t kSilentNoteOn[4] = {0x91, 60, 0, 0};
const uint8_t kController[4] = {0xB1, 7, 90, 0};

TEST(ZMIDIQueue, StartsSmallAndAligned) {
  ZMIDIQueue queue;
  EXPECT_EQ(queue.Capacity(), 16);
  queue.Push(1, kNoteOn);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&queue[0]) % 32, 0u);
  queue.Reserve(ZMIDIQueue::kMaxEntries);
  // 1025 rounds up to the next power of two; the entry pushed before the growth must survive it.
  EXPECT_EQ(queue.Capacity(), 2048);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&queue[0]) % 32, 0u);
  EXPECT_EQ(Times(queue), std::vector<int32_t>{1});
}

TEST(ZMIDIQueue, NoteOffsSurviveAFullQueue) {
  struct Case {
    const char* what;
    std::vector<const uint8_t*> queued;  // fills the 16 entries from time 0
    const uint8_t* newcomer;
    bool accepted;
  };
  // Repeated over 16 entries, the pattern puts a controller at 13 and note-offs at 14 and 15, so
  // the search has to step over two.
  const std::vector<const uint8_t*> mixed = {kNoteOn, kController, kNoteOff, kNoteOff};
  const std::vector<const uint8_t*> offs = {kNoteOff, kSilentNoteOn};
  const Case cases[] = {
      {"another event is dropped", mixed, kController, false},
      {"a note-off replaces the newest other event", mixed, kNoteOff, true},
      {"a silent note-on counts as a note-off", mixed, kSilentNoteOn, true},
      {"among note-offs only, the newcomer is dropped", offs, kNoteOff, false},
  };
  for (const Case& c : cases) {
    ZMIDIQueue queue;
    for (int32_t i = 0; i < 16; ++i) ASSERT_TRUE(queue.Push(i, c.queued[size_t(i) % c.queued.size()]));
    std::vector<int32_t> expected = Times(queue);
    if (c.accepted) {
      // Entry 13 (a controller) is the newest that is not a note-off.
      expected.erase(expected.begin() + 13);
      // The newcomer goes to the end, not into the freed place.
      expected.push_back(100);
    }
    EXPECT_EQ(queue.Push(100, c.newcomer), c.accepted) << c.what;
    EXPECT_EQ(Times(queue), expected) << c.what;
  }
}

TEST(ZMIDIQueue, SortsStablyAndMovesOn) {
  ZMIDIQueue queue;
  const int32_t times[] = {40, 0, 10, 40, 10, -3};
  for (int32_t i = 0; i < 6; ++i) {
    // The second byte records arrival order, which tells equal times apart: the 10s arrive as 2
    // and 4.
    const uint8_t event[4] = {0xB0, uint8_t(i), 0, 0};
    queue.Push(times[i], event);
  }
  int64_t allocations = 0;
  {
    // Counts around the queue calls alone, since Times allocates its vector.
    ZAllocationCounter counter;
    queue.SortByTime();
    allocations += counter.Count();
  }
  EXPECT_EQ(Times(queue), (std::vector<int32_t>{-3, 0, 10, 10, 40, 40}));
  EXPECT_EQ(queue[2].bytes[1], 2);  // equal times keep their arrival order
  EXPECT_EQ(queue[3].bytes[1], 4);
  EXPECT_EQ(queue.FirstPositiveTime(), 10);
  {
    ZAllocationCounter counter;
    queue.RemoveFront(2);
    queue.ShiftTimes(10);
    allocations += counter.Count();
  }
  // With -3 and 0 removed, 10, 10, 40 and 40 each lose 10.
  EXPECT_EQ(Times(queue), (std::vector<int32_t>{0, 0, 30, 30}));
  EXPECT_EQ(queue.FirstPositiveTime(), 30);
  queue.RemoveFront(9);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.FirstPositiveTime(), INT32_MAX);
  EXPECT_EQ(queue.Capacity(), 16);
  EXPECT_EQ(allocations, 0);
}

} // namespace
