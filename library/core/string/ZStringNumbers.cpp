// Number conversions of the string family. Always "." as decimal point, whatever the
// process locale.
#include "library/core/string/ZString.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <emmintrin.h>

namespace {

// Created once on first use and kept for the life of the process, so parsing does not depend on
// setlocale.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

} // namespace

// Fills the buffer from its end towards the front, because digits come out lowest first. minDigits
// counts digits and fill but not the sign, so -5 with 3 and u'0' gives "-005".
template <int N>
ZStringT<N>& ZStringT<N>::FromInt64(int64_t value, int radix, int minDigits, char16_t fill) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Radix 0 would divide by zero, 1 would never finish, and above 16 the digit table has no entry.
  if (radix < 2 || radix > 16) radix = 10;
  if (minDigits > 64) minDigits = 64;
  // 64 digits at most (radix 2), 64 fill units, one sign.
  char16_t buffer[130];
  int32_t end = int32_t(sizeof(buffer) / sizeof(buffer[0]));
  int32_t pos = end;
  // Negating INT64_MIN as a signed value would overflow; unsigned arithmetic wraps to 2^63, the
  // right magnitude.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  if (radix == 10) {
    // A constant divisor: the division becomes a multiplication.
    do {
      buffer[--pos] = char16_t(u'0' + magnitude % 10u);
      magnitude /= 10u;
    } while (magnitude);
  } else {
    do {
      buffer[--pos] = char16_t(kDigits[magnitude % unsigned(radix)]);
      magnitude /= unsigned(radix);
    } while (magnitude);
  }
  while (end - pos < minDigits) buffer[--pos] = fill;
  if (value < 0) buffer[--pos] = u'-';
  AssignUnits(buffer + pos, end - pos);
  return *this;
}

template <int N>
ZStringT<N>& ZStringT<N>::FromDouble(double value, int decimals) {
  if (decimals <= 0) {
    // Round to nearest, ties to even; outside the int32 range the result is INT32_MIN.
    return FromInt64(_mm_cvtsd_si32(_mm_set_sd(value)), 10, 0, u' ');
  }
  char buffer[400];
  std::to_chars_result r;
  if (decimals < 10) {
    // Tiny values and -0.0 become plain zero, so that -1e-9 with 2 decimals gives "0.00" and not
    // "-0.00".
    if (std::fabs(value) < 1e-6) value = 0.0;
    r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
  } else {
    // Here decimals counts significant digits, and trailing zeros are dropped: with 12, 0.1 gives
    // "0.1" and 1e12 gives "1e+12".
    r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, decimals);
  }
  if (r.ec != std::errc()) {
    SetEmpty();
    return *this;
  }
  // to_chars writes no terminating zero, so the length comes from r.ptr.
  AssignBytes(buffer, int32_t(r.ptr - buffer));
  return *this;
}

template <int N>
double ZStringT<N>::ToDouble() const {
  // Narrow to bytes ("," read as "."); units above 127 cannot be part of a number.
  char small[128];
  std::string large;
  char* bytes = small;
  if (length_ >= int32_t(sizeof(small))) {
    large.resize(size_t(length_) + 1);
    bytes = large.data();
  }
  for (int32_t i = 0; i < length_; ++i) {
    char16_t c = At(i);
    // Keeping just the low byte would turn U+0131 into the digit 1; 0x7F ends the number there
    // instead.
    bytes[i] = c == u',' ? '.' : (c < 128 ? char(c) : char(0x7F));
  }
  bytes[length_] = 0;
  return strtod_l(bytes, nullptr, CLocale());
}

ZString ZString::Int(int64_t value, int radix, int minDigits, char16_t fill) {
  ZString s;
  s.FromInt64(value, radix, minDigits, fill);
  return s;
}

ZString& ZString::SetInt(int32_t value) {
  FromInt64(value, 10, 0, u' ');
  return *this;
}

ZString ZString::Double(double value, int decimals) {
  ZString s;
  s.FromDouble(value, decimals);
  return s;
}

// The member templates are defined in this source file, so an inline size can be linked against
// only if it is instantiated here.
#define SORVELIN_STRING_NUMBERS(N)                                              \
  template ZStringT<N>& ZStringT<N>::FromInt64(int64_t, int, int, char16_t); \
  template ZStringT<N>& ZStringT<N>::FromDouble(double, int);                \
  template double ZStringT<N>::ToDouble() const;
SORVELIN_STRING_NUMBERS(60)
SORVELIN_STRING_NUMBERS(24)
SORVELIN_STRING_NUMBERS(4)
