/*
 * Paints small pieces of mark-up on a bench 200 by 40 pixels and compares single pixels with the
 * expected background, text and border colours. Show replaces the document's blocks and paints
 * them; the tests then sample column 199, clear of the short text at the left, for the background,
 * and search the left columns for the letters. The first test needs no bench and checks the colour
 * arithmetic on which the expected values of the others rest.
 */
#include "library/gui/text/ZRichTextElement.h"

#include "library/gui/text/ZRichTextColors.h"
#include "library/gui/text/testing/ZRichTextTesting.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kText = ZRichTextTestDrawer::kText;
// The contrast of kText: a colour whose largest channel is 0x80 or more is contrasted with black,
// a darker one with its own hue at full strength.
constexpr uint32_t kBlack = 0xFF000000u;

class Background : public testing::Test {
protected:
  void Show(const char* markup) {
    // Drops the blocks of the previous mark-up, so that one test can show several in turn.
    bench.document.Blocks.Clear();
    bench.Read(markup);
    bench.Paint();
  }
  int32_t Line() { return bench.drawer.LineHeight(0); }
  // Somewhere in the first line's text.
  bool TextIn(uint32_t color) { return bench.Holds(0, 0, 40, Line() - 1, color); }
  static uint32_t WithAlpha(uint32_t color, uint32_t alpha) { return (alpha << 24) | (color & 0xFFFFFF); }

  ZRichTextTestBench bench{200, 40};
};

TEST(ZRichTextColors, ContrastAndBrightnessVariants) {
  struct Case {
    uint32_t color, contrast, brightness;
  };
  // The largest channel decides, and the hue is kept. In 0x281400 the largest is 40: the contrast
  // scales it to 255 and the 20 beside it to 127 (0x7F), while the brightness variant raises 40 by
  // 16 to 56 and 20 in proportion to 28 (0x1C). 0x7F and 0x80 are the two sides of the threshold,
  // where contrast turns to black and brightness goes down instead of up. Alpha stays as it was.
  for (const Case& c : {
           Case{0xFF281400u, 0xFFFF7F00u, 0xFF381C00u},
           Case{0x80C86400u, 0x80000000u, 0x80B85C00u},
           Case{0xFF000000u, 0xFFFFFFFFu, 0xFF101010u},
           Case{0xFFFFFFFFu, 0xFF000000u, 0xFFEFEFEFu},
           Case{0x11800000u, 0x11000000u, 0x11700000u},
           Case{0xFF7F0000u, 0xFFFF0000u, 0xFF8F0000u},
       }) {
    EXPECT_EQ(ZRichTextColors::Contrast(ZColor::FromValue(c.color)).GetValue(), c.contrast) << std::hex << c.color;
    EXPECT_EQ(ZRichTextColors::Brightness(ZColor::FromValue(c.color)).GetValue(), c.brightness) << std::hex << c.color;
  }
  EXPECT_EQ(ZRichTextColors::InvertRGB(ZColor::FromValue(0x80123456u)).GetValue(), 0x80EDCBA9u);
}

TEST_F(Background, AnInvertedParagraphIsFilledWithTheTextColourAndWrittenInItsContrast) {
  Show("<p invert=1>HHHH");
  EXPECT_EQ(bench.At(199, 0), kText);
  EXPECT_EQ(bench.At(199, Line() - 1), kText);
  // The soft gradient: darker towards the middle, down to the brightness variant.
  const uint32_t middle = (bench.At(199, Line() / 2) >> 16) & 0xFF;
  EXPECT_LT(middle, 200u);
  EXPECT_GE(middle, 184u);
  EXPECT_TRUE(TextIn(kBlack));
  // The first row below the paragraph: its background ends with its line height.
  EXPECT_EQ(bench.At(199, Line()), ZRichTextTestBench::kBack);
  // An icon in it takes the contrast colour as well.
  Show("<p invert=1><img icon=save>");
  // The top left pixel of the icon, which is 10 pixels high and centred in the line.
  EXPECT_EQ(bench.At(0, (Line() - 10) / 2), kBlack);
}

TEST_F(Background, InsideAnInvertedCellAnInvertedParagraphIsNotInvertedAgain) {
  Show("<tr><td invert=1 padding=0><p invert=1>HHHH");
  // In the inverted cell the paragraph fills with the complement of the text colour, 255 - 200 =
  // 55 (0x37) in each channel. Its own invert then flips the state back, so the letters take the
  // plain text colour.
  EXPECT_EQ(bench.At(199, 0), 0xFF373737u);
  EXPECT_TRUE(TextIn(kText));
  EXPECT_FALSE(TextIn(kBlack));
}

TEST_F(Background, FillAlphaBordersAndFillColours) {
  // "fillalpha" 50 is 0x50: the text colour at 80/255; the content is not inverted.
  Show("<tr><td fillalpha=50 padding=0>HHHH");
  EXPECT_EQ(bench.At(199, 0), ZRichTextTestBench::OverBack(WithAlpha(kText, 80)));
  EXPECT_TRUE(TextIn(kText));
  // Two outlines at 0x80 = 128/255, nothing inside them.
  Show("<tr><td border=2 borderalpha=80>x");
  const uint32_t border = ZRichTextTestBench::OverBack(WithAlpha(kText, 128));
  // Column 100 crosses the top outlines and row 10 the left ones; index 2 is the first pixel
  // inside both.
  EXPECT_EQ(bench.At(100, 0), border);
  EXPECT_EQ(bench.At(100, 1), border);
  EXPECT_EQ(bench.At(0, 10), border);
  EXPECT_EQ(bench.At(1, 10), border);
  EXPECT_EQ(bench.At(100, 2), ZRichTextTestBench::kBack);
  EXPECT_EQ(bench.At(2, 10), ZRichTextTestBench::kBack);
  // A fill colour of its own, whose content is never inverted.
  Show("<tr><td fill=00FF00 padding=0>HHHH");
  EXPECT_EQ(bench.At(199, 0), 0xFF00FF00u);
  Show("<tr><td invert=1 padding=0><tr><td fill=004000 padding=0><p>HHHH");
  // Within the inverted cell a fill colour is replaced by its contrast: 0x40 is below the
  // threshold, so the green is raised to 0xFF.
  EXPECT_EQ(bench.At(199, 0), 0xFF00FF00u);
  EXPECT_TRUE(TextIn(kText));
  // A fill colour of alpha 0 paints nothing and keeps the state.
  Show("<tr><td fill=FF000000 padding=0>HHHH");
  // The eight digits are RRGGBBAA: this is red with alpha 0, not opaque black.
  EXPECT_EQ(bench.At(199, 0), ZRichTextTestBench::kBack);
  EXPECT_TRUE(TextIn(kText));
}

TEST_F(Background, InverseTextSitsOnBoxesOfTheTextColour) {
  Show("<ci>HH</ci>HH");
  EXPECT_EQ(bench.At(0, 0), kText);
  EXPECT_TRUE(TextIn(kBlack));
  const int32_t after = bench.drawer.Font(0)->GetTextWidth(ZString("HH"));
  EXPECT_EQ(bench.At(after, 0), ZRichTextTestBench::kBack);
}

} // namespace
