/*
 * Compares the UTF-16 codec with literal bytes, first on whole blocks, then on the mark, then on
 * lines passed through contexts with small and large areas. Expected bytes are built by a local
 * helper, low byte first, so the encoder is not measured against itself. The line tests start
 * reading with the mark check, which is why their inputs begin with FF FE.
 */
#include "library/io/codec/ZUtf16Codec.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/codec/testing/ZCodecTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ZUtf16Codec& Utf16Codec() { return ZUtf16Codec::Get(); }

// Little-endian bytes of the units.
std::string Le(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += char(u & 0xFF);
    bytes += char(u >> 8);
  }
  return bytes;
}

TEST(ZUtf16Codec, DecodeStopsAtZeroUnitAndOddByte) {
  // The second case holds the units 61, 62, 0 and 63, so decoding ends at length 2 and the c is
  // not reached. The third has 3 bytes, and 3 / 2 leaves one unit.
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {Le(u"ab\u20ac"), u"ab\u20ac"},
      {Le(u"ab") + std::string("\0\0c\0", 4), u"ab"},
      {Le(u"a") + "x", u"a"},
      {Le(u"\u0100"), u"\u0100"},  // a zero low byte is not a zero unit
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Codec().Decode(BorrowBytes(c.bytes)), Utf16(c.text));
}

TEST(ZUtf16Codec, Encode) {
  EXPECT_EQ(BytesOf(Utf16Codec().Encode(Utf16(u"a\u20ac"), false)), Le(u"a\u20ac"));
  EXPECT_EQ(BytesOf(Utf16Codec().Encode(ZString("\xe9"), true)), Le(u"\u00e9") + std::string(2, '\0'));
  // An empty text still gets its terminator: (0 + 1) * 2 = 2 bytes.
  EXPECT_EQ(Utf16Codec().Encode(ZString(""), true).GetSize(), 2);
  // Unpaired surrogates pass unchanged.
  EXPECT_EQ(BytesOf(Utf16Codec().Encode(Utf16(u"\xD800"), false)), Le(u"\xD800"));
}

TEST(ZUtf16Codec, BeginReadingChecksTheMark) {
  // The first two inputs have enough bytes but the wrong ones; the last two run out before the
  // comparison, which gives the other message and code.
  struct Case {
    std::string bytes;
    std::string message;
    int32_t code;
  } cases[] = {
      {"\xfe\xff", "Invalid UTF8 header.", 0},
      {"ab", "Invalid UTF8 header.", 0},
      {"\xff", "Could not read the required data from stream.", 256},
      {"", "Could not read the required data from stream.", 256},
  };
  for (const Case& c : cases) {
    ZVectorStream stream(c.bytes);
    try {
      Utf16Codec().BeginReading(stream);
      ADD_FAILURE() << c.message;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), c.message);
      EXPECT_EQ(e.GetCode(), c.code);
    }
  }
  // The mark is read a byte at a time and nothing more.
  ZVectorStream stream("\xff\xfe" "a");
  // A byte taken beyond the mark would be lost to the context, which fills its area from the same
  // stream afterwards.
  Utf16Codec().BeginReading(stream);
  EXPECT_EQ(stream.GetPosition(), 2);
  EXPECT_EQ(stream.Reads(), 2);
}

TEST(ZUtf16Codec, ReadLine) {
  // U+010A is stored as 0A 01 and U+0D0A as 0A 0D, so a reader that looked for line ends in bytes
  // instead of units would split that line.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"one line", "\xff\xfe" + Le(u"ab\n"), {u"ab"}},
      {"U+010A is no line feed", "\xff\xfe" + Le(u"\u010a\u0d0a\n"), {u"\u010a\u0d0a"}},
      {"crlf, last line open", "\xff\xfe" + Le(u"a\r\nb"), {u"a", u"b"}},
      {"zero unit ends a line", "\xff\xfe" + Le(std::u16string(u"a\0b", 3)), {u"a", u"b"}},
      {"odd byte at the end dropped", "\xff\xfe" + Le(u"ab") + "c", {u"ab"}},
      {"mark only", "\xff\xfe", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZString> expected;
    for (const std::u16string& l : c.lines) expected.push_back(Utf16(l));
    EXPECT_EQ(ReadLines(Utf16Codec(), c.bytes), expected);
    // Odd refills: a unit split between two reads is joined.
    EXPECT_EQ(ReadLines(Utf16Codec(), c.bytes, 5), expected);
    // With one byte per stream read, both halves of a unit arrive separately.
    EXPECT_EQ(ReadLines(Utf16Codec(), c.bytes, 4, 1), expected);
    EXPECT_EQ(ReadLines(Utf16Codec(), c.bytes, 1024, 3), expected);
  }
}

TEST(ZUtf16Codec, WriteTextRoundTrip) {
  std::u16string text;
  // The units run from 0x41 to 0x41 + 299 * 211 = 63154, so none is a line end, and surrogates
  // without a partner are among them.
  for (int i = 0; i < 300; ++i) text += char16_t(0x41 + i * 211);
  // Capacity 4 writes out after each unit (2 >= 4 - 2); 5 and 6 hold two units first.
  for (int32_t capacity : {4, 5, 6, 1024}) {
    std::string bytes = "\xff\xfe" + Written(Utf16Codec(), Utf16(text + u"\n"), capacity);
    std::vector<ZString> lines = ReadLines(Utf16Codec(), bytes, 7);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Utf16(text));
  }
}

} // namespace
