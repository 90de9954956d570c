/*
 * Pins down how template texts are read, above all where they are incomplete or do not fit: pairs,
 * missing and empty attributes, low-byte alphas and flags, colours and rounding. Attribute readers
 * get a small parsed document; the plain text and number helpers are called directly.
 */
#include "library/gui/templates/ZTemplateValues.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

// The caller owns the document and must keep it alive while it uses references to the node.
std::unique_ptr<ZXMLNode> Parse(const char* xml) {
  auto node = std::make_unique<ZXMLNode>(ZString("doc"));
  ZParseXML(*node, xml);
  return node;
}

TEST(ZTemplateValues, PairsReadWhatFitsOfEitherSeparator) {
  struct Case {
    const char* text;
    ZPoint pair;
  };
  // In "7;8,9" the comma splits first: "7;8" reads as 7 up to the semicolon and "9" is the second
  // number, so the 8 is lost.
  const Case cases[] = {{"120,40", {120, 40}}, {"120;40", {120, 40}}, {"7;8,9", {7, 9}},  {"120, 40", {120, 0}},
                        {",40", {0, 40}},      {"-3,7", {-3, 7}},     {"120", {120, 0}}, {"120,40px", {120, 40}},
                        {"", {0, 0}}};
  for (const Case& c : cases) {
    const ZPoint p = ZTemplateValues::ParsePair(ZString(c.text));
    EXPECT_EQ(p.x, c.pair.x) << c.text;
    EXPECT_EQ(p.y, c.pair.y) << c.text;
  }
}

TEST(ZTemplateValues, PresentEmptyAttributesAreZeroAndMissingOnesTheDefault) {
  auto doc = Parse("<k size='' color='' />");
  ZXMLNode& node = *doc;
  EXPECT_EQ(ZTemplateValues::GetPair(node, "size", ZPoint(5, 6)), ZPoint(0, 0));
  EXPECT_EQ(ZTemplateValues::GetPair(node, "corner", ZPoint(5, 6)), ZPoint(5, 6));
  // An empty colour text is opaque black, not the fallback.
  EXPECT_EQ(ZTemplateValues::GetColor(node, "color", ZColor(1, 2, 3, 4)), ZColor(0, 0, 0, 255));
  EXPECT_EQ(ZTemplateValues::GetColor(node, "other", ZColor(1, 2, 3, 4)), ZColor(1, 2, 3, 4));
  EXPECT_EQ(ZThrownMessage([&] { ZTemplateValues::GetRequiredPair(node, "pos"); }),
            "Could not find required attribute (pos).");
  EXPECT_EQ(ZTemplateValues::GetRequiredPair(node, "size"), ZPoint(0, 0));
}

TEST(ZTemplateValues, AlphasKeepTheLowByteAndFlagsTheirForms) {
  auto doc = Parse("<k a='300' b='-1' t1='false' t2='00' t3='no' t4='0' n1='true' n2='2' n3='256' />");
  ZXMLNode& node = *doc;
  // 300 is 256 + 44, so 44 remains; -1 has all low bits set and gives 255.
  EXPECT_EQ(ZTemplateValues::GetAlpha(node, "a", 0), 44);
  EXPECT_EQ(ZTemplateValues::GetAlpha(node, "b", 0), 255);
  EXPECT_EQ(ZTemplateValues::GetAlpha(node, "missing", 77), 77);
  EXPECT_TRUE(ZTemplateValues::GetTextFlag(node, "t1"));
  EXPECT_FALSE(ZTemplateValues::GetTextFlag(node, "t2"));
  EXPECT_TRUE(ZTemplateValues::GetTextFlag(node, "t3"));
  EXPECT_FALSE(ZTemplateValues::GetTextFlag(node, "t4"));
  EXPECT_FALSE(ZTemplateValues::GetTextFlag(node, "missing"));
  // As an integer "true" reads as 0, so the numeric flag is false although the fallback is true.
  // 256 is false as well, because its low byte is 0.
  EXPECT_FALSE(ZTemplateValues::GetFlag(node, "n1", true));
  EXPECT_TRUE(ZTemplateValues::GetFlag(node, "n2", false));
  EXPECT_FALSE(ZTemplateValues::GetFlag(node, "n3", true));
}

TEST(ZTemplateValues, ColoursOfEightCharactersAreAlwaysRGBA) {
  struct Case {
    const char* text;
    ZColor color;
  };
  // Reading stops at the first x, leaving 0xFFFFFF; as eight characters it is taken as 00FFFFFF in
  // RRGGBBAA, so red is 0. The shorter "8000" is 008000 with full alpha.
  const Case cases[] = {{"FFFFFFxx", ZColor(0, 0xFF, 0xFF, 0xFF)}, {"FF8000", ZColor(0xFF, 0x80, 0, 0xFF)},
                        {"000000FF", ZColor(0, 0, 0, 0xFF)},        {"00000080", ZColor(0, 0, 0, 0x80)},
                        {"8000", ZColor(0, 0x80, 0, 0xFF)}};
  for (const Case& c : cases) EXPECT_EQ(ZColor::FromString(ZString(c.text)), c.color) << c.text;
}

TEST(ZTemplateValues, PairsAsMessageArgumentsAndTheSharedRules) {
  EXPECT_EQ(Utf8Of(ZTemplateValues::PairText(ZPoint(400, 1250))), "400,1250");
  // (256 * 30) >> 8 is 30 exactly: adding 1 to the alpha lets 255 pass the other factor through
  // unchanged.
  EXPECT_EQ(ZTemplateValues::ScaleAlpha(255, 30), 30);
  EXPECT_EQ(ZTemplateValues::ScaleAlpha(0x80, 128), 64);
  // Both halves go to the even neighbour, 96, one upwards and one downwards.
  EXPECT_EQ(ZTemplateValues::Round(95.5), 96);
  EXPECT_EQ(ZTemplateValues::Round(96.5), 96);
  EXPECT_EQ(ZTemplateValues::ParseLeadingInt(ZString("-12ab")), -12);
  EXPECT_EQ(ZTemplateValues::ParseLeadingInt(ZString("x")), 0);
}

} // namespace
