/*
 * Converts times and dates to and from text, and to and from a count since 0001-01-01. The text
 * side rests on the formatter and scanner, with the same patterns in both directions. The count
 * side turns a date into whole days through DaysBeforeYear and a month table; SetSeconds undoes
 * this by searching for the year and then the month.
 */
#include "library/core/string/ZDateTime.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"

namespace {

// Days of the year before each month starts, indexed by month - 1.
constexpr int32_t kCommonDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int32_t kLeapDays[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

const int32_t* MonthTable(int32_t year) { return ZDate::IsLeapYear(year) ? kLeapDays : kCommonDays; }

// Days from 0001-01-01 to 1 January of `year`.
int64_t DaysBeforeYear(int64_t year) {
  // Counts the complete years before `year`, with their leap days. For 1970, y is 1969: 718685 +
  // 492 - 19 + 4 = 719162 days.
  int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

} // namespace

bool ZDate::IsLeapYear(int32_t year) { return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

ZString ZTime::ToString(bool withFraction) const {
  if (withFraction) {
    // The part after the point is the plain microsecond count without padding: 5000 is written as
    // ".5000".
    return Format("{0:02}:{1:02}:{2:02}.{3}").Arg(hour).Arg(minute).Arg(second).Arg(microseconds).GetResult();
  }
  return Format("{0:02}:{1:02}:{2:02}").Arg(hour).Arg(minute).Arg(second).GetResult();
}

ZTime ZTime::FromString(const ZString& text) {
  ZTime t;
  ZFormatScanner scan("{0:02}:{1:02}:{2:02}.{3}", text);
  // The getters take the captured fields in slot order, so these calls must follow the pattern's
  // numbering.
  scan.GetInt8(t.hour);
  scan.GetInt8(t.minute);
  scan.GetInt8(t.second);
  scan.GetInt32(t.microseconds);
  return t;
}

ZString ZDate::ToString() const {
  return Format("{0:04}-{1:02}-{2:02}").Arg(year).Arg(month).Arg(day).GetResult();
}

ZDate ZDate::FromString(const ZString& text) {
  ZDate d;
  ZFormatScanner scan("{0:04}-{1:02}-{2:02}", text);
  // GetInt8 needs signed variables. They start from the defaults so that a field the scanner did
  // not reach keeps its 1.
  int8_t month = int8_t(d.month), day = int8_t(d.day);
  scan.GetInt16(d.year);
  scan.GetInt8(month);
  scan.GetInt8(day);
  d.month = uint8_t(month);
  d.day = uint8_t(day);
  return d;
}

ZString ZDateTime::ToString() const {
  ZString s = date.ToString();
  s.Append(" ");
  s.Append(time.ToString(false));
  return s;
}

ZDateTime ZDateTime::FromString(const ZString& text) {
  ZString s(text);
  s.TrimLeft();
  s.TrimRight();
  int32_t blank = s.FindExact(" ", 0);
  if (blank < 0) throw ZException("Invalid datetime format.");
  ZDateTime dt;
  dt.date = ZDate::FromString(s.Mid(0, blank));
  dt.time = ZTime::FromString(s.Mid(blank + 1, s.Length()));
  return dt;
}

int64_t ZDateTime::GetMicroseconds() const {
  // The month indexes a table of 12 entries, hence the clamp. The day is used as given.
  int32_t m = date.month < 1 ? 1 : (date.month > 12 ? 12 : date.month);
  int64_t days = DaysBeforeYear(date.year) + MonthTable(date.year)[m - 1] + date.day - 1;
  int64_t secondsOfDay = int64_t(time.hour) * 3600 + int64_t(time.minute) * 60 + time.second;
  return days * 86400000000LL + secondsOfDay * 1000000LL + time.microseconds;
}

void ZDateTime::SetSeconds(int64_t seconds) {
  // Times before year 1 become its first second.
  if (seconds < 0) seconds = 0;
  int64_t days = seconds / 86400;
  int64_t r = seconds - days * 86400;
  time.hour = int8_t(r / 3600);
  time.minute = int8_t((r / 60) % 60);
  time.second = int8_t(r % 60);
  time.microseconds = 0;
  // Estimate the year from the mean Gregorian year, then settle on the largest year whose
  // 1 January is not after `days`.
  int64_t year = days * 400 / 146097 + 1;
  while (DaysBeforeYear(year) > days) --year;
  while (DaysBeforeYear(year + 1) <= days) ++year;
  int32_t dayOfYear = int32_t(days - DaysBeforeYear(year));
  const int32_t* table = MonthTable(int32_t(year));
  // Steps back from December to the last month starting on or before the day; January's 0 ends the
  // search. Day 59 is 1 March in a common year (59 - 59 + 1) and 29 February in a leap year (59 -
  // 31 + 1).
  int32_t month = 12;
  while (month > 1 && table[month - 1] > dayOfYear) --month;
  date.year = int16_t(year);
  date.month = uint8_t(month);
  date.day = uint8_t(dayOfYear - table[month - 1] + 1);
}

int32_t ZDateTime::Compare(const ZDateTime& other) const {
  // Comparing counts makes month 13 equal to month 12, as both are clamped alike.
  const int64_t a = GetMicroseconds(), b = other.GetMicroseconds();
  return a < b ? -1 : a > b ? 1 : 0;
}
