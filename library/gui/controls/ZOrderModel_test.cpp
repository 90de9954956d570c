/*
 * Checks the order model in both directions: an index is decoded into an order and an order
 * encoded back into an index, over a fixed table, shuffled permutations and moves. Where a round
 * trip must not lean on state left in the first model, a second one decodes the index. The last
 * test counts lock calls through a stub.
 */
#include "library/gui/controls/ZOrderModel.h"

#include "library/core/sync/ZLockable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

std::string OrderOf(const ZOrderModel& m) {
  std::string s;
  for (int32_t p = 0; p < m.GetItemCount(); ++p) s += (p ? " " : "") + std::to_string(m.Order(p));
  return s;
}

TEST(ZOrderModel, IndicesDecodeWithTheFirstPositionLeastSignificant) {
  struct Case {
    int32_t n;
    int64_t index;
    const char* order;
  };
  // Index 3 of three items has the digits 3 mod 3 = 0 and 3 / 3 = 1: item 0 first, then the second
  // of the remaining 1 and 2, so 0 2 1.
  const Case cases[] = {{1, 0, "0"},         {2, 0, "0 1"},         {2, 1, "1 0"},     {3, 0, "0 1 2"},
                        {3, 1, "1 0 2"},     {3, 2, "2 0 1"},       {3, 3, "0 2 1"},   {3, 4, "1 2 0"},
                        {3, 5, "2 1 0"},     {3, 6, "0 1 2"},       {3, 11, "2 1 0"},  // mod n!
                        {12, 479001599, "11 10 9 8 7 6 5 4 3 2 1 0"}, {12, 0, "0 1 2 3 4 5 6 7 8 9 10 11"}};
  for (const Case& c : cases) {
    ZOrderModel m;
    m.SetItemCount(c.n);
    m.SetIndex(c.index);
    EXPECT_EQ(OrderOf(m), c.order) << c.n << " " << c.index;
    // Encoding the decoded order reduces an oversized index: 11 for three items comes back as 11
    // mod 6 = 5.
    m.UpdateIndex();
    EXPECT_EQ(m.GetIndex(), c.index % ZOrderModel::Factorial(c.n)) << c.n << " " << c.index;
  }
}

TEST(ZOrderModel, RandomPermutationsOfSevenRoundTrip) {
  std::mt19937 random(7);
  int32_t order[7] = {0, 1, 2, 3, 4, 5, 6};
  for (int32_t round = 0; round < 1000; ++round) {
    std::shuffle(order, order + 7, random);
    ZOrderModel m;
    m.SetItemCount(7);
    m.SetOrder(order);
    const int32_t index = m.GetIndex();
    ASSERT_GE(index, 0);
    // 5040 is 7!, one above the largest index.
    ASSERT_LT(index, 5040);
    ZOrderModel back;
    back.SetItemCount(7);
    back.SetIndex(index);
    for (int32_t p = 0; p < 7; ++p) ASSERT_EQ(back.Order(p), order[p]) << round;
  }
}

TEST(ZOrderModel, MoveShiftsTheItemsBetweenTowardTheSource) {
  ZOrderModel m;
  m.SetItemCount(4);
  m.MoveItem(0, 2);
  EXPECT_EQ(OrderOf(m), "1 2 0 3");
  m.MoveItem(3, 0);
  EXPECT_EQ(OrderOf(m), "3 1 2 0");
  ZOrderModel check;
  check.SetItemCount(4);
  check.SetIndex(m.GetIndex());
  EXPECT_EQ(OrderOf(check), "3 1 2 0");
  // Outside the positions: nothing.
  m.MoveItem(-1, 2);
  m.MoveItem(1, 4);
  EXPECT_EQ(OrderOf(m), "3 1 2 0");
  // With no items even position 0 is outside, so the move does nothing and the empty order encodes
  // as 0.
  m.SetItemCount(0);
  m.MoveItem(0, 0);
  m.UpdateIndex();
  EXPECT_EQ(m.GetIndex(), 0);
}

TEST(ZOrderModel, AnAttachedLockIsHeldAroundEachOperation) {
  struct Counting : ZLockable {
    bool Lock(bool, bool exclusive, bool) override {
      ++locks;
      exclusiveAlways &= exclusive;
      ++depth;
      return true;
    }
    void Unlock(bool) override { --depth; }
    int locks = 0, depth = 0;
    bool exclusiveAlways = true;
  } lock;
  ZOrderModel m;
  // Attached first, so the five calls below are counted; a depth back at 0 means each Lock met its
  // Unlock.
  m.SetLock(&lock);
  m.SetItemCount(5);
  m.SetIndex(17);
  m.MoveItem(0, 4);
  m.UpdateIndex();
  m.UpdateOrder();
  EXPECT_EQ(lock.locks, 5);
  EXPECT_EQ(lock.depth, 0);
  EXPECT_TRUE(lock.exclusiveAlways);
}

} // namespace
