#include "library/core/codecs/ZUtf8String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ZUtf8String, OwnedBytesWithOptionalTerminator) {
  ZUtf8String plain(ZString(u"\u20acx"), false);
  EXPECT_EQ(plain.GetSize(), 4);  // shrunk from the worst case of 7
  EXPECT_FALSE(plain.IsBorrowed());
  EXPECT_EQ(std::string(plain.GetText(), 4), "\xe2\x82\xac" "x");

  ZUtf8String terminated(ZString("caf\xe9"), true);
  EXPECT_EQ(terminated.GetSize(), 6);  // the terminator counts
  EXPECT_STREQ(terminated.GetText(), "caf\xc3\xa9");

  EXPECT_EQ(ZUtf8String(ZString(""), true).GetSize(), 1);
  EXPECT_EQ(ZUtf8String(ZString(""), false).GetSize(), 0);

  // A long text: every unit at its worst, 3 bytes.
  std::u16string wide(1000, u'\u4e2d');
  ZUtf8String big(ZString(wide.data(), int32_t(wide.size())), true);
  EXPECT_EQ(big.GetSize(), 3001);
  EXPECT_EQ(std::strlen(big.GetText()), 3000u);
}

} // namespace
