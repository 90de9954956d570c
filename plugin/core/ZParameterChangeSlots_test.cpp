#include "plugin/core/ZParameterChangeSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

using Taken = std::tuple<int32_t, double, int>;

std::vector<Taken> DrainAll(ZParameterChangeSlots& slots) {
  std::vector<Taken> taken;
  slots.Drain([&](int32_t index, double value, uint8_t kind) {
    taken.emplace_back(index, value, int(kind));
    return true;
  });
  return taken;
}

// The kind shares the value's word: every normalised value comes back bit for bit with
// the kind it was parked with, -0 as 0.
TEST(ZParameterChangeSlots, AValueComesBackWithItsKind) {
  ZParameterChangeSlots slots;
  slots.Reserve(8);
  const struct {
    double value;
    uint8_t kind;
  } cases[] = {{0.0, 0}, {-0.0, 3}, {1.0, 1}, {0.5, 2}, {std::nextafter(1.0, 0.0), 3}, {1e-300, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(slots.Park(3, c.value, c.kind)) << c.value;
    double value = -1.0;
    uint8_t kind = 9;
    ASSERT_TRUE(slots.Peek(3, value, &kind));
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(std::signbit(value));
    EXPECT_EQ(kind, c.kind);
    EXPECT_TRUE(slots.HasPending(c.kind));
    EXPECT_EQ(DrainAll(slots), (std::vector<Taken>{{3, c.value + 0.0, c.kind}}));
    EXPECT_FALSE(slots.Peek(3, value));
  }
}

TEST(ZParameterChangeSlots, WhatIsNotANormalisedValueOrKindIsRefused) {
  ZParameterChangeSlots slots;
  slots.Reserve(4);
  for (double value : {-0.25, 1.0 + 1e-12, std::numeric_limits<double>::quiet_NaN(), 2.0,
                       std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(slots.Park(1, value, 0)) << value;
  EXPECT_FALSE(slots.Park(1, 0.5, ZParameterChangeSlots::kKinds));
  EXPECT_FALSE(slots.Park(-1, 0.5, 0));
  EXPECT_FALSE(slots.Park(slots.Capacity(), 0.5, 0));
  EXPECT_FALSE(slots.HasPending());
}

// The latest writer wins whatever its kind; a change its drain could not apply goes back
// with its kind, unless a newer one came meanwhile.
TEST(ZParameterChangeSlots, TheLatestKindWinsAndARefusedChangeKeepsItsKind) {
  ZParameterChangeSlots slots;
  slots.Reserve(4);
  slots.Park(0, 0.5, 1);
  slots.Park(0, 0.9, 0);
  slots.Park(2, 0.25, 2);
  slots.Drain([&](int32_t index, double, uint8_t) {
    // A newer change of entry 2 arrives while its older one is being applied.
    if (index == 2) slots.Park(2, 0.75, 1);
    return false;
  });
  EXPECT_EQ(DrainAll(slots), (std::vector<Taken>{{0, 0.9, 0}, {2, 0.75, 1}}));
}

} // namespace
