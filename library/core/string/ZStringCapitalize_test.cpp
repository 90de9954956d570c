#include "library/core/string/ZString.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStringCapitalize, PresetNamesTakeTheirCapitalForm) {
  const struct {
    ZString in;
    ZString out;
  } cases[] = {
      {ZString(" bright pad "), ZString("Bright pad")},
      {ZString("WARM STRINGS"), ZString("Warm strings")},
      {ZString("Warm STRINGS"), ZString("Warm STRINGS")},  // the second letter is small
      {ZString("X2 BASS"), ZString("X2 bass")},            // a digit first after the first letter
      {ZString("a"), ZString("A")},
      {ZString(" \t "), ZString("")},
      {ZString(""), ZString("")},
      {ZString("2 PADS"), ZString("2 pads")},
      {ZString("- LEAD -"), ZString("- lead -")},          // no letter or digit before "L"
      {ZString("..."), ZString("...")},
      {ZString(u"\u00e9T\u00c9 BASS"), ZString(u"\u00e9t\u00c9 bass")},  // accented letters never change
      {ZString(u"\u00c9CHO"), ZString(u"\u00c9cho")},
      {ZString(u"x\u00c9CHO"), ZString(u"X\u00c9cho")},
  };
  for (const auto& c : cases) EXPECT_EQ(ZString::Capitalize(c.in), c.out) << Utf8Of(c.in);
}

TEST(ZStringCapitalize, TheArgumentIsNotChanged) {
  ZString name(u"LOUD KICK");
  ZString shared(name);
  EXPECT_EQ(ZString::Capitalize(shared), ZString("Loud kick"));
  EXPECT_EQ(shared, ZString("LOUD KICK"));
  EXPECT_EQ(name, ZString("LOUD KICK"));
}

} // namespace
