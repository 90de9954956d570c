#include "library/io/codec/ZCodePageCodec.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/codec/testing/ZCodecTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ZTextCodec& Cp1251() { return FindCodec(ZString("windows-1251")); }

TEST(ZCodePageCodec, Windows1251BothWays) {
  EXPECT_EQ(Cp1251().Decode(BorrowBytes("\xc0")), ZString(u"\u0410"));
  EXPECT_EQ(BytesOf(Cp1251().Encode(ZString(u"\u0410"), false)), "\xc0");
  EXPECT_EQ(Written(Cp1251(), ZString(u"\u0410")), "\xc0");
  // ASCII stays, the rest goes through the table, decoding stops at a zero byte.
  EXPECT_EQ(Cp1251().Decode(BorrowBytes(std::string("a\xff\x88\0\xc0", 5))), ZString(u"a\u044f\u20ac"));
}

TEST(ZCodePageCodec, MissingCharactersAreDropped) {
  // windows-1251 has no e-acute: no byte, no replacement, and the block is one shorter.
  ZBuffer b = Cp1251().Encode(ZString(u"a\u00e9b"), false);
  EXPECT_EQ(BytesOf(b), "ab");
  EXPECT_EQ(BytesOf(Cp1251().Encode(ZString(u"a\u00e9b"), true)), std::string("ab\0", 3));
  EXPECT_EQ(Written(Cp1251(), ZString(u"\u00e9\u0410\u00e9")), "\xc0");
  // The stand-in for undefined bytes is not a character of the page either.
  EXPECT_EQ(BytesOf(Cp1251().Encode(ZString(u"\ufffd"), false)), "");
  EXPECT_EQ(BytesOf(Cp1251().Encode(ZString(""), true)), std::string(1, '\0'));
}

TEST(ZCodePageCodec, EveryPageRoundTripsItsCharacters) {
  for (int32_t i = 0; i < ZCodePage::kCount; ++i) {
    const ZCodePage& page = ZCodePage::At(i);
    const ZCodePageCodec& codec = ZCodePageCodec::Get(page);
    SCOPED_TRACE(page.GetName());
    EXPECT_EQ(&FindCodec(ZString(page.GetName())), &codec);
    EXPECT_EQ(&codec.GetPage(), &page);
    std::string bytes;
    for (int b = 1; b < 256; ++b) {
      if (b >= 0x80 && page.DecodeByte(uint8_t(b)) == ZCodePage::kUndefined) continue;
      bytes += char(b);
    }
    ZString text = codec.Decode(BorrowBytes(bytes));
    EXPECT_EQ(BytesOf(codec.Encode(text, false)), bytes);
  }
}

TEST(ZCodePageCodec, ReadLine) {
  const ZTextCodec& koi8 = FindCodec(ZString("KOI8-R"));
  std::vector<ZString> expected = {ZString(u"\u0430\u0431"), ZString(""), ZString("cd")};
  EXPECT_EQ(ReadLines(koi8, "\xc1\xc2\r\n\ncd"), expected);
  EXPECT_EQ(ReadLines(koi8, "\xc1\xc2\r\n\ncd", 4, 1), expected);
}

} // namespace
