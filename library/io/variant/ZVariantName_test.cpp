// Finding a stored option name in a list of names.
#include "library/io/variant/ZVariantName.h"

#include "library/io/variant/ZVariant.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

constexpr const char* kNames[] = {"Normal", "Envelope", "MIDI Envelope", "Random"};

ZVariant Text(const ZString& text) { return ZVariant::FromString(text); }

TEST(ZVariantName, FindsTheNameWithoutRegardToCase) {
  ZVariant number;
  number.SetInt32(1);
  const struct {
    ZVariant value;
    int32_t index;
  } cases[] = {
      {Text(ZString("Normal")), 0},
      {Text(ZString(kNames[2])), 2},  // the very literal the name was saved from
      {Text(ZString("MIDI Envelope")), 2},
      {Text(ZString("random")), 3},
      {Text(ZString("eNVELOPE")), 1},
      {Text(ZString(u"\u00c9nvelope")), 1},  // accents folded, as every name comparison does
      {Text(ZString("Envelope ")), -1},
      {Text(ZString("Envelop")), -1},
      {Text(ZString("")), -1},
      {Text(ZString("Unknown")), -1},
      {number, -1},  // a number is looked up by its text form "1"
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(FindNameNoCase(cases[i].value, kNames, 4), cases[i].index) << i;
}

TEST(ZVariantName, AWideTextFindsItsName) {
  // A text read from a file is held in 16-bit units rather than borrowed.
  ZString wide(u"MIDI Envelope");
  EXPECT_EQ(FindNameNoCase(Text(wide), kNames, 4), 2);
  EXPECT_EQ(FindNameNoCase(Text(ZString(u"mIdI eNvElOpE")), kNames, 4), 2);
}

} // namespace
