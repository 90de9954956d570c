/*
 * Checks who deletes an object, when and in which order, for the owning arrays, the 16-slot table
 * and the array of aligned buffers. Tracked objects write their id to a log as they are destroyed,
 * so the log shows both the fact and the order. The capacity checks pin down when storage is kept,
 * shrunk or released.
 */
#include "library/core/containers/ZAlignedBufferArray.h"
#include "library/core/containers/ZOwnedArray.h"
#include "library/core/containers/ZOwnedSlots16.h"
#include "library/core/string/ZStringPair.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The virtual destructor is required by the compile-time checks in ZObjectArray and ZOwnedSlots16.
struct Base {
  virtual ~Base() = default;
};

// Records the order in which objects go.
struct Tracked : Base {
  Tracked(int id, std::vector<int>* log) : id(id), log(log) {}
  ~Tracked() override { log->push_back(id); }
  int id;
  std::vector<int>* log;
};

TEST(ZObjectArray, RemoveAtDeletesUnlessKeptAndChecksTheIndexFirst) {
  // Declared before the array, whose destructor still logs id 0 here at the end of the test.
  std::vector<int> gone;
  ZObjectArray<Base> objects;
  Tracked* kept = new Tracked(2, &gone);
  for (Base* b : {static_cast<Base*>(new Tracked(0, &gone)), static_cast<Base*>(new Tracked(1, &gone)),
                  static_cast<Base*>(kept)}) {
    EXPECT_EQ(objects.Add(b), b);
  }
  // Index 3 equals the count, one past the last slot; the check throws before anything is removed.
  EXPECT_EQ(ZThrownMessage([&] { objects.RemoveAt(3); }), "Index out of range.");
  EXPECT_TRUE(gone.empty());
  objects.RemoveAt(1);
  EXPECT_EQ(gone, (std::vector<int>{1}));
  // Removing slot 1 moved the kept object down from slot 2, so the same index now reaches it.
  objects.RemoveAt(1, true);
  EXPECT_EQ(gone, (std::vector<int>{1}));
  delete kept;
  EXPECT_EQ(objects.Count(), 1);
}

TEST(ZObjectArray, TruncateForgetsOrDeletesTheTail) {
  std::vector<int> gone;
  std::vector<Tracked*> made;
  {
    // The array lives in an inner scope so that its destructor has run before the log is compared.
    ZObjectArray<Base> objects;
    for (int i = 0; i < 5; ++i) made.push_back(static_cast<Tracked*>(objects.Add(new Tracked(i, &gone))));
    objects.Truncate(6);  // above the count: nothing
    EXPECT_EQ(objects.Count(), 5);
    objects.Truncate(3, true);
    EXPECT_TRUE(gone.empty());
    EXPECT_EQ(objects.Count(), 3);
    // Three elements round up to a capacity of 4; two, further down, give exactly 2.
    EXPECT_EQ(objects.Capacity(), 4);
    objects.Truncate(2);
    EXPECT_EQ(gone, (std::vector<int>{2}));
    EXPECT_EQ(objects.Capacity(), 2);
  }
  // The destructor deletes the rest in index order; the forgotten ones are still alive.
  EXPECT_EQ(gone, (std::vector<int>{2, 0, 1}));
  delete made[3];
  delete made[4];
}

TEST(ZOwnedArray, ClearKeepsOrReleasesStorage) {
  ZOwnedArray<ZStringPair> pairs;
  for (int i = 0; i < 3; ++i) pairs.Add(new ZStringPair{ZString::Int(i), ZString(u"value")});
  // The null fills the fourth slot and has to be skipped when the objects are deleted.
  pairs.Add(nullptr);
  pairs.Clear(false, false);
  EXPECT_EQ(pairs.Count(), 0);
  EXPECT_EQ(pairs.Capacity(), 4);
  pairs.Add(new ZStringPair);
  pairs.Clear(false, true);
  EXPECT_EQ(pairs.Capacity(), 0);
}

TEST(ZOwnedSlots16, DeleteAllRunsFromTheLastSlotAndNullsFirst) {
  std::vector<int> gone;
  ZOwnedSlots16<Base> slots;
  struct SeesTable : Base {
    SeesTable(ZOwnedSlots16<Base>* table, int slot, std::vector<int>* log) : table(table), slot(slot), log(log) {}
    ~SeesTable() override {
      // The destructor looks back at the table, so this fails if a slot is nulled only after its
      // object is deleted.
      EXPECT_EQ((*table)[slot], nullptr);
      log->push_back(slot);
    }
    ZOwnedSlots16<Base>* table;
    int slot;
    std::vector<int>* log;
  };
  for (int s : {0, 7, 15}) slots[s] = new SeesTable(&slots, s, &gone);
  slots.DeleteAll();
  EXPECT_EQ(gone, (std::vector<int>{15, 7, 0}));
}

TEST(ZAlignedBufferArray, SetCountAddsEmptyBuffersAndFreesRemovedOnes) {
  ZAlignedBufferArray<float> channels;
  channels.SetCount(3);
  EXPECT_EQ(channels.Capacity(), 4);
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(channels[c].Items(), nullptr);
    // Gives each buffer a block of its own, so that shrinking has something to free and channel 0
    // something to keep.
    channels[c].SetCount(64);
  }
  channels.SetCount(1);  // the sanitizer build reports the two dropped blocks if they leak
  EXPECT_EQ(channels.Count(), 1);
  EXPECT_EQ(channels.Capacity(), 1);
  EXPECT_EQ(channels[0].Count(), 64);
}

} // namespace
