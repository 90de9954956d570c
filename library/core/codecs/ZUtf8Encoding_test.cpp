#include "library/core/codecs/ZUtf8Encoding.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Encode(const ZString& s) {
  std::vector<uint8_t> out(size_t(s.Length()) * kUtf8BytesPerUnit + 1);
  int32_t n = EncodeUtf8(s, out.data());
  return std::string(out.begin(), out.begin() + n);
}

ZString Decode(const std::string& bytes) {
  return DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
}

TEST(ZUtf8Encoding, Encodes) {
  struct Case {
    ZString text;
    std::string bytes;
  } cases[] = {
      {ZString("caf\xe9"), "caf\xc3\xa9"},
      {ZString(u"\u20ac"), "\xe2\x82\xac"},
      {ZString(u"\U0001F3B5"), "\xf0\x9f\x8e\xb5"},
      {ZString(std::u16string({u'a', char16_t(0xD800), u'b'}).c_str()), "ab"},  // unpaired high dropped
      {ZString(std::u16string({char16_t(0xDC00), u'c'}).c_str()), "c"},          // stray low dropped
      {ZString(std::u16string({char16_t(0xDBFF), char16_t(0xDE01)}).c_str()), "\x01"},  // U+10FE01
      {ZString(std::u16string({char16_t(0xDBFF), char16_t(0xDEFF)}).c_str()), "\xff"},  // U+10FEFF
      {ZString(std::u16string({char16_t(0xDBFF), char16_t(0xDF00)}).c_str()), "\xf4\x8f\xbc\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.text), c.bytes) << Utf8Of(c.text);
}

TEST(ZUtf8Encoding, DecodesLeniently) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xf0\x9f\x8e\xb5", u"\xD83C\xDFB5"},
      {"\xef\xbb\xbfhi", u"hi"},           // byte-order mark dropped
      {"a\x80" "b", u"ab"},                 // stray continuation dropped
      {"a\xe2\x82z", u"a\x0001"},           // broken sequence: U+0001, offending byte dropped
      {"\xc3\xa9\xc3", u"\u00e9"},          // open sequence at the end dropped
      {std::string("ab\0cd", 5), u"ab"},     // a zero byte ends the text
      {"\xc0\xaf", u"/"},                   // overlong forms accepted as they decode
      {"\r\n", u"\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), ZString(c.text.c_str())) << c.bytes;
}

// The block decoder takes runs of ASCII and whole sequences at once; it must agree with
// feeding the bytes one at a time, wherever runs, sequences, zeros and breaks fall.
TEST(ZUtf8Encoding, BlockDecoderAgreesWithByteDecoder) {
  const std::string pieces[] = {"a",    "0123456789abcdef", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xb5",
                                "\xef\xbb\xbf", "\x80", "\xc3", "\xe2\x82", "\xf7\xbf\xbf\xbf", "\xff",
                                "\r\n", std::string(1, '\0')};
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int count = int(random() % 40);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
    std::u16string expected;
    ZUtf8Decoder decoder;
    for (unsigned char b : bytes) {
      if (b == 0) break;
      char16_t units[2];
      int32_t n = decoder.Put(b, units);
      expected.append(units, size_t(n));
    }
    ASSERT_EQ(Decode(bytes), ZString(expected.data(), int32_t(expected.size()))) << round;
  }
}

TEST(ZUtf8Encoding, RoundTripOfEveryBmpCharacter) {
  std::u16string all;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    if (c == 0xFEFF) continue;
    all += char16_t(c);
  }
  ZString text(all.c_str());
  EXPECT_EQ(Decode(Encode(text)), text);
}

} // namespace
