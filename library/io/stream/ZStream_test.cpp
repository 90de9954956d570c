/*
 * Checks the base stream's fallbacks and helpers together with the free copy and base64 functions.
 * A stream without overrides shows the error texts, and an in-memory vector stream supplies input
 * bytes, collects output and counts reads and writes. Many cases sit at the edges: full line
 * buffers, missing line ends, block borders and broken encoded text.
 */
#include "library/io/stream/ZStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A stream offering nothing: every service is the base's.
class BareStream : public ZStream {};


TEST(ZStream, BaseServicesThrowTheirTexts) {
  BareStream s;
  char buffer[4];
  ZExpectThrows([&] { s.ReturnSubstream(); }, "Service \"return substream\" is not implemented.", 1);
  ZExpectThrows([&] { s.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 1);
  ZExpectThrows([&] { s.Read(buffer, 1); }, "Service \"read from stream\" is not implemented.", 1);
  ZExpectThrows([&] { s.GetPosition(); }, "Service \"get stream position\" is not implemented.", 1);
  ZExpectThrows([&] { s.Flush(); }, "Service \"flush stream\" is not implemented.", 1);
  ZExpectThrows([&] { s.IsEnd(); }, "Service \"end of stream test\" is not implemented.", 1);
  ZExpectThrows([&] { s.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
  ZExpectThrows([&] { s.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
  // The origin is rejected before any position is asked for; otherwise the missing position
  // service would throw first.
  ZExpectThrows([&] { s.Seek(5, 7); }, "Invalid seek origin.", 2);
  EXPECT_TRUE(s.IsOpen());
}

// One expected ReadLine result: the text left in the buffer and the status returned.
struct LineStep {
  const char* text;
  int32_t status;
};

// Runs the steps in order on one stream, so each continues where the last stopped. The capacity
// must not exceed the 256-byte buffer.
void ExpectLines(const std::string& bytes, int32_t capacity, std::initializer_list<LineStep> steps) {
  ZVectorStream s(bytes);
  char buffer[256];
  for (const LineStep& step : steps) {
    EXPECT_EQ(s.ReadLine(buffer, capacity), step.status) << step.text;
    EXPECT_STREQ(buffer, step.text);
  }
}

TEST(ZStream, ReadLineBaseForm) {
  ExpectLines(std::string("ab\r\ncd"), 256, {{"ab", 0}, {"cd", 0}, {"", 2}});
  // The second piece fills the buffer before the LF is read, so the LF then completes an empty
  // line.
  ExpectLines(std::string("abcd\n"), 3, {{"ab", 1}, {"cd", 1}, {"", 0}});
  // The explicit length 3 keeps the zero byte in the string; it ends a line just as LF does.
  ExpectLines(std::string("a\0b", 3), 256, {{"a", 0}, {"b", 0}, {"", 2}});
  ExpectLines(std::string("xyz"), 1, {{"", 1}});
}

TEST(ZStream, ReadTextLine) {
  ZVectorStream crlf(std::string("\r\nsecond"));
  // The old content shows that ReadTextLine clears its output, even for an empty line.
  ZString line("stale");
  EXPECT_TRUE(crlf.ReadTextLine(line));
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_TRUE(crlf.ReadTextLine(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(crlf.ReadTextLine(line));
  EXPECT_THROW(crlf.LoadLine(), ZException);

  std::string longLine(600, 'q');
  // The 600 characters need several 255-character pieces. The last line has no LF and holds a byte
  // above 127, which must widen to the unit of the same value.
  ZVectorStream big(longLine + "\n\xe9");
  ASSERT_TRUE(big.ReadTextLine(line));
  EXPECT_EQ(line.Length(), 600);
  EXPECT_EQ(big.LoadLine(), ZString(u"\u00e9"));
}

TEST(ZStream, BaseSeekIsForwardOnly) {
  ZVectorStream s(std::string("0123456789"));
  s.Seek(3, ZStream::kBegin);
  EXPECT_EQ(s.GetPosition(), 3);
  s.Seek(2, ZStream::kCurrent);
  EXPECT_EQ(s.GetPosition(), 5);
  // From position 5 in 10 bytes this is a forward distance of 10 - 1 - 5 = 4, so the base seek can
  // do it.
  s.Seek(-1, ZStream::kEnd);
  EXPECT_EQ(s.GetPosition(), 9);
  ZExpectThrows([&] { s.Seek(-1, ZStream::kCurrent); }, "Service \"backward seek in a stream\" is not implemented.", 1);
  // Position 9 to 0 is a distance of -9, refused before any read.
  ZExpectThrows([&] { s.Seek(0, ZStream::kBegin); }, "Service \"backward seek in a stream\" is not implemented.", 1);
  s.Seek(10, ZStream::kCurrent); // past the end: stops quietly
  EXPECT_EQ(s.GetPosition(), 10);
}

TEST(ZStream, TextWriting) {
  ZVectorStream s;
  s.WriteLine(ZString(u"\u00fc"));
  EXPECT_EQ(s.Text(), "\xc3\xbc\r\n");
  ZVectorStream raw;
  // The literal is 8-bit text, so its byte E9 goes out unchanged instead of as two UTF-8 bytes.
  raw.WriteText("caf\xe9");
  EXPECT_EQ(raw.Text(), "caf\xe9");
  ZVectorStream longText;
  // More than 256 units takes the heap buffer; 1000 euro signs at three bytes each make 3000.
  longText.WriteText(ZString(std::u16string(1000, u'\u20ac').c_str()));
  EXPECT_EQ(longText.Bytes().size(), 3000u);
}

TEST(ZStream, WriteZerosInPieces) {
  ZVectorStream s;
  s.WriteZeros(2500);
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(2500, 0));
  // The pieces are 1024, 1024 and 452 bytes.
  EXPECT_EQ(s.Writes(), 3);
  s.WriteZeros(-4);
  EXPECT_EQ(s.Bytes().size(), 2500u);
}

TEST(ZStream, WholeStreamTexts) {
  // The length is given because the first byte is zero and would otherwise end the literal.
  ZVectorStream hex(std::string("\x00\xab", 2));
  EXPECT_EQ(hex.ReadHex(false), "00AB");
  ZVectorStream text(std::string("a\0b\r\n\tc", 7));
  // The zero byte turns into LF, the carriage return is removed, and the LF and tab stay.
  EXPECT_EQ(text.ReadAllText(false), ZString(u"a\nb\n\tc"));
  ZVectorStream again(std::string("xyz"));
  again.ReadAllText(false);
  // Without rewind the second call starts at the end and finds nothing.
  EXPECT_EQ(again.ReadAllText(false), "");
}

TEST(ZStream, Base64BlockEncoding) {
  // The first case reaches the last two alphabet entries: FB FF FE splits into 62, 63, 63 and 62,
  // or "+--+".
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {std::string("\xfb\xff\xfe"), "+--+"},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // One byte of input still needs four characters; 16 leave ample room for these cases.
    char out[16] = {};
    int32_t n = EncodeBase64Block(reinterpret_cast<const uint8_t*>(c.bytes.data()), int32_t(c.bytes.size()), out);
    EXPECT_EQ(std::string(out, size_t(n)), c.text);
  }
}

TEST(ZStream, ReadBase64) {
  ZVectorStream abc(std::string("abc"));
  EXPECT_EQ(abc.ReadBase64(false, true), "$YWJj");
  ZVectorStream empty;
  EXPECT_EQ(empty.ReadBase64(false, true), "$");
  // 500 bytes cross the 192-byte blocks; decoding gives them back.
  std::string bytes;
  // 500 bytes make blocks of 192, 192 and 116, so the text ends in a partial group of two bytes.
  for (int i = 0; i < 500; ++i) bytes += char(i * 7);
  ZVectorStream many(bytes);
  ZString text = many.ReadBase64(false, false);
  ZVectorStream back;
  EXPECT_EQ(back.WriteBase64(text, false), 500);
  EXPECT_EQ(back.Text(), bytes);
}

TEST(ZStream, WriteBase64) {
  // Dollar mode without a leading "$" reads hexadecimal, where the odd fifth digit of "61626" is
  // dropped. LF inside base64 is skipped, but CR is invalid and loses the two values before it.
  // "YWE" before '=' still yields two bytes, a lone "Y" yields none, and "$" itself is invalid
  // outside dollar mode.
  struct Case {
    ZString text;
    bool dollar;
    std::string bytes;
  } cases[] = {
      {ZString("$YWJj"), true, "abc"},
      {ZString("YWJj"), false, "abc"},
      {ZString("616263"), true, "abc"},
      {ZString("61626"), true, "ab"},
      {ZString(u"$YW\nJj"), true, "abc"},
      {ZString(u"$YW\rJj"), true, ""},
      {ZString("$YWE=garbage"), true, "aa"},
      {ZString("$YWJj"), false, ""},
      {ZString(""), true, ""},
      {ZString("$Y"), true, ""},
      {ZString(u"$YW\u00e9Jj"), true, ""},
  };
  for (const Case& c : cases) {
    ZVectorStream s;
    EXPECT_EQ(s.WriteBase64(c.text, c.dollar), int32_t(c.bytes.size())) << Utf8Of(c.text);
    EXPECT_EQ(s.Text(), c.bytes) << Utf8Of(c.text);
  }
}

TEST(ZStream, HexDigitsRejectOthersAfterEarlierBytes) {
  ZVectorStream s;
  ZExpectThrows([&] { s.WriteHex("61g2"); }, "Invalid character to be converted to a number.", 0);
  // The pair "61" was written before the bad digit was met.
  EXPECT_EQ(s.Text(), "a");
  EXPECT_EQ(HexDigitValue(u'f'), 15);
  EXPECT_EQ(HexDigitValue(u'B'), 11);
}

TEST(ZStream, CopyStreamInPieces) {
  ZVectorStream source(std::string(70000, 'x'));
  ZVectorStream target;
  EXPECT_EQ(CopyStream(source, target, 100000), 70000);
  // 70,000 bytes go as 65,536 and 4,464; the short second piece ends the copy.
  EXPECT_EQ(target.Writes(), 2);
  EXPECT_EQ(target.Bytes().size(), 70000u);

  ZVectorStream exact(std::string(65536, 'y'));
  ZVectorStream sink;
  EXPECT_EQ(CopyStream(exact, sink, 2147483647), 65536);
  // A full piece does not reveal the end, so one more read is needed to get 0.
  EXPECT_EQ(exact.Reads(), 2) << "a second read finds the end";

  ZVectorStream limited(std::string(100, 'z'));
  ZVectorStream part;
  EXPECT_EQ(CopyStream(limited, part, 30), 30);
}

TEST(ZStream, FullReadsAndCopiesGoOnAfterShortReads) {
  // Reads deliver 7 bytes at a time: only the end of the data stops these helpers.
  ZVectorStream source(std::string(100, 'a') + std::string(100, 'b'), 7);
  uint8_t head[50];
  // Takes eight reads: seven of 7 bytes and a last one asking for the single byte left.
  EXPECT_EQ(ReadFully(source, head, 50), 50);
  ZVectorStream target;
  EXPECT_EQ(CopyStreamFully(source, target, 100), 100);
  // The copy starts behind the 50 bytes already read, so it holds the second half of the "a" run
  // and the first half of the "b" run.
  EXPECT_EQ(target.Text(), std::string(50, 'a') + std::string(50, 'b'));
  EXPECT_EQ(CopyStreamFully(source, target, int64_t(1) << 40), 50) << "a huge count costs only the data there is";
  // At the end of the data the result is 0 and nothing is thrown.
  EXPECT_EQ(ReadFully(source, head, 50), 0);
}

} // namespace
