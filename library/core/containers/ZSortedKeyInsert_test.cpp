/*
 * Checks where a new pointer lands in an array ordered by a double key, for both the scan and the
 * halving search. The array holds pointers into a vector of points, so that vector must not
 * reallocate once they are stored.
 */
#include "library/core/containers/ZSortedKeyInsert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Point {
  double x;
  int id;
};

double X(const Point* p) { return p->x; }

std::vector<int> Ids(const ZInlineArray<Point*, 0>& a) {
  std::vector<int> out;
  for (int32_t i = 0; i < a.Count(); ++i) out.push_back(a[i]->id);
  return out;
}

TEST(ZSortedKeyInsert, ShortAndLongArraysAgreeAndNearlyEqualKeysGoFirst) {
  for (int size : {5, 20}) {
    std::vector<Point> points;
    // 7 shares no factor with 5 or 20, so x takes each value below size once, in mixed order.
    for (int i = 0; i < size; ++i) points.push_back({double((i * 7) % size), i});
    ZInlineArray<Point*, 0> a;
    for (Point& p : points) ZInsertSortedByKey(a, &p, X);
    for (int32_t i = 1; i < a.Count(); ++i) EXPECT_LE(a[i - 1]->x, a[i]->x) << size;
    // A key within 1e-10 of an existing one goes before it; one at the end is appended.
    Point near{3.0 + 5e-11, 100}, last{double(size), 101};
    const int32_t at = ZInsertSortedByKey(a, &near, X);
    EXPECT_EQ(a[at + 1]->x, 3.0) << size;
    const int32_t end = ZInsertSortedByKey(a, &last, X);
    EXPECT_EQ(end, a.Count() - 1);
  }
}

TEST(ZSortedKeyInsert, KeysJustBelowTheLastStillSearch) {
  std::vector<Point> points(10);
  ZInlineArray<Point*, 0> a;
  for (int i = 0; i < 10; ++i) {
    points[i] = {double(i), i};
    ZInsertSortedByKey(a, &points[i], X);
  }
  Point inner{8.5, 50}, equalLast{9.0 - 1e-11, 51};
  // The search moves low from 0 to 5, 8 and 9, as 4, 7 and 8 lie below 8.5, and ends on the slot
  // holding 9.0.
  EXPECT_EQ(ZInsertSortedByKey(a, &inner, X), 9);
  EXPECT_EQ(ZInsertSortedByKey(a, &equalLast, X), 11);  // not below the last by more than 1e-10: appended
  EXPECT_EQ(Ids(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 50, 9, 51}));
}

} // namespace
