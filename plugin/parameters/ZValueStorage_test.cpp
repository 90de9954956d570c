#include "plugin/parameters/ZValueStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Work derived from watched numbers is redone only when the stamp moved: a write that
// changes the number's bits must move it, anything else may leave it.
TEST(ZValueStorage, AWatchedNumberMovesTheStampWhenItsBitsChange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    bool watched;
    double before, written;
    bool moves;
  };
  const Case cases[] = {
      {"another number", true, 0.25, 0.5, true},
      {"the same number", true, 0.25, 0.25, false},
      {"-0 over 0 (maps apart)", true, 0.0, -0.0, true},
      {"NaN over NaN", true, nan, nan, false},
      {"unwatched", false, 0.25, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double number = c.before;
    ZValueStorage record = ZValueStorage::Bind(&number);
    if (c.watched) record.Watch();
    const uint64_t stamp = ZWatchedNumbers::Stamp();
    record.Write(c.written);
    EXPECT_EQ(ZWatchedNumbers::Stamp() != stamp, c.moves);
    EXPECT_EQ(std::signbit(number), std::signbit(c.written));
    EXPECT_EQ(std::isnan(number), std::isnan(c.written));
    if (!std::isnan(c.written)) {
      EXPECT_EQ(number, c.written);
    }
  }
}

TEST(ZValueStorage, CopiesAndMovesOfAWatchedNumberStayWatched) {
  double number = 0.25, elsewhere = 0.0;
  ZValueStorage record = ZValueStorage::Bind(&number);
  record.Watch();
  ZValueStorage copy(record);
  uint64_t stamp = ZWatchedNumbers::Stamp();
  copy.Set(0.75);
  EXPECT_NE(ZWatchedNumbers::Stamp(), stamp) << "a copy writes the same number";
  EXPECT_EQ(number, 0.75);

  record.MoveTo(&elsewhere);
  stamp = ZWatchedNumbers::Stamp();
  record.Set(0.5);
  EXPECT_NE(ZWatchedNumbers::Stamp(), stamp);
  EXPECT_EQ(elsewhere, 0.5);
  EXPECT_EQ(number, 0.75) << "the old place is left";
}

} // namespace
