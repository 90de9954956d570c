#include "library/io/codec/ZAnsiCodec.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/codec/testing/ZCodecTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ZAnsiCodec& Ansi() { return ZAnsiCodec::Get(); }

TEST(ZAnsiCodec, DecodeIsLatin1UpToZero) {
  EXPECT_EQ(Ansi().Decode(BorrowBytes(std::string("\x41\xe9\x00\x42", 4))), ZString(u"A\u00e9"));
  EXPECT_EQ(Ansi().Decode(BorrowBytes("\x80\xff")), ZString(u"\u0080\u00ff"));
}

TEST(ZAnsiCodec, EncodeFoldsAccentsWriteTextKeepsLowByte) {
  struct Case {
    std::u16string text;
    std::string encoded, written;
  } cases[] = {
      {u"A\u00e9", "A\xe9", "A\xe9"},
      {u"\u010c", "C", "\x0c"},         // accent table: base letter
      {u"\u0141", "\x41", "\x41"},      // no entry: low byte
      {u"\u20ac", "\xac", "\xac"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(Ansi().Encode(Utf16(c.text), false)), c.encoded) << Utf8Of(Utf16(c.text));
    EXPECT_EQ(Written(Ansi(), Utf16(c.text)), c.written) << Utf8Of(Utf16(c.text));
  }
  // 8-bit text is copied as it is; terminate adds one counted zero byte.
  EXPECT_EQ(BytesOf(Ansi().Encode(ZString("x\xe9"), true)), std::string("x\xe9\0", 3));
  EXPECT_EQ(BytesOf(Ansi().Encode(ZString(""), true)), std::string(1, '\0'));
}

TEST(ZAnsiCodec, ReadLine) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"ab\r\ncd", {u"ab", u"cd"}},
      {"\n\n", {u"", u""}},
      {"\xe9t\xe9\n", {u"\u00e9t\u00e9"}},
      {std::string("a\0b", 3), {u"a", u"b"}},
  };
  for (const Case& c : cases) {
    std::vector<ZString> expected;
    for (const std::u16string& l : c.lines) expected.push_back(Utf16(l));
    EXPECT_EQ(ReadLines(Ansi(), c.bytes), expected);
    EXPECT_EQ(ReadLines(Ansi(), c.bytes, 4, 1), expected);
  }
  // A last line of 100 characters without a line end comes whole.
  std::string hundred(100, 'x');
  EXPECT_EQ(ReadLines(Ansi(), hundred, 16), std::vector<ZString>{ZString(hundred.c_str())});
}

} // namespace
