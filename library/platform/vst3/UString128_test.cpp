/*
 * Tests the fixed 128-unit text at its limits: the cut at 127 units, a surrogate pair on that cut,
 * a byte above 127, and integers down to INT64_MIN. Expected texts are mostly compared as
 * std::u16string, so those comparisons run up to the terminating zero.
 */
#include "library/platform/vst3/UString128.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vst3;

TEST(VST3UString128, CutsLongTextsTo127UnitsAndAZero) {
  std::u16string longText(200, u'x');
  UString128 s(longText.c_str());
  EXPECT_EQ(s.length(), 127);
  EXPECT_EQ(s.data()[127], 0);
  UString128 a(std::string(200, 'y').c_str());
  EXPECT_EQ(a.length(), 127);
  EXPECT_EQ(a.data()[126], u'y');

  String128 field;
  UString128(u"Gain").copyTo(field, 128);
  EXPECT_EQ(std::u16string(field), u"Gain");
  char16 small[4];
  UString128(u"Feedback").copyTo(small, 4);
  EXPECT_EQ(std::u16string(small), u"Fee");
}

TEST(VST3UString128, NeverCutsASurrogatePair) {
  std::u16string text(126, u'a');
  text += u"\U0001F600"; // units 126 and 127: the cut falls between them
  text += u"b";
  UString128 s(text.c_str());
  EXPECT_EQ(s.length(), 126);
  // 125 units plus the pair make exactly 127, so nothing is cut and the pair stays whole.
  std::u16string fits(125, u'a');
  fits += u"\U0001F600";
  EXPECT_EQ(UString128(fits.c_str()).length(), 127);
}

TEST(VST3UString128, WidensBytesAndWritesIntegers) {
  UString128 s("caf\xe9");
  EXPECT_EQ(std::u16string(s.data()), u"caf\u00e9");
  char back[8];
  UString128(u"\u20ac5").toAscii(back, sizeof(back));
  EXPECT_STREQ(back, "?5");

  struct Case {
    int64 value;
    const char16* text;
  } cases[] = {{0, u"0"}, {127, u"127"}, {-42, u"-42"}, {INT64_MIN, u"-9223372036854775808"}};
  for (const Case& c : cases) {
    UString128 n;
    n.printInt(c.value);
    EXPECT_EQ(std::u16string(n.data()), c.text);
    int64 read = 1;
    EXPECT_TRUE(n.scanInt(read));
    EXPECT_EQ(read, c.value);
  }
  // Neither text below contains a 9, so a failed scan that wrote its result here would show.
  int64 untouched = 9;
  EXPECT_FALSE(UString128(u"12a").scanInt(untouched));
  EXPECT_FALSE(UString128(u"").scanInt(untouched));
  EXPECT_EQ(untouched, 9);
}

} // namespace
