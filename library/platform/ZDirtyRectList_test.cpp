/*
 * Adds rectangles to a list of capacity three and compares what remains with the expected set,
 * covering joins, containment, a full list and clearing.
 */
#include "library/platform/ZDirtyRectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Exclusive right and bottom, as the window layer's rectangles.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // Touching edges do not overlap under this rule: {0, 0, 10, 10} and {10, 0, 20, 10} meet in a
  // strip from 10 to 10, which is empty.
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

std::vector<Rect> Listed(const ZDirtyRectList<Rect, 3>& list) { return std::vector<Rect>(list.begin(), list.end()); }

TEST(ZDirtyRectList, KeepsFarRectanglesApartAndJoinsWhatTouches) {
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> expected;  // in any order
  } const cases[] = {
      {"empty ones add nothing", {{5, 5, 5, 9}, {0, 0, 0, 0}}, {}},
      {"far apart stay apart", {{0, 0, 10, 10}, {500, 0, 510, 10}}, {{0, 0, 10, 10}, {500, 0, 510, 10}}},
      {"inside a listed one adds nothing", {{0, 0, 10, 10}, {2, 2, 5, 5}}, {{0, 0, 10, 10}}},
      {"overlapping ones join", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
      {"edge to edge stays apart", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      // The third joins the first; the grown rectangle then touches the second.
      {"a join that reaches another joins it too",
       {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 35, 5}},
       {{0, 0, 40, 10}}},
      {"one holding listed ones takes their place",
       {{0, 0, 10, 10}, {50, 50, 60, 60}, {-5, -5, 100, 100}},
       {{-5, -5, 100, 100}}},
      // Full (three): the fourth joins the listed one it grows least.
      {"full: the nearest grows",
       {{0, 0, 10, 10}, {400, 0, 410, 10}, {800, 0, 810, 10}, {415, 0, 420, 10}},
       {{0, 0, 10, 10}, {400, 0, 420, 10}, {800, 0, 810, 10}}},
  };
  // In the full case the new rectangle would grow the first by 4100, the second by 100 and the
  // third by 3850, so the second takes it and becomes {400, 0, 420, 10}.
  for (const Case& c : cases) {
    ZDirtyRectList<Rect, 3> list;
    for (const Rect& r : c.added) list.Add(r);
    std::vector<Rect> got = Listed(list);
    // The size check catches extra rectangles, which the search below would miss; the search
    // ignores order because a join moves the last item into the freed slot.
    EXPECT_EQ(got.size(), c.expected.size()) << c.what;
    for (const Rect& r : c.expected) EXPECT_NE(std::find(got.begin(), got.end(), r), got.end()) << c.what;
  }
}

TEST(ZDirtyRectList, ClearEmptiesIt) {
  ZDirtyRectList<Rect, 3> list;
  list.Add({0, 0, 4, 4});
  ASSERT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  // Adding after Clear shows that the old rectangle no longer takes part: {1, 1, 2, 2} lies inside
  // it and would otherwise be dropped.
  list.Add({1, 1, 2, 2});
  EXPECT_EQ(Listed(list), std::vector<Rect>({{1, 1, 2, 2}}));
}

} // namespace
