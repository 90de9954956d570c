/*
 * Checks how writes through storage records move two counters: the stamp shared by watched
 * numbers, and a mark attached to a single number. The tests bind a record to a local double, read
 * the counter, write, and compare the readings only as equal or different, so none depends on how
 * far a counter moves. The double itself is checked too, as a write that leaves the counter alone
 * must still land.
 */
#include "plugin/parameters/ZValueStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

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
    // Read after Watch, so that only the write below can account for a move.
    const uint64_t stamp = ZWatchedNumbers::Stamp();
    record.Write(c.written);
    EXPECT_EQ(ZWatchedNumbers::Stamp() != stamp, c.moves);
    // -0 and 0 compare equal, so only the sign bit shows that -0 was really written.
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
  // Copied after Watch: the copy takes over both the place and the watching.
  ZValueStorage copy(record);
  uint64_t stamp = ZWatchedNumbers::Stamp();
  copy.Set(0.75);
  EXPECT_NE(ZWatchedNumbers::Stamp(), stamp) << "a copy writes the same number";
  EXPECT_EQ(number, 0.75);

  record.MoveTo(&elsewhere);
  // Read again after the move, so the Set alone has to move it.
  stamp = ZWatchedNumbers::Stamp();
  record.Set(0.5);
  EXPECT_NE(ZWatchedNumbers::Stamp(), stamp);
  EXPECT_EQ(elsewhere, 0.5);
  EXPECT_EQ(number, 0.75) << "the old place is left";
}

// A record's own mark moves like the stamp (on a change of the bits), for copies bound to
// the same number and after a move; an own record takes none.
TEST(ZValueStorage, ARecordsMarkMovesWhenItsNumberChanges) {
  double number = 0.25, elsewhere = 0.0;
  ZNumberMark mark, shared;
  mark.Share(&shared);
  ZValueStorage record = ZValueStorage::Bind(&number);
  record.WatchBy(&mark);
  struct Step {
    const char* what;
    std::function<void()> write;
    bool moves;
  };
  ZValueStorage copy(record);
  // The steps run in order on the same records, each from what the last one left: 0.5 stays
  // through two writes, the copy makes it 0.75, and from the move on the writes go to elsewhere.
  const Step steps[] = {
      {"another number", [&] { record.Write(0.5); }, true},
      {"the same number", [&] { record.Write(0.5); }, false},
      {"a change to the same", [&] { record.Change(0.5); }, false},
      {"a copy", [&] { copy.Set(0.75); }, true},
      {"moved elsewhere", [&] { record.MoveTo(&elsewhere); }, true},
      {"then written", [&] { record.Set(0.125); }, true},
      {"unwatched", [&] { record.WatchBy(nullptr); record.Set(0.375); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t before = mark.Read(), sharedBefore = shared.Read();
    s.write();
    EXPECT_EQ(mark.Read() != before, s.moves);
    EXPECT_EQ(shared.Read() != sharedBefore, s.moves) << "passed on";
  }
  // Still the copy's 0.75, since 0.125 and 0.375 went to elsewhere.
  EXPECT_EQ(number, 0.75);
  EXPECT_EQ(elsewhere, 0.375);

  ZValueStorage own(0.5);
  own.WatchBy(&mark);
  const uint64_t before = mark.Read();
  own.Set(0.25);
  EXPECT_EQ(mark.Read(), before) << "an own record has no room for a mark";
  EXPECT_EQ(own.Get(), 0.25);
}

// A thread that holds a mark back moves it no more (nor does a held write), other threads
// still do; holds nest.
TEST(ZValueStorage, AHeldMarkMovesOnlyForOtherThreads) {
  double number = 0.25;
  ZNumberMark mark, other;
  ZValueStorage record = ZValueStorage::Bind(&number);
  record.WatchBy(&mark);
  uint64_t before = mark.Read();
  {
    ZNumberMark::Hold hold(&mark);
    EXPECT_TRUE(record.IsHeld());
    record.Set(0.5);
    record.WriteHeld(0.625);
    // The number is 0.625 already, so the change reports false.
    EXPECT_FALSE(record.ChangeHeld(0.625));
    EXPECT_TRUE(record.IsChanged());
    EXPECT_EQ(mark.Read(), before);
    {
      ZNumberMark::Hold inner(&other);
      EXPECT_FALSE(record.IsHeld());
    }
    EXPECT_TRUE(record.IsHeld()) << "the outer hold is back";
    // A hold counts only in the thread that made it. The join ends the write before the mark is
    // read below.
    std::thread([&] {
      EXPECT_FALSE(record.IsHeld());
      record.Set(0.75);
    }).join();
    EXPECT_NE(mark.Read(), before);
    before = mark.Read();
    // The hold now covers other instead, so this thread's writes move mark again.
    hold.Switch(&other);
    record.Set(0.875);
    EXPECT_NE(mark.Read(), before) << "another mark held";
  }
  before = mark.Read();
  record.Set(0.125);
  EXPECT_NE(mark.Read(), before);
  EXPECT_EQ(number, 0.125);
}

} // namespace
