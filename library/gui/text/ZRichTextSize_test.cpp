/*
 * Checks how size texts parse and resolve, and how attribute texts read as a decimal number, a
 * hexadecimal byte and an alignment. Both tests run tables of odd inputs, such as trailing
 * letters, signs, overflow and empty text, because the parsers give a defined result for these
 * instead of an error.
 */
#include "library/gui/text/ZRichTextSize.h"

#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/testing/ZRichTextTesting.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRichTextSize, TextsGivePixelsPercentagesOrMetrics) {
  ZRichTextTestBench bench(4, 4);
  ZRichTextTestDrawer& drawer = bench.drawer;
  // Scale 2 tells the kinds apart: 50 doubles to 100, while 50% of 300 stays 150.
  drawer.Scale = 2.0;
  struct Case {
    const char* text;
    int32_t kind, value, metric, resolved; // resolved against an extent of 300
  };
  // In "5%0" the digits stop at the sign, which gives 5%, or 15 of 300. A resolved value of -1
  // marks a case that is parsed but not resolved.
  for (const Case& c : {
           Case{"50%", 1, 50, 0, 150},
           Case{"5%0", 1, 5, 0, 15},
           Case{"50", 0, 50, 0, 100},
           Case{"12px", 0, 12, 0, 24},
           Case{"LabelSpace", 2, 0, 7, 27},
           Case{"maxstdiconsizex", 2, 0, 18, 38},
           Case{"", 0, 0, 0, 0},
           Case{"-5", 2, 0, 0, 20},
           Case{"NoSuchMetric", 2, 0, 0, 20},
           Case{"99999999999", 0, INT32_MAX, 0, -1},
           Case{"99999999999%", 1, INT32_MAX, 0, INT32_MAX},
       }) {
    const ZRichTextSize size = ZRichTextSize::Parse(ZString(c.text));
    EXPECT_EQ(size.Kind, c.kind) << c.text;
    EXPECT_EQ(size.Value, c.value) << c.text;
    if (c.kind == 2) {
      EXPECT_EQ(size.Metric, c.metric) << c.text;
    }
    if (c.resolved >= 0) {
      EXPECT_EQ(size.Resolve(&drawer, 300, false), c.resolved) << c.text;
    }
  }
  EXPECT_FALSE(ZRichTextSize::Parse(ZString("")).IsGiven());
  EXPECT_FALSE(ZRichTextSize::Parse(ZString("0%")).IsGiven());
  EXPECT_TRUE(ZRichTextSize::Parse(ZString("XSpaceInZContent")).IsGiven());
}

TEST(ZRichTextAttributes, NumbersHexBytesAndAlignmentWords) {
  ZXMLAttributeList list;
  // Rebuilds the list for each text; use the returned attribute only until the next call.
  auto value = [&](const char* text) {
    list.Clear(false);
    list.Append(ZXMLAttribute::New(ZHashedString("a"), ZVariant::FromString(text)));
    return list.First();
  };
  struct Case {
    const char* text;
    int32_t integer, hex, align, valign;
  };
  // Hexadecimal keeps the low byte, so 12345 gives hex 45, and BOTTOM gives B from its first
  // letter. A word of the other axis, or no known word, leaves the alignment at 1.
  for (const Case& c : {
           Case{"50", 50, 80, 1, 1},
           Case{"FF", 0, 255, 1, 1},
           Case{"-12x", -12, 18, 1, 1},
           Case{"zz", 0, 0, 1, 1},
           Case{"12345", 12345, 0x45, 1, 1},
           Case{"99999999999", INT32_MAX, 0x99, 1, 1},
           Case{"-99999999999", INT32_MIN, 0x99, 1, 1},
           Case{"right", 0, 0, 2, 1},
           Case{"BOTTOM", 0, 0xB, 1, 2},
           Case{"left", 0, 0, 0, 1},
           Case{"Top", 0, 0, 1, 0},
           Case{"", 0, 0, 1, 1},
       }) {
    EXPECT_EQ(ZRichTextAttributes::Int(*value(c.text)), c.integer) << c.text;
    EXPECT_EQ(ZRichTextAttributes::Hex8(*value(c.text)), c.hex) << c.text;
    EXPECT_EQ(ZRichTextAttributes::Align(*value(c.text)), c.align) << c.text;
    EXPECT_EQ(ZRichTextAttributes::VAlign(*value(c.text)), c.valign) << c.text;
  }
}

} // namespace
