/*
 * Fills, prints and parses fixed UTF-16 buffers without allocating. Both free copy functions keep
 * one unit back for the terminating zero, and the class methods here write buffer_ only through
 * them. The loops that scan buffer_ for its zero therefore stop after at most 127 units.
 */
#include "library/platform/vst3/UString128.h"

#include <charconv>

namespace vst3 {

int32 StrLength16(const char16* text) {
  if (!text) return 0;
  int32 n = 0;
  while (text[n]) ++n;
  return n;
}

namespace {

// The number of units of `text` to copy into a field of `dstUnits` units.
int32 UnitsToCopy(const char16* text, int32 length, int32 dstUnits) {
  int32 limit = dstUnits - 1;
  int32 n = 0;
  // A given length is taken without looking for a zero, so a zero inside the text is copied along;
  // only a negative length stops at one.
  if (length < 0) {
    while (n < limit && text[n]) ++n;
  } else {
    n = length < limit ? length : limit;
  }
  // A cut right after a high surrogate would leave half a character.
  if (n == limit && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF && (length < 0 ? text[n] != 0 : length > n))
    --n;
  return n;
}

} // namespace

void CopyText16(char16* dst, int32 dstUnits, const char16* text, int32 length) {
  if (!dst || dstUnits <= 0) return;
  int32 n = text ? UnitsToCopy(text, length, dstUnits) : 0;
  for (int32 i = 0; i < n; ++i) dst[i] = text[i];
  dst[n] = 0;
}

void CopyText8To16(char16* dst, int32 dstUnits, const char* text, int32 length) {
  if (!dst || dstUnits <= 0) return;
  int32 n = 0;
  if (text) {
    int32 limit = dstUnits - 1;
    while (n < limit && (length < 0 ? text[n] != 0 : n < length)) {
      dst[n] = char16(static_cast<unsigned char>(text[n]));
      ++n;
    }
  }
  dst[n] = 0;
}

void UString128::printInt(int64 value) {
  // The longest value, INT64_MIN, takes 20 characters. to_chars writes no terminating zero, so the
  // length is passed on.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  fromAscii(digits, int32(result.ptr - digits));
}

bool UString128::scanInt(int64& value) const {
  char text[kSize];
  int32 n = 0;
  for (; buffer_[n]; ++n) {
    if (buffer_[n] > 127) return false;
    text[n] = char(buffer_[n]);
  }
  const char* begin = text;
  // from_chars accepts a leading '-' but no '+'.
  if (n > 0 && text[0] == '+') ++begin;
  int64 parsed = 0;
  auto result = std::from_chars(begin, text + n, parsed);
  // Overflow sets ec; "12a" parses as 12 but leaves ptr at the 'a'.
  if (result.ec != std::errc() || result.ptr != text + n || begin == text + n) return false;
  value = parsed;
  return true;
}

void UString128::toAscii(char* dst, int32 dstSize) const {
  if (!dst || dstSize <= 0) return;
  int32 n = 0;
  for (; n < dstSize - 1 && buffer_[n]; ++n) dst[n] = buffer_[n] > 255 ? '?' : char(buffer_[n]);
  dst[n] = 0;
}

} // namespace vst3
