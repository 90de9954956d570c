// ZString.h
//
// The framework's general text type: UTF-16 with 59 units inline (see ZStringT.h for the
// storage kinds). Literals are borrowed, texts under 60 units never allocate, longer ones
// share a reference-counted block until changed.
//
//   ZString name("Delay");
//   name.Append(" Time");                 // now private inline UTF-16
//   ZString s; s.FromDouble(2.5, 0);      // "2"
#pragma once

#include "library/core/string/ZStringT.h"

class ZBuffer;
class ZStringArray;
class ZVariant;

class ZString : public ZStringT<60> {
public:
  using ZStringT<60>::ZStringT;
  using ZStringT<60>::operator=;
  // User-provided: a value-initialised string (`return ZString();`) is not cleared whole first.
  constexpr ZString() noexcept : ZStringT<60>() {}
  ZString(const ZStringT<60>& other) : ZStringT<60>(other) {}
  ZString(const ZString&) = default;
  ZString(ZString&&) noexcept = default;
  ZString& operator=(const ZString&) = default;
  ZString& operator=(ZString&&) noexcept = default;

  // Shorthands for the number conversions, returning new strings.
  static ZString Int(int64_t value, int radix = 10, int minDigits = 0, char16_t fill = u' ');
  static ZString Double(double value, int decimals);

  // Appends the pieces between `separator`s to `into`; an empty piece before the first
  // or between two separators is appended as `filler`, nothing after a final separator.
  void Split(char16_t separator, ZStringArray& into, const ZString& filler) const;
  // Appends the words of the text to `into`: runs of ASCII letters and digits (any other
  // character separates). With joinNumbers a following run that is all digits joins
  // the word after one space ("LFO 1 - Rate" gives "LFO 1" and "Rate"; "Band 2nd" stays
  // two words).
  void SplitWords(ZStringArray& into, bool joinNumbers) const;
  // Appends the words of the text to `words`, a word ending at any code up to 32 (bytes
  // 0x80..0xFF of 8-bit texts are letters). A whitespace character that does not end a
  // word appends `filler`: a leading or doubled blank gives one, a final one none.
  void SplitAtWhitespace(ZStringArray& words, const ZString& filler) const;
  // Sets `out` to the text shortened to at most maxLength characters for a host's name
  // field: unchanged when it fits; otherwise the words run together with a capital first
  // letter a..z and all cut to the same length, the longest that fits; when even one
  // letter a word is too long, the first letters cut to maxLength (none when negative).
  // "Feedback Gain" at 8 gives "FeedGain", at 4 "FeGa". Allocates.
  void Abbreviate(ZString& out, int32_t maxLength) const;
  // The text as 8-bit bytes (a borrowed view of an 8-bit literal; a copy otherwise, with
  // characters above 255 reduced to their base letter) or as UTF-16 units (a borrowed
  // view of UTF-16 storage; a copy otherwise), plus a terminator when asked. Views stay
  // valid while the string is neither changed nor destroyed.
  ZBuffer ToAnsiBuffer(bool terminate) const;
  ZBuffer ToUTF16Buffer(bool terminate) const;
  // Assigns the variant's text form. Defined with ZVariant (io area), so only code that
  // links the io area can call it.
  void AssignFromVariant(const ZVariant& value);
  // Sets the decimal text of the integer.
  ZString& SetInt(int32_t value);

  // The form of a preset name: blanks around the text removed, a first letter a..z made
  // capital, and, when the first letter or digit after it is a capital or a digit (a
  // word written in capitals, "WARM STRINGS"), every later A..Z made small. Only ASCII
  // letters change: "Warm STRINGS" stays, "X2 BASS" gives "X2 bass".
  static ZString Capitalize(ZString text);
};

template <int N>
bool operator==(const ZStringT<N>& a, const char* b) {
  return a == ZStringT<N>(b);
}
