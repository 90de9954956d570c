/*
 * Covers the text forms, parsing, the microsecond count and its inverse, and ordering. Make builds
 * the dates, and the calendar rules are checked both at chosen leap-year edges and by a walk over
 * every day of the years 1 to 9999.
 */
#include "library/core/string/ZDateTime.h"
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Passes its numbers on unchecked, so a test can ask for month 0 or 13.
ZDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  ZDateTime t;
  t.date.year = int16_t(year);
  t.date.month = uint8_t(month);
  t.date.day = uint8_t(day);
  t.time.hour = int8_t(hour);
  t.time.minute = int8_t(minute);
  t.time.second = int8_t(second);
  return t;
}

TEST(ZDateTime, TextForms) {
  EXPECT_EQ(Make(5, 3, 2, 9).ToString(), "0005-03-02 09:00:00");
  ZTime noon;
  noon.hour = 12;
  noon.microseconds = 123;
  EXPECT_EQ(noon.ToString(true), "12:00:00.123");
  noon.microseconds = 5000;
  EXPECT_EQ(noon.ToString(true), "12:00:00.5000");
  EXPECT_EQ(noon.ToString(), "12:00:00");
}

TEST(ZDateTime, Parsing) {
  ZDateTime t = ZDateTime::FromString("  2024-05-01 12:30:05  ");
  EXPECT_EQ(t.ToString(), "2024-05-01 12:30:05");
  ZDateTime f = ZDateTime::FromString("2024-05-01 12:30:05.250");
  // ".250" means 250 microseconds, not a quarter of a second.
  EXPECT_EQ(f.time.microseconds, 250);
  ZDate empty = ZDate::FromString("");
  EXPECT_EQ(empty.ToString(), "1980-01-01");
  // The text ends after the minutes, so seconds and microseconds are never captured and stay 0.
  ZTime partial = ZTime::FromString("07:45");
  EXPECT_EQ(partial.ToString(true), "07:45:00.0");
}

TEST(ZDateTime, InvalidFormatThrows) {
  // The blank-only text is trimmed to nothing, so it fails for the same reason as the empty one.
  for (const char* text : {"2024-05-01T12:30:05", "", "   "}) {
    try {
      ZDateTime::FromString(text);
      ADD_FAILURE() << text;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), "Invalid datetime format.");
    }
  }
}

TEST(ZDateTime, CountsAndInverse) {
  EXPECT_EQ(Make(1, 1, 1).GetMicroseconds(), 0);
  EXPECT_EQ(Make(1970, 1, 1).GetMicroseconds(), 62135596800000000LL);
  const int64_t kDay = 86400000000LL;
  // 2000 is divisible by 400 and has a 29 February, so two days lie between these dates. 1900 is
  // divisible by 100 only and has one.
  EXPECT_EQ(Make(2000, 3, 1).GetMicroseconds() - Make(2000, 2, 28).GetMicroseconds(), 2 * kDay);
  EXPECT_EQ(Make(1900, 3, 1).GetMicroseconds() - Make(1900, 2, 28).GetMicroseconds(), kDay);
  EXPECT_EQ(Make(2001, 0, 1).GetMicroseconds(), Make(2001, 1, 1).GetMicroseconds());
  EXPECT_EQ(Make(2001, 13, 1).GetMicroseconds(), Make(2001, 12, 1).GetMicroseconds());

  // The second and third rows are one second apart, across the end of a leap year: day 366 must
  // still belong to 2000.
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0001-01-01 00:00:00"},
      {63113903999LL, "2000-12-31 23:59:59"},
      {63113904000LL, "2001-01-01 00:00:00"},
      {62135596800LL, "1970-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    ZDateTime t;
    t.SetSeconds(c.seconds);
    EXPECT_EQ(t.ToString(), c.text) << c.seconds;
  }
}

TEST(ZDateTime, EveryDayRoundTrips) {
  // The count for 1 January 10000 is the number of days in the 9999 years before it, 3652059.
  const int64_t days = (Make(10000, 1, 1).GetMicroseconds()) / 86400000000LL;
  int previousDay = 0;
  for (int64_t d = 0; d < days; ++d) {
    ZDateTime t;
    // 3661 seconds is 01:01:01, which puts a nonzero value in each time field.
    t.SetSeconds(d * 86400 + 3661);
    ASSERT_EQ(t.GetMicroseconds(), (d * 86400 + 3661) * 1000000LL) << d;
    // The day of the month must rise by one or restart at 1. ASSERT ends the walk at the first
    // failure instead of repeating it for each later day.
    ASSERT_TRUE(t.date.day == previousDay + 1 || t.date.day == 1) << d;
    previousDay = t.date.day;
  }
}

TEST(ZDateTime, CompareOrdersByTime) {
  const ZDateTime early = Make(2000, 2, 28, 23, 59, 59), late = Make(2000, 3, 1);
  EXPECT_EQ(early.Compare(late), -1);
  EXPECT_EQ(late.Compare(early), 1);
  EXPECT_EQ(late.Compare(Make(2000, 3, 1)), 0);
  ZDateTime later = late;
  // One microsecond decides the order, although both values print the same text.
  later.time.microseconds = 1;
  EXPECT_EQ(late.Compare(later), -1);
}

} // namespace
