// ZDateTime.h
//
// Time of day, calendar date and their combination, with fixed-width text forms
// ("2024-05-01 12:30:05") and a running count of time since 0001-01-01 00:00:00 in the
// proleptic Gregorian calendar.
//
//   ZDateTime t = ZDateTime::FromString("2024-05-01 12:30:05");
//   int64_t us = t.GetMicroseconds();
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZTime {
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t microseconds = 0;

  // "hh:mm:ss", with the fraction "hh:mm:ss.<microseconds>".
  ZString ToString(bool withFraction = false) const;
  // Uncaptured fields stay 0.
  static ZTime FromString(const ZString& text);
};

struct ZDate {
  int16_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;

  // "yyyy-mm-dd".
  ZString ToString() const;
  // Uncaptured fields keep 1980-01-01.
  static ZDate FromString(const ZString& text);
  static bool IsLeapYear(int32_t year);
};

struct ZDateTime {
  ZTime time;
  ZDate date;

  // "yyyy-mm-dd hh:mm:ss".
  ZString ToString() const;
  // Date, one blank, time (fraction optional); throws ZException "Invalid datetime format."
  // when the trimmed text holds no blank.
  static ZDateTime FromString(const ZString& text);

  // Microseconds since 0001-01-01 00:00:00; months outside 1..12 are clamped.
  int64_t GetMicroseconds() const;
  // Sets date and time from seconds since 0001-01-01 00:00:00 (0 and above).
  void SetSeconds(int64_t seconds);
  // -1 when this value is earlier than `other`, 0 when equal, 1 when later.
  int32_t Compare(const ZDateTime& other) const;
};
