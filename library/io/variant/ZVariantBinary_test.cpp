// The binary form of variants: exact bytes, reading back, malformed input.
#include "library/io/variant/ZVariant.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/testing/ZVectorStream.h"
#include "library/io/xml/ZXMLBinaryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The result is the complete binary form of one value. A test can pass a smaller `capacity` to
// make the writer work with a smaller area.
Bytes Written(const ZVariant& v, int32_t capacity = ZXMLBinaryWriter::kDefaultCapacity) {
  ZVectorStream out;
  {
    ZXMLBinaryWriter writer(&out, capacity);
    v.WriteBinary(writer);
    // The writer gathers bytes in its own area, so the stream is read once this flush has handed
    // over the rest.
    writer.Flush();
  }
  return out.Bytes();
}

// The buffer points at the vector's bytes, so the vector has to live as long as the view is read.
// A braced temporary passed here lasts until the end of the statement that uses it.
ZBuffer View(const Bytes& bytes) {
  ZBuffer b;
  b.Attach(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
  return b;
}

// Reads one value from the start of `bytes`. `end` receives the offset just past it, which the
// tests compare with the byte count to show that the value neither stopped early nor read too far.
ZVariant Read(const Bytes& bytes, int32_t* end = nullptr) {
  ZVariant v;
  const int32_t after = v.ReadBinary(View(bytes), 0);
  if (end) *end = after;
  return v;
}

// A setter changes an existing variant, so the callback fills a fresh one and a table row can hold
// the result as a single expression.
template <class Set>
ZVariant Make(Set set) {
  ZVariant v;
  set(v);
  return v;
}

std::string Hex(const Bytes& bytes) {
  std::string s;
  // Two hex digits, the blank and the terminating zero fill the four places exactly.
  char digits[4];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof(digits), "%02X ", b);
    s += digits;
  }
  // Drops the blank after the last byte. The guard matters because pop_back on an empty string is
  // undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

// Integers are written in the narrowest form that holds them, low byte first. An int32 of -128
// fits one byte and becomes 31 80, while -129 needs two and becomes 32 7F FF. The type read back
// can therefore be narrower than the one set, which is why each row names it separately.
TEST(ZVariantBinary, WrittenBytesAndTheTypeReadBack) {
  ZVariant stored4;  // a compressed block whose stored form is 4 bytes
  // These four bytes are no zlib stream. Reading and writing carry a compressed block as it
  // stands; inflating it is a separate step.
  stored4.ReadBinary(View({'z', 4, 0, 0, 0, 1, 2, 3, 4}), 0);
  struct Case {
    const char* name;
    ZVariant value;
    const char* hex;
    int32_t typeRead;
  } cases[] = {
      {"int64 5", Make([](ZVariant& v) { v.SetInt64(5); }), "31 05", ZVariant::kInt8},
      {"int32 300", Make([](ZVariant& v) { v.SetInt32(300); }), "32 2C 01", ZVariant::kInt16},
      {"int32 70000", Make([](ZVariant& v) { v.SetInt32(70000); }), "34 70 11 01 00", ZVariant::kInt32},
      {"int64 5e9", Make([](ZVariant& v) { v.SetInt64(5000000000); }), "38 00 F2 05 2A 01 00 00 00",
       ZVariant::kInt64},
      {"int64 int32 minimum", Make([](ZVariant& v) { v.SetInt64(INT32_MIN); }), "34 00 00 00 80",
       ZVariant::kInt32},
      {"int32 -128", Make([](ZVariant& v) { v.SetInt32(-128); }), "31 80", ZVariant::kInt8},
      {"int32 -129", Make([](ZVariant& v) { v.SetInt32(-129); }), "32 7F FF", ZVariant::kInt16},
      {"int16 -32768", Make([](ZVariant& v) { v.SetInt16(-32768); }), "32 00 80", ZVariant::kInt16},
      {"int16 127", Make([](ZVariant& v) { v.SetInt16(127); }), "31 7F", ZVariant::kInt8},
      {"int8 -1", Make([](ZVariant& v) { v.SetInt8(-1); }), "31 FF", ZVariant::kInt8},
      {"float 1", Make([](ZVariant& v) { v.SetFloat(1.0f); }), "66 00 00 80 3F", ZVariant::kFloat},
      {"double -2", Make([](ZVariant& v) { v.SetDouble(-2.0); }), "64 00 00 00 00 00 00 00 C0",
       ZVariant::kDouble},
      {"text abc", ZVariant::FromString("abc"), "73 61 62 63 00", ZVariant::kText},
      {"empty text", ZVariant(), "73 00", ZVariant::kText},
      {"Latin-1 text", ZVariant::FromString(u"\u00e9"), "73 E9 00", ZVariant::kText},
      {"euro sign", ZVariant::FromString(u"\u20ac"), "75 03 00 00 00 E2 82 AC", ZVariant::kText},
      {"block", Make([](ZVariant& v) { v.SetBuffer("abc", 3, false); }), "62 03 00 00 00 61 62 63",
       ZVariant::kBuffer},
      {"compressed block", stored4, "7A 04 00 00 00 01 02 03 04", ZVariant::kBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Written(c.value);
    EXPECT_EQ(Hex(bytes), c.hex);
    int32_t end = 0;
    ZVariant back = Read(bytes, &end);
    EXPECT_EQ(end, int32_t(bytes.size()));
    EXPECT_EQ(back.GetType(), c.typeRead);
    // Compare goes by value across the integer types, so an int64 5 that comes back as an int8
    // still matches.
    EXPECT_EQ(back.Compare(c.value), 0);
    EXPECT_EQ(back.IsCompressed(), c.value.IsCompressed());
    // Writing the narrowed value again has to give the same bytes, so the form is stable after the
    // first trip.
    EXPECT_EQ(Written(back), bytes);
  }
}

TEST(ZVariantBinary, ATextHoldingAZeroCharacterTakesTheCountedForm) {
  // In the 8-bit form the zero would end the text and leave its rest to be read as what
  // follows it. Counted, the value ends at the zero when read and nothing else moves.
  const Bytes bytes = Written(ZVariant::FromString(ZString(u"a\0b", 3)));
  EXPECT_EQ(Hex(bytes), "75 03 00 00 00 61 00 62");
  int32_t end = 0;
  EXPECT_EQ(Read(bytes, &end).ToString(), "a");
  // The end is 8: one letter, four count bytes and the three counted bytes, including the one
  // after the zero.
  EXPECT_EQ(end, int32_t(bytes.size()));
}

// The texts cover both written forms, 8-bit and counted UTF-8, a character outside the 16-bit
// range, and lengths on both sides of the inline limit.
TEST(ZVariantBinary, TextsReadBackAsTheSameCharacters) {
  const ZString texts[] = {ZString(u"\u00e9t\u00e9"), ZString(u"a\u20acb\U0001F600"),
                           ZString("an 8-bit text longer than twenty-three characters"),
                           ZString(u"a UTF-16 text longer than twenty-three units \u20ac")};
  for (const ZString& t : texts) {
    ZVariant back = Read(Written(ZVariant::FromString(t)));
    EXPECT_EQ(back.ToString(), t) << Utf8Of(t);
  }
}

TEST(ZVariantBinary, EightBitTextsOfEveryLengthAroundTheInlineLimit) {
  // Read over a variant sharing a long text with another one and over a number: the
  // text reads back with its Latin-1 bytes widened, the other holder keeps its text.
  const ZVariant shared = ZVariant::FromString(ZString(u"a shared text longer than the inline room"));
  for (int length : {0, 1, 22, 23, 24, 60}) {
    for (bool overText : {true, false}) {
      // The leading foreign byte makes the read start at offset 1, so an offset wrongly taken as
      // zero would show.
      Bytes bytes = {0xEE, 's'};
      std::u16string expected;
      for (int i = 0; i < length; ++i) {
        // Even places take 0xC0 and up, odd ones take lower-case letters: the first two bytes are
        // 0xC0 and 'b'. None is zero, so the terminator pushed below is the first zero the reader
        // meets.
        const uint8_t byte = uint8_t(i % 2 ? 'a' + i % 26 : 0xC0 + i % 64);
        bytes.push_back(byte);
        expected += char16_t(byte);
      }
      bytes.push_back(0);
      // A further letter follows the terminator, so the text has to stop at the zero and not at
      // the end of the block.
      bytes.push_back('1');
      ZVariant v;
      if (overText) v = shared;
      else v.SetDouble(2.5);
      // Start offset 1, the letter, the text and its terminator: a length of 22 ends at 25.
      EXPECT_EQ(v.ReadBinary(View(bytes), 1), length + 3) << length;
      EXPECT_EQ(v.GetType(), ZVariant::kText) << length;
      EXPECT_EQ(v.ToString(), ZString(expected.c_str(), length)) << length;
      EXPECT_EQ(shared.ToString(), ZString(u"a shared text longer than the inline room"));
    }
  }
}

TEST(ZVariantBinary, ValuesInsideALargerBlock) {
  // Two values after two foreign bytes; the second size field is 8 bytes wide with junk
  // in its high half, as older writers left it.
  const Bytes block = {0xEE, 0xEE, '2', 0x2C, 0x01, 'B', 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'Z', 0, 0, 0, 0, 0, 0, 0, 0};
  ZVariant v;
  const ZBuffer view = View(block);
  int32_t at = v.ReadBinary(view, 2);
  EXPECT_EQ(at, 5);
  EXPECT_EQ(v.GetInt32(), 300);
  at = v.ReadBinary(view, at);
  // From 5: one letter, eight size bytes of which the low four give 3, and three data bytes make
  // 17.
  EXPECT_EQ(at, 17);
  ASSERT_EQ(v.GetType(), ZVariant::kBuffer);
  EXPECT_FALSE(v.IsCompressed());
  EXPECT_EQ(v.ToString(), "$YWJj");
  at = v.ReadBinary(view, at);
  // An upper-case letter again means an eight-byte size, here zero: 17 + 1 + 8 = 26. The value
  // stays a compressed block although it is empty.
  EXPECT_EQ(at, 26);
  EXPECT_TRUE(v.IsCompressed());
  EXPECT_TRUE(v.IsEmpty());
}

// The sizes near INT32_MAX test the range check itself. Five header bytes plus a size of
// 0x7FFFFFFF would wrap in 32 bits, so a check that simply adds them could take the block as
// fitting.
TEST(ZVariantBinary, MalformedValuesThrowAndLeaveTheVariantAlone) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t offset;
    const char* message;
  } cases[] = {
      {"unwritable type", {'!'}, 0, "Unknown variant type."},
      {"unknown letter", {'x', 0}, 0, "Unknown variant type."},
      {"zero letter", {0}, 0, "Unknown variant type."},
      {"empty block", {}, 0, "Data range not available."},
      {"offset past the end", {'1', 5}, 2, "Data range not available."},
      {"negative offset", {'1', 5}, -1, "Data range not available."},
      {"offset near INT32_MAX", {'1', 5}, INT32_MAX, "Data range not available."},
      {"short int32", {'4', 1, 2}, 0, "Data range not available."},
      {"short double", {'d', 0, 0, 0, 0, 0, 0, 0}, 0, "Data range not available."},
      {"utf8 past the end", {'u', 5, 0, 0, 0, 'a', 'b'}, 0, "Data range not available."},
      {"utf8 negative count", {'u', 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0, "Data range not available."},
      {"utf8 short count field", {'u', 1, 0}, 0, "Data range not available."},
      {"block past the end", {'b', 4, 0, 0, 0, 1, 2, 3}, 0, "Data range not available."},
      {"block negative size", {'b', 0xFF, 0xFF, 0xFF, 0xFF}, 0, "Data range not available."},
      {"block huge size", {'z', 0xFF, 0xFF, 0xFF, 0x7F, 1}, 0, "Data range not available."},
      {"block size near INT32_MAX", {'b', 0xFA, 0xFF, 0xFF, 0x7F, 1}, 0, "Data range not available."},
      {"wide size negative low half", {'B', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0, "Data range not available."},
      {"wide size field cut", {'Z', 1, 0, 0, 0, 0, 0}, 0, "Data range not available."},
      {"text without terminator", {'s', 'a', 'b'}, 0, "Not a terminated string for GetStringLength."},
      {"text letter at the end", {'s'}, 0, "Invalid buffer GetStringLength call."},
  };
  for (const Case& c : cases) {
    ZVariant v;
    // A number differs from the empty text of a fresh variant, so a reader that cleared or retyped
    // the variant before throwing would be noticed.
    v.SetInt32(77);
    EXPECT_EQ(ZThrownMessage([&] { v.ReadBinary(View(c.bytes), c.offset); }), c.message) << c.name;
    EXPECT_EQ(v.GetType(), ZVariant::kInt32) << c.name;
    EXPECT_EQ(v.GetInt32(), 77) << c.name;
  }
}

TEST(ZVariantBinary, MalformedUtf8IsReadLeniently) {
  const Bytes bytes = {'u', 6, 0, 0, 0, 0xC3, 0x28, 0xFF, 'o', 'k', 0xE2};
  int32_t end = 0;
  ZVariant v = Read(bytes, &end);
  // The count alone decides where the value ends: 1 + 4 + 6 = 11, although the six bytes yield
  // just three characters.
  EXPECT_EQ(end, 11);
  EXPECT_EQ(v.GetType(), ZVariant::kText);
  EXPECT_EQ(v.ToString(), ZString(u"\u0001ok"));
}

TEST(ZVariantBinary, RandomValuesSurviveWriteAndRead) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(42);
  ZVectorStream out;
  std::vector<ZVariant> written;
  {
    // A small area so that values straddle flushes and long ones bypass it.
    ZXMLBinaryWriter writer(&out, 64);
    for (int i = 0; i < 2000; ++i) {
      ZVariant v;
      const uint64_t r = random();
      // Shifting by 0 to 63 places spreads the numbers over all magnitudes, so each integer width
      // gets written.
      const int64_t n = int64_t(r) >> (r % 64);
      switch (i % 7) {
      case 0: v.SetInt64(n); break;
      case 1: v.SetInt32(int32_t(n)); break;
      case 2: v.SetInt16(int16_t(n)); break;
      case 3: v.SetFloat(float(n) * 0.001f); break;
      case 4: v.SetDouble(double(n) / 3.0); break;
      case 5: {
        std::u16string s(r % 40, u'a');
        // The units run from 0x20 to 0x201F. That leaves out zero, which would end the text on
        // reading, and surrogates, which need not survive UTF-8 when unpaired.
        for (char16_t& c : s) c = char16_t(0x20 + random() % 0x2000);
        v = ZVariant::FromString(ZString(s.c_str(), int32_t(s.size())));
        break;
      }
      default: {
        std::string bytes(r % 300, '\0');
        for (char& c : bytes) c = char(random());
        v.SetBuffer(bytes.data(), int32_t(bytes.size()), (r & 1) != 0);
      }
      }
      v.WriteBinary(writer);
      written.push_back(v);
    }
    writer.Flush();
  }
  const ZBuffer block = View(out.Bytes());
  int32_t at = 0;
  for (const ZVariant& expected : written) {
    ZVariant v;
    at = v.ReadBinary(block, at);
    // Stops at the first mismatch, because each later offset builds on the one before it.
    ASSERT_EQ(v.Compare(expected), 0) << Utf8Of(expected.ToString()) << " read " << Utf8Of(v.ToString());
  }
  EXPECT_EQ(at, block.GetSize());
}

} // namespace
