// The history graph's copies: rings unrolled in time order, empty rings, capacities.
#include "library/gui/ZValueHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<float> Values(const ZValueHistory& graph, int32_t which) {
  const ZAlignedArray<float>& v = graph.GetValues(which);
  // An empty copy has no element 0 to point at, so a null pair gives an empty vector.
  return std::vector<float>(v.Count() > 0 ? &v[0] : nullptr, v.Count() > 0 ? &v[0] + v.Count() : nullptr);
}

TEST(ZValueHistory, UnrollsEachRingOldestFirst) {
  const float first[] = {10, 11, 12, 13, 14};
  const float second[] = {20, 21, 22};
  const struct {
    // Index where reading starts: from 2 the ring gives 12, 13, 14, then wraps to 10, 11.
    int32_t oldest;
    std::vector<float> expected;
  } cases[] = {
      {2, {12, 13, 14, 10, 11}},
      {0, {10, 11, 12, 13, 14}},
      {4, {14, 10, 11, 12, 13}},
      {5, {10, 11, 12, 13, 14}},   // outside the ring: read from the start
      {-1, {10, 11, 12, 13, 14}},
  };
  for (const auto& c : cases) {
    ZValueHistory graph;
    graph.SetTwoCurves(true);
    graph.SetSource(0, first, 5, c.oldest);
    // The second ring keeps start 1 in every case, so its result must not change with the first
    // ring's start.
    graph.SetSource(1, second, 3, 1);
    graph.Unroll();
    EXPECT_EQ(Values(graph, 0), c.expected) << c.oldest;
    EXPECT_EQ(Values(graph, 1), (std::vector<float>{21, 22, 20})) << c.oldest;
  }
}

TEST(ZValueHistory, EmptyRingsLeaveASingleZero) {
  const float ring[] = {1, 2, 3};
  ZValueHistory graph;
  graph.SetTwoCurves(true);
  graph.SetSource(0, ring, 3, 0);
  graph.SetSource(1, ring, 3, 2);
  graph.Unroll();

  // An empty first ring stops there: the second copy keeps what it had.
  graph.SetSource(0, nullptr, 0, 0);
  // Start 0 would give 1, 2, 3 if this ring were copied; the 3, 1, 2 expected below is left from
  // the earlier Unroll with start 2.
  graph.SetSource(1, ring, 3, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), std::vector<float>{0.0f});
  EXPECT_EQ(Values(graph, 1), (std::vector<float>{3, 1, 2}));

  graph.SetSource(0, ring, 3, 1);
  // The pointer is valid here and only the count is 0, which is enough to make the ring empty.
  graph.SetSource(1, ring, 0, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), (std::vector<float>{2, 3, 1}));
  EXPECT_EQ(Values(graph, 1), std::vector<float>{0.0f});
}

TEST(ZValueHistory, ASingleCurveLeavesTheSecondCopyAlone) {
  const float ring[] = {1, 2, 3, 4};
  ZValueHistory graph;
  graph.SetSource(0, ring, 4, 3);
  // Two curves were not switched on, so this source is set but Unroll must not copy it.
  graph.SetSource(1, ring, 4, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), (std::vector<float>{4, 1, 2, 3}));
  EXPECT_EQ(graph.GetValues(1).Count(), 0);
}

TEST(ZValueHistory, CopyCapacityFollowsTheCount) {
  std::vector<float> ring(9, 1.0f);
  ZValueHistory graph;
  const struct {
    int32_t count;
    // Capacity is the count rounded up to a power of two: 3 gives 4, 5 gives 8, 9 gives 16.
    int32_t capacity;
  } steps[] = {{2, 2}, {3, 4}, {5, 8}, {7, 8}, {9, 16}, {5, 8}, {1, 1}};
  // One graph runs through all steps in order, so the 5 after 9 also checks that capacity falls
  // from 16 back to 8.
  for (const auto& s : steps) {
    graph.SetSource(0, ring.data(), s.count, 0);
    graph.Unroll();
    EXPECT_EQ(graph.GetValues(0).Count(), s.count);
    EXPECT_EQ(graph.GetValues(0).Capacity(), s.capacity) << s.count;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&graph.GetValues(0)[0]) % 32, 0u);
  }
}

} // namespace
