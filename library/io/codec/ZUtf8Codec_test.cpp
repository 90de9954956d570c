/*
 * Checks what the UTF-8 codec adds to the shared decoding rules: block ends, line ends, refills
 * and stream failures. The block encoder serves as the reference for the buffered writer, and the
 * line cases run a second time through the smallest area with one-byte reads, which must not
 * change the result.
 */
#include "library/io/codec/ZUtf8Codec.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/codec/testing/ZCodecTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ZUtf8Codec& Utf8() { return ZUtf8Codec::Get(); }

TEST(ZUtf8Codec, Decode) {
  // The byte that breaks a sequence goes with it: C3 41 reads as one U+0001, with no A after it.
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      // The decoding rules themselves are tested with ZUtf8Encoding.
      {"\xef\xbb\xbf\x41", u"A"},
      {"\xc3\x41", u"\x0001"},
      {std::string("\x41\x00\x42", 3), u"A"},
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8().Decode(BorrowBytes(c.bytes)), Utf16(c.text)) << c.bytes;
}

TEST(ZUtf8Codec, Encode) {
  // D83C DFB5 is 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5, four bytes. A low surrogate with no
  // high one before it writes nothing, so only the A remains.
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"\u00e9", "\xc3\xa9"},
      {u"\xD83C\xDFB5" u"A", "\xf0\x9f\x8e\xb5\x41"},
      {u"\xDC00" u"A", "A"},
      {u"\xDBFF\xDE41", "\x41"},  // U+10FE41 is written as its low byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(Utf8().Encode(Utf16(c.text), false)), c.bytes);
    ZBuffer terminated = Utf8().Encode(Utf16(c.text), true);
    EXPECT_EQ(BytesOf(terminated), c.bytes + std::string(1, '\0'));
    // The result must own its bytes, because the string they were encoded into is a local of
    // Encode.
    EXPECT_FALSE(terminated.IsBorrowed());
  }
  // 8-bit texts are Latin-1.
  EXPECT_EQ(BytesOf(Utf8().Encode(ZString("caf\xe9"), false)), "caf\xc3\xa9");
  EXPECT_EQ(Utf8().Encode(ZString(""), false).GetSize(), 0);
}

TEST(ZUtf8Codec, WriteTextMatchesEncode) {
  const std::u16string texts[] = {u"plain", u"\u00e9\u20ac\xD83C\xDFB5", u"a\xD800" u"b\xDC00", u"\xDBFF\xDEFF"};
  for (const std::u16string& t : texts) {
    // Capacity 4 writes out once 3 bytes are held, so a four-byte character is split between
    // stream writes.
    for (int32_t capacity : {4, 5, 1024}) {
      EXPECT_EQ(Written(Utf8(), Utf16(t), capacity), BytesOf(Utf8().Encode(Utf16(t), false)));
    }
  }
  // A surrogate pair split across two writes is two unpaired surrogates.
  ZVectorStream stream;
  ZTextWriteContext writer(stream, Utf8());
  // Each WriteText call has its own encoder: D83C is dropped when the first call ends, and DFB5
  // then stands alone in the second.
  writer.WriteText(Utf16(u"\xD83C"));
  writer.WriteText(Utf16(u"\xDFB5" u"x"));
  writer.Flush();
  EXPECT_EQ(stream.Text(), "x");
}

TEST(ZUtf8Codec, ReadLine) {
  // In E2 82 0A the line feed both breaks the sequence and ends the line, giving a, U+0001. C0 8D
  // and C0 8A decode to a carriage return and a line feed: the first vanishes from the text, the
  // second ends the line.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"crlf, last line without lf", "one\r\ntwo", {u"one", u"two"}},
      {"empty lines", "\n\n", {u"", u""}},
      {"empty input", "", {}},
      {"byte-order mark", "\xef\xbb\xbf" "a\n", {u"a"}},
      {"zero byte ends a line", std::string("a\0b", 3), {u"a", u"b"}},
      {"multi-byte characters", "\xe2\x82\xac\n\xf0\x9f\x8e\xb5", {u"\u20ac", u"\xD83C\xDFB5"}},
      {"lf inside a sequence", "a\xe2\x82\nb", {u"a\x0001", u"b"}},
      {"broken sequence", "\xc3\x41x\n", {u"\x0001x"}},
      {"sequence open at the end", "ab\xe2\x82", {u"ab"}},
      {"lone carriage return", "\r", {}},
      {"overlong cr and lf", "a\xc0\x8d" "b\xc0\x8a" "c", {u"ab", u"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZString> expected;
    for (const std::u16string& l : c.lines) expected.push_back(Utf16(l));
    EXPECT_EQ(ReadLines(Utf8(), c.bytes), expected);
    // Refills at every byte, through the smallest area.
    EXPECT_EQ(ReadLines(Utf8(), c.bytes, 4, 1), expected);
  }
}

TEST(ZUtf8Codec, ReadLineAcrossRunsAndRefills) {
  // Lines longer than the reader's 64-character runs and its area.
  std::u16string line;
  // Of the 1000 characters 334 take three bytes, so a line has 1002 + 666 = 1668 bytes. Read
  // through an area of 7, sequences are cut by refills: the second euro sign starts at byte 5 and
  // ends at byte 7, one past the area.
  for (int i = 0; i < 1000; ++i) line += char16_t(i % 3 == 0 ? 0x20ac : 'a' + i % 26);
  ZString text = Utf16(line);
  std::string bytes = BytesOf(Utf8().Encode(text, false));
  std::vector<ZString> lines = ReadLines(Utf8(), bytes + "\r\n" + bytes, 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], text);
  EXPECT_EQ(lines[1], text);
}

TEST(ZUtf8Codec, StreamFailureEndsTheLine) {
  ZFailingStream stream("first\nsecond");
  ZTextReadContext reader(stream, Utf8());
  ZString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, ZString("first"));
  // The stream throws once its 12 bytes are used up, while this line is still open. The caller
  // sees no exception; the text collected so far is delivered as a line.
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, ZString("second"));
  // This time the failure comes before any text is collected, so there is no line to deliver.
  EXPECT_FALSE(reader.ReadLine(line));
}

} // namespace
