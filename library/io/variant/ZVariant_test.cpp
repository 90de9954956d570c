/*
 * Checks a variant in memory: its conversions, text forms, copies, data blocks and ordering. Small
 * helpers build a variant of a chosen type in one expression, and most tests run a table of such
 * values against expected results, naming the row when one fails. Data blocks go in through
 * SetBuffer and come out through ReadBufferToStream into a stream that records the bytes, so
 * storing, compressing and decoding are checked by content. Further tests look at addresses,
 * allocation counts and threads, because who owns a block or a text does not show in its value.
 */
#include "library/io/variant/ZVariant.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/core/variant/ZBuffer.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/testing/ZVectorStream.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// The setter is a template argument, so one body serves each type. `T` is what the setter takes,
// and the argument is converted to it before the call.
template <auto kSet, class T>
ZVariant Holding(T value) {
  ZVariant v;
  (v.*kSet)(value);
  return v;
}
// Each name is a pointer to one instantiation with its type spelled out, so Int8(-1) stores an
// int8 although the literal is an int.
const auto Int64 = Holding<&ZVariant::SetInt64, int64_t>;
const auto Int32 = Holding<&ZVariant::SetInt32, int32_t>;
const auto Int16 = Holding<&ZVariant::SetInt16, int16_t>;
const auto Int8 = Holding<&ZVariant::SetInt8, int8_t>;
const auto Float = Holding<&ZVariant::SetFloat, float>;
const auto Double = Holding<&ZVariant::SetDouble, double>;
ZVariant Text(const ZString& s) { return ZVariant::FromString(s); }
// Takes a std::string so that the bytes may include zeros. A literal with a zero inside needs an
// explicit length, as its conversion to std::string would stop there.
ZVariant Block(const std::string& bytes, bool compress = false) {
  ZVariant r;
  r.SetBuffer(bytes.data(), int32_t(bytes.size()), compress);
  return r;
}

// A variant that holds no block hands out a null pointer, which counts here as no bytes. Tests can
// then compare contents without checking the type first.
std::string BytesOf(const ZBuffer* b) {
  if (!b || b->GetSize() == 0) return std::string();
  return std::string(reinterpret_cast<const char*>(b->GetData()), size_t(b->GetSize()));
}

std::string Utf8(const ZString& s) { return Utf8Of(s); }

// As the limit of ReadBufferToStream this means no cut, since a size is an int32 too.
constexpr int32_t kAll = std::numeric_limits<int32_t>::max();

// Narrow integer getters keep the low bits: 70000 - 65536 = 4464. Floating-point values round to
// the nearest integer, ties going to the even one, and those out of range give the most negative
// integer, whose low 16 bits are 0. They count as false below a tolerance, so 1e-11 is false and
// 1e-10 true. A text's truth looks at the low 8 bits, so "256" is false. Integer parsing accepts
// just a leading minus, while float parsing also takes a plus, blanks and a decimal comma.
TEST(ZVariant, GettersFollowTheConversionTable) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    ZVariant value;
    bool b;
    int16_t i16;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
  } cases[] = {
      {"int64 wraps to its low bits", Int64(0x123456789), true, 0x6789, 0x23456789, 0x123456789, 4886718345.0f,
       4886718345.0},
      {"int64 -1", Int64(-1), true, -1, -1, -1, -1.0f, -1.0},
      {"int32 70000", Int32(70000), true, 4464, 70000, 70000, 70000.0f, 70000.0},
      {"int32 0", Int32(0), false, 0, 0, 0, 0.0f, 0.0},
      {"int32 nearest float", Int32(16777217), true, 1, 16777217, 16777217, 16777216.0f, 16777217.0},
      {"int16 -5", Int16(-5), true, -5, -5, -5, -5.0f, -5.0},
      {"int8 -1", Int8(-1), true, -1, -1, -1, -1.0f, -1.0},
      {"float 1e-11", Float(1e-11f), false, 0, 0, 0, 1e-11f, double(1e-11f)},
      {"float 1e-10", Float(1e-10f), true, 0, 0, 0, 1e-10f, double(1e-10f)},
      {"float 2.5 ties to even", Float(2.5f), true, 2, 2, 2, 2.5f, 2.5},
      {"float 3.5 ties to even", Float(3.5f), true, 4, 4, 4, 3.5f, 3.5},
      {"float -2.5 ties to even", Float(-2.5f), true, -2, -2, -2, -2.5f, -2.5},
      {"double 70000", Double(70000.0), true, 4464, 70000, 70000, 70000.0f, 70000.0},
      {"double 3e9 leaves int32", Double(3e9), true, 0, INT32_MIN, 3000000000, 3e9f, 3e9},
      {"double 1e300", Double(1e300), true, 0, INT32_MIN, INT64_MIN, inf, 1e300},
      {"double -1e-11", Double(-1e-11), false, 0, 0, 0, -1e-11f, -1e-11},
      {"text 70000", Text("70000"), true, 4464, 70000, 70000, 70000.0f, 70000.0},
      {"text -12x", Text("-12x"), true, -12, -12, -12, -12.0f, -12.0},
      {"text x12", Text("x12"), false, 0, 0, 0, 0.0f, 0.0},
      {"text +5: no sign for integers", Text("+5"), false, 0, 0, 0, 5.0f, 5.0},
      {"text ' 5': no blanks for integers", Text(" 5"), false, 0, 0, 0, 5.0f, 5.0},
      {"text 256 is false in 8 bits", Text("256"), false, 256, 256, 256, 256.0f, 256.0},
      {"text -1", Text("-1"), true, -1, -1, -1, -1.0f, -1.0},
      {"text 2", Text("2"), true, 2, 2, 2, 2.0f, 2.0},
      {"text 1,5", Text("1,5"), true, 1, 1, 1, 1.5f, 1.5},
      {"text 1,000.5", Text("1,000.5"), true, 1, 1, 1, 1.0f, 1.0},
      {"text abc", Text("abc"), false, 0, 0, 0, 0.0f, 0.0},
      {"text wraps in 32 bits", Text("4294967297"), true, 1, 1, 4294967297, 4294967296.0f, 4294967297.0},
      {"text int64 minimum", Text("-9223372036854775808"), false, 0, 0, INT64_MIN, -9223372036854775808.0f,
       -9223372036854775808.0},
      {"UTF-16 text", Text(u"12\u00e9"), true, 12, 12, 12, 12.0f, 12.0},
      {"empty text", ZVariant(), false, 0, 0, 0, 0.0f, 0.0},
      {"data block", Block("123"), false, 0, 0, 0, 0.0f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.GetBool(), c.b);
    EXPECT_EQ(c.value.GetInt16(), c.i16);
    EXPECT_EQ(c.value.GetInt32(), c.i32);
    EXPECT_EQ(c.value.GetInt64(), c.i64);
    // Compared exactly, without a tolerance. A NaN would fail even against itself and so has a
    // test of its own below.
    EXPECT_EQ(c.value.GetFloat(), c.f);
    EXPECT_EQ(c.value.GetDouble(), c.d);
  }
}

TEST(ZVariant, NaNConvertsToTheMostNegativeIntegersAndFalse) {
  for (const ZVariant& v : {Float(std::nanf("")), Double(std::nan(""))}) {
    EXPECT_FALSE(v.GetBool());
    EXPECT_EQ(v.GetInt32(), INT32_MIN);
    // The low 16 bits of INT32_MIN are zero, so the 16-bit getter does not give INT16_MIN.
    EXPECT_EQ(v.GetInt16(), 0);
    EXPECT_EQ(v.GetInt64(), INT64_MIN);
    EXPECT_TRUE(std::isnan(v.GetFloat()));
  }
}

// Floats print with six fixed decimals, so a tiny negative one loses both its digits and its sign.
// Doubles keep up to twelve significant digits: 123456789012 stays as it is, while 1e12 needs
// thirteen and turns to an exponent. A block prints as "$" and base64 with '-' for the value 63:
// FB FF FE splits into 62, 63, 63, 62 and gives "+--+".
TEST(ZVariant, TextForms) {
  static const char kLiteral[] = "borrowed";
  struct Case {
    ZVariant value;
    const char* text;
  } cases[] = {
      {Float(0.1f), "0.100000"},
      {Float(1e-7f), "0.000000"},
      {Float(-1e-7f), "0.000000"},
      {Float(1234.5f), "1234.500000"},
      {Double(0.1), "0.1"},
      {Double(1e12), "1e+12"},
      {Double(123456789012.0), "123456789012"},
      {Double(0.0001), "0.0001"},
      {Double(0.00001), "1e-05"},
      {Double(-2.5), "-2.5"},
      {Int8(-1), "-1"},
      {Int16(-32768), "-32768"},
      {Int32(70000), "70000"},
      {Int64(INT64_MIN), "-9223372036854775808"},
      {Text(u"\u20ac 5"), "\u20ac 5"},
      {Block("abc"), "$YWJj"},
      {Block(""), ""},
      {Block(std::string("\xFB\xFF\xFE", 3)), "$+--+"},
      {ZVariant(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.value.ToString()), c.text) << c.text;

  // A borrowed 8-bit text stays borrowed through the text form.
  ZString form = Text(kLiteral).ToString();
  EXPECT_TRUE(form.IsAnsi());
  // The same address, not just equal characters, shows that nothing was copied. The literal is
  // static and so outlives the string.
  EXPECT_EQ(form.AnsiText(), kLiteral);
  ZString out("old");
  Int32(7).GetString(out);
  EXPECT_EQ(out, "7");
}

TEST(ZVariant, GetStringOfATextOfEveryKindOverEveryKind) {
  // Borrowed, inline (widened) and a shared block, each read over a string of each kind.
  ZString wide;
  // Giving a length makes the string hold its own widened characters, where one built from a
  // literal borrows them.
  wide.AssignAnsi("inline", 6);
  const std::string longText(80, 'x');
  ZString block;
  block.AssignAnsi(longText.c_str());
  const ZString texts[] = {ZString("borrowed"), wide, block, ZString()};
  for (const ZString& text : texts) {
    for (const ZString& before : texts) {
      ZString out(before);
      Text(text).GetString(out);
      EXPECT_EQ(out, text) << Utf8(text) << " over " << Utf8(before);
      // The result takes over the width of the source, whatever the string held before.
      EXPECT_EQ(out.IsAnsi(), text.IsAnsi()) << Utf8(text);
    }
  }
  // `out` shares its block with `block` here, so writing "x" has to let go of the block without
  // changing it.
  ZString out(block);
  Text("x").GetString(out);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(Utf8(block), longText) << "the other holder of the block keeps its text";
}

TEST(ZVariant, EmptinessAndClear) {
  EXPECT_TRUE(ZVariant().IsEmpty());
  EXPECT_EQ(ZVariant().GetType(), ZVariant::kText);
  // A zero number is still a value; emptiness is not the same as being false.
  EXPECT_FALSE(Int32(0).IsEmpty());
  EXPECT_FALSE(Double(0).IsEmpty());
  EXPECT_FALSE(Text("x").IsEmpty());
  EXPECT_FALSE(Block("x").IsEmpty());
  // A size of zero or less gives an empty text, not an empty block, and drops the block held
  // before.
  for (int32_t size : {0, -1, INT32_MIN}) {
    ZVariant v = Block("abc");
    v.SetBuffer("abc", size, true);
    EXPECT_EQ(v.GetType(), ZVariant::kText) << size;
    EXPECT_TRUE(v.IsEmpty()) << size;
    EXPECT_EQ(v.GetBuffer(), nullptr);
  }
  ZVariant v = Block("abc");
  v.Clear();
  EXPECT_EQ(v.GetType(), ZVariant::kText);
  EXPECT_TRUE(v.IsEmpty());
}

TEST(ZVariant, CopiesOwnIndependentBlocks) {
  ZVariant original = Block("abc");
  ZVariant copy(original);
  ZVariant assigned = Text("x");
  assigned = original;
  for (const ZVariant* v : {&copy, &assigned}) {
    ASSERT_EQ(v->GetType(), ZVariant::kBuffer);
    // Different addresses show that the bytes themselves were copied, so either variant can change
    // or go without touching the other.
    EXPECT_NE(v->GetBuffer()->GetData(), original.GetBuffer()->GetData());
    EXPECT_FALSE(v->GetBuffer()->IsBorrowed());
  }
  original.SetBuffer("xyz!", 4, false);
  EXPECT_EQ(BytesOf(copy.GetBuffer()), "abc");
  {
    // The source is destroyed at the end of this scope. If the assignment had shared its block,
    // `assigned` would be left pointing at freed memory.
    ZVariant doomed(copy);
    assigned = doomed;
  }
  EXPECT_EQ(BytesOf(assigned.GetBuffer()), "abc");
  EXPECT_EQ(BytesOf(copy.GetBuffer()), "abc");
  EXPECT_EQ(BytesOf(original.GetBuffer()), "xyz!");

  // Self-assignment and assignment of a number over a block.
  copy = *&copy;
  // An assignment that released the old block before copying would have destroyed its own source
  // here.
  EXPECT_EQ(BytesOf(copy.GetBuffer()), "abc");
  copy = Int32(5);
  EXPECT_EQ(copy.GetType(), ZVariant::kInt32);
  EXPECT_EQ(copy.GetBuffer(), nullptr);
  // Just the target is checked after the move; nothing here relies on what the source still holds.
  ZVariant moved(std::move(original));
  EXPECT_EQ(BytesOf(moved.GetBuffer()), "xyz!");
}

TEST(ZVariant, CopyingAShortTextDoesNotAllocate) {
  ZVariant wide = Text(u"twenty-three units long");  // 23 units: the inline maximum
  ZVariant literal = Text("a literal of any length, borrowed rather than copied");
  ZVariant number = Double(2.5);
  // Counting starts after the sources exist, so that just the copies and assignments are measured.
  // The count is read before the texts are compared for the same reason.
  ZAllocationCounter counter;
  ZVariant a(wide);
  ZVariant b(literal);
  ZVariant c(number);
  c = a;
  b = literal;
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(a.GetText(), wide.GetText());
}

TEST(ZVariant, AppendText) {
  ZVariant v = Text("Delay");
  v.AppendText(ZString(""));
  EXPECT_EQ(v.GetText(), "Delay");
  v.AppendText(ZString(" time"));
  v.AppendText(ZString(u" \u00e9cho, a longer tail"));
  EXPECT_EQ(Utf8(v.ToString()), "Delay time \u00e9cho, a longer tail");
  // The text has grown to 30 units, past the 23 that fit inline, so it now lives on the heap.
  EXPECT_EQ(v.GetText().GetKind(), ZShortString::kHeap);

  ZVariant n = Int32(5);
  // Appending to a number does not extend its digits: the 5 is dropped and the result is "abc",
  // not "5abc".
  n.AppendText(ZString("abc"));
  EXPECT_EQ(n.GetType(), ZVariant::kText);
  EXPECT_EQ(n.ToString(), "abc");
  ZVariant b = Block("xyz");
  // Even an empty append turns a block into a text, so the block's bytes are gone afterwards.
  b.AppendText(ZString(""));
  EXPECT_EQ(b.GetType(), ZVariant::kText);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(ZVariant, CompressedBlocksAreZlibStreamsOfExactSize) {
  std::string data;
  // The data repeats every seven bytes, so 5000 of them shrink to well under the 200 checked
  // below.
  for (int i = 0; i < 5000; ++i) data += char('a' + i % 7);
  ZVariant v = Block(data, true);
  ASSERT_EQ(v.GetType(), ZVariant::kBuffer);
  EXPECT_TRUE(v.IsCompressed());
  const ZBuffer* stored = v.GetBuffer();
  ASSERT_GT(stored->GetSize(), 2);
  EXPECT_LT(stored->GetSize(), 200);
  EXPECT_EQ(stored->GetData()[0], 0x78);  // zlib header, best compression
  EXPECT_EQ(stored->GetData()[1], 0xDA);

  ZVectorStream out;
  // `inflate` is false and the data still comes out inflated: a block remembers that it is
  // compressed. A text carries no such mark, so the call on `text` below has to ask for it.
  EXPECT_EQ(v.ReadBufferToStream(out, false, true, kAll), 5000);
  EXPECT_EQ(out.Text(), data);
  ZVectorStream part;
  // The limit counts bytes after inflating, not bytes of the stored stream.
  EXPECT_EQ(v.ReadBufferToStream(part, false, true, 100), 100);
  EXPECT_EQ(part.Text(), data.substr(0, 100));

  // The text form is "$" and base64 of the zlib stream; a text variant holding it
  // inflates back to the data.
  ZVariant text = Text(v.ToString());
  ZVectorStream viaText;
  EXPECT_EQ(text.ReadBufferToStream(viaText, true, true, kAll), 5000);
  EXPECT_EQ(viaText.Text(), data);
}

TEST(ZVariant, SetBufferMayReadFromItsOwnBlock) {
  for (bool compress : {false, true}) {
    ZVariant v = Block("abcdef");
    const ZBuffer* own = v.GetBuffer();
    // The source lies inside the block being replaced, so the bytes must be copied or compressed
    // before that block is released or overwritten. Starting at offset 1, three bytes give "bcd".
    v.SetBuffer(own->GetData() + 1, 3, compress);
    ZVectorStream out;
    v.ReadBufferToStream(out, false, true, kAll);
    EXPECT_EQ(out.Text(), "bcd");
  }
}

// Blocks of every size, across the sizes kept with their descriptor and the larger ones:
// copies are independent owned blocks, a block may be set from its own bytes or from
// another size's, and one held on after a typed store goes with the variant.
TEST(ZVariant, BlocksOfEverySizeCopyAndGoIndependently) {
  // 112 and 496 are tested with a neighbour on each side, so a storage choice that is off by one
  // shows up.
  for (int32_t size : {1, 111, 112, 113, 344, 495, 496, 497, 4096}) {
    std::string bytes(size_t(size), '\0');
    for (int32_t i = 0; i < size; ++i) bytes[size_t(i)] = char('a' + i % 26);
    ZVariant v = Block(bytes);
    ZVariant copy(v);
    ASSERT_EQ(BytesOf(copy.GetBuffer()), bytes) << size;
    EXPECT_NE(copy.GetBuffer()->GetData(), v.GetBuffer()->GetData()) << size;
    EXPECT_FALSE(copy.GetBuffer()->IsBorrowed()) << size;
    // One size shrinks the block using its own bytes, the other grows it from a foreign one: 112
    // gives 111 and 324.
    for (int32_t other : {size - 1, 2 * size + 100}) {
      ZVariant resized = v;
      const ZBuffer* own = resized.GetBuffer();
      // The foreign block is a temporary that lives until the end of its statement, so its bytes
      // are still there while SetBuffer reads them.
      if (other <= size) resized.SetBuffer(own->GetData() + 1, other, false);
      else resized.SetBuffer(Block(std::string(size_t(other), 'z')).GetBuffer()->GetData(), other, false);
      const std::string expected = other <= size ? bytes.substr(1, size_t(other)) : std::string(size_t(other), 'z');
      // For size 1 the smaller size is 0, which leaves an empty text without a block, and BytesOf
      // turns that into an empty string.
      EXPECT_EQ(BytesOf(resized.GetBuffer()), other > 0 ? expected : std::string()) << size << " " << other;
    }
    v.SetBuffer("x", 1, false);
    EXPECT_EQ(BytesOf(copy.GetBuffer()), bytes) << size;
    copy.SetInt32(7);  // the block stays held until the variant goes
    // GetBuffer follows the current type, so a number gives null even while the old block is still
    // held.
    EXPECT_EQ(copy.GetBuffer(), nullptr);
    EXPECT_EQ(copy.GetInt32(), 7);
  }
}

TEST(ZVariant, ReadBufferToStream) {
  std::string compressed;
  {
    ZVariant z = Block("hello hello hello", true);
    compressed = BytesOf(z.GetBuffer());
  }
  ZMemoryStream asText;
  asText.Write(compressed.data(), int32_t(compressed.size()));
  const ZString base64 = asText.ReadBase64(true, true);

  struct Case {
    const char* name;
    ZVariant value;
    // In dollar mode a leading "$" marks base64 and other text is read as hexadecimal. Outside it
    // the whole text is base64, where "$" is no valid character and "$YWJj" yields nothing.
    // `inflate` matters for texts; an uncompressed block is copied out as it is.
    bool inflate, dollar;
    int32_t max;
    std::string written;
  } cases[] = {
      {"base64 text", Text("$YWJj"), false, true, kAll, "abc"},
      {"base64 without dollar mode", Text("YWJj"), false, false, kAll, "abc"},
      {"dollar outside dollar mode", Text("$YWJj"), false, false, kAll, ""},
      {"hexadecimal text", Text("616263"), false, true, kAll, "abc"},
      {"limited text", Text("$YWJj"), false, true, 2, "ab"},
      {"limited block", Block("abc"), false, true, 2, "ab"},
      {"block ignores inflate", Block("abc"), true, false, kAll, "abc"},
      {"inflated text", Text(base64), true, true, kAll, "hello hello hello"},
      {"empty text", ZVariant(), false, true, kAll, ""},
  };
  for (const Case& c : cases) {
    ZVectorStream out;
    // The return value is the number of bytes written to the stream, so a cut result reports the
    // limit: "$YWJj" with a limit of 2 gives "ab" and 2.
    EXPECT_EQ(c.value.ReadBufferToStream(out, c.inflate, c.dollar, c.max), int32_t(c.written.size())) << c.name;
    EXPECT_EQ(out.Text(), c.written) << c.name;
  }
}

TEST(ZVariant, ReadBufferToStreamFailures) {
  ZVectorStream out;
  for (const ZVariant& v : {Int32(1), Int64(1), Int16(1), Int8(1), Float(1), Double(1)}) {
    EXPECT_EQ(ZThrownMessage([&] { v.ReadBufferToStream(out, false, true, kAll); }), "Not a buffer variant.");
  }
  // A compressed block that was cut short, one that was damaged, and an empty one.
  ZVariant good = Block(std::string(3000, 'q') + "tail", true);
  const std::string stream = BytesOf(good.GetBuffer());
  std::string damaged = stream;
  // Byte 4 lies behind the two-byte zlib header, so the damage hits the compressed data and not
  // the header.
  damaged[4] = char(damaged[4] ^ 0x55);
  // Cutting five bytes takes away the four-byte checksum that ends a zlib stream and one byte of
  // data before it.
  for (const std::string& bytes : {stream.substr(0, stream.size() - 5), damaged, std::string()}) {
    // Builds the binary form by hand: the letter, four size bytes filled in below, then the
    // stream. SetBuffer would compress whatever it was given, so a broken stream has to come in
    // through ReadBinary.
    std::string encoded = "z" + std::string("\0\0\0\0", 4) + bytes;
    const int32_t n = int32_t(bytes.size());
    std::memcpy(&encoded[1], &n, 4);
    ZBuffer block;
    block.Attach(encoded.data(), int32_t(encoded.size()));
    ZVariant v;
    // Reading accepts the broken stream, as it checks just the size; the failure comes when the
    // data is inflated.
    ASSERT_EQ(v.ReadBinary(block, 0), int32_t(encoded.size()));
    ZVectorStream sink;
    EXPECT_EQ(ZThrownMessage([&] { v.ReadBufferToStream(sink, false, true, kAll); }),
              "Source compressed stream has invalid content.");
  }
  EXPECT_EQ(ZThrownMessage([&] { Text("61zz").ReadBufferToStream(out, false, true, kAll); }),
            "Invalid character to be converted to a number.");
}

// The result is often the difference itself and not just a sign, so callers should test against
// zero. "5" against "5.0" gives 0 - '.' = -46, and blocks of 3 and 5 bytes give -2. An int32
// difference could overflow and is reduced to -1 or 1. A NaN gives -1 on either side, so the order
// is not consistent for it and must not be relied on for sorting.
TEST(ZVariant, Compare) {
  struct Case {
    const char* name;
    ZVariant a, b;
    int32_t expected;
  } cases[] = {
      {"within the tolerance", Int32(5), Double(5.00000000001), 0},
      {"beyond the tolerance", Int32(5), Double(5.001), -1},
      {"number against its text", Int32(5), Text("5"), 0},
      {"number against a longer text", Int32(5), Text("5.0"), -46},
      {"accents folded", Text(u"\u00c9mile"), Text("Emile"), 0},
      {"case-sensitive", Text("a"), Text("B"), 'a' - 'B'},
      {"8-bit against UTF-16", Text("abd"), Text(u"abc"), 1},
      {"int32 difference out of range", Int32(INT32_MIN), Int32(1), -1},
      {"int32 greater", Int32(INT32_MAX), Int32(-1), 1},
      {"int16 difference itself", Int16(100), Int16(-100), 200},
      {"int8 difference itself", Int8(-128), Int8(127), -255},
      {"int64", Int64(INT64_MAX), Int64(INT64_MIN), 1},
      {"int8 against int64", Int8(3), Int64(3), 0},
      {"float in single precision", Float(1.0f), Float(1.0000001f), -1},
      {"float tiny difference", Float(1e-11f), Float(0.0f), 0},
      {"double NaN", Double(std::nan("")), Double(1.0), -1},
      {"NaN second", Double(1.0), Double(std::nan("")), -1},
      {"float against double", Float(0.5f), Double(0.25), 1},
      {"blocks by size first", Block("zzz"), Block("aaaaa"), -2},
      {"blocks by bytes", Block("abc"), Block("abd"), -1},
      {"blocks by unsigned bytes", Block("\xff"), Block("a"), 1},
      {"equal blocks", Block("abc"), Block("abc"), 0},
      {"block against its text form", Block("abc"), Text("$YWJj"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.name;
  ZVariant empty1, empty2;
  EXPECT_EQ(empty1.Compare(empty2), 0);
}

TEST(ZVariant, FormatterAndStringTakeTheTextForm) {
  // The variant reaches the formatter as text, so the zero padding asked for by "{1:04}" does not
  // apply and 7 stays "7".
  ZString s = Format("{0.2} and {1:04}, {2}").Arg(Double(0.5)).Arg(Int32(7)).Arg(Block("abc")).GetResult();
  EXPECT_EQ(s, "0.5 and 7, $YWJj");
  ZString t("old");
  t.AssignFromVariant(Float(0.1f));
  EXPECT_EQ(t, "0.100000");
}

// Block descriptors come from one process-wide pool that every thread shares.
TEST(ZVariantThreads, BlockVariantsOnManyThreads) {
  std::vector<std::thread> threads;
  // Each thread has its own slot in a vector that never grows, so counting needs no lock.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      // Length and letter differ per thread, 10 times 'a' up to 13 times 'd', so bytes from
      // another thread's block can't pass for its own.
      const std::string mine(size_t(10 + t), char('a' + t));
      for (int i = 0; i < 2000; ++i) {
        // One round in fifty compresses, so both kinds of block pass through the pool at the same
        // time.
        ZVariant v = Block(mine, i % 50 == 0);
        ZVariant copy(v);
        // Gives the first block back while the copy is still in use. Another thread may take it
        // over at once, and the copy must not notice.
        v.Clear();
        ZVectorStream out;
        copy.ReadBufferToStream(out, false, true, kAll);
        if (out.Text() != mine) ++failures[size_t(t)];
      }
    });
  }
  // Joining comes before the counts are read, which makes the threads' writes visible here and
  // ends their use of `failures`.
  for (std::thread& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

} // namespace
