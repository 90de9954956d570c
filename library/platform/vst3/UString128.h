// UString128.h
//
// A 128-unit UTF-16 text for the fixed `String128` fields of the VST 3 interfaces. Texts
// are cut to 127 units and zero-terminated (never between the two halves of a surrogate
// pair); 8-bit texts are widened byte by byte (Latin-1).
//
//   vst3::UString128 name("Gain");
//   name.copyTo(info.title, 128);
//   vst3::UString128 n; n.printInt(-42);      // "-42"
//
// No allocation; not locked.
#pragma once

#include "library/platform/vst3/VST3Base.h"

namespace vst3 {

// Units before the terminating zero; null counts as empty.
int32 StrLength16(const char16* text);
// Copies at most `length` units of `text` (all when negative) into `dst` of `dstUnits`
// units: cut to dstUnits - 1 units (not inside a surrogate pair), zero-terminated.
void CopyText16(char16* dst, int32 dstUnits, const char16* text, int32 length = -1);
// The same from an 8-bit text, each byte widened to one unit.
void CopyText8To16(char16* dst, int32 dstUnits, const char* text, int32 length = -1);

class UString128 {
public:
  static constexpr int32 kSize = 128;

  UString128() { buffer_[0] = 0; }
  explicit UString128(const char16* text, int32 length = -1) { assign(text, length); }
  explicit UString128(const char* text, int32 length = -1) { fromAscii(text, length); }

  UString128& assign(const char16* text, int32 length = -1) {
    CopyText16(buffer_, kSize, text, length);
    return *this;
  }
  UString128& fromAscii(const char* text, int32 length = -1) {
    CopyText8To16(buffer_, kSize, text, length);
    return *this;
  }
  UString128& operator=(const char16* text) { return assign(text); }
  UString128& operator=(const char* text) { return fromAscii(text); }

  // The decimal text of `value`.
  void printInt(int64 value);
  // Reads a decimal integer (optional sign, digits, nothing after); false leaves value.
  bool scanInt(int64& value) const;

  // Into another UTF-16 field of `dstUnits` units, cut and zero-terminated.
  void copyTo(char16* dst, int32 dstUnits) const { CopyText16(dst, dstUnits, buffer_); }
  // Into an 8-bit field of `dstSize` bytes; units above 255 become '?'.
  void toAscii(char* dst, int32 dstSize) const;

  const char16* data() const { return buffer_; }
  operator const char16*() const { return buffer_; }
  int32 length() const { return StrLength16(buffer_); }

private:
  char16 buffer_[kSize];
};

} // namespace vst3
