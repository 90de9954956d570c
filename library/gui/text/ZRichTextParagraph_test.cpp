/*
 * Checks paragraph measuring against widths and line heights taken from the bench's own fonts, and
 * run colours both as computed by RunColor and as painted. Each case goes through the mark-up
 * reader, and First hands back the first paragraph it made. The painted checks look for the
 * brightest value of a channel over the whole bitmap, so they need no glyph positions.
 */
#include "library/gui/text/ZRichTextParagraph.h"

#include "library/gui/text/ZRichTextRunSource.h"
#include "library/gui/text/testing/ZRichTextTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Paragraph : public testing::Test {
protected:
  // Use the reference only until the next call, which clears the blocks.
  ZRichTextParagraph& First(const char* markup) {
    bench.document.Blocks.Clear();
    bench.Read(markup);
    return *static_cast<ZRichTextParagraph*>(bench.document.Blocks[0]);
  }
  int32_t Width(const char* text, int32_t font = 0) { return bench.drawer.Font(font)->GetTextWidth(ZString(text)); }
  // The largest value of a channel over the painted pixels.
  int32_t Brightest(int shift) {
    int32_t m = 0;
    for (int32_t y = 0; y < bench.bitmap.Height; ++y) {
      for (int32_t x = 0; x < bench.bitmap.Width; ++x) m = std::max(m, int32_t((bench.At(x, y) >> shift) & 0xFF));
    }
    return m;
  }

  ZRichTextTestBench bench{200, 40};
};

TEST_F(Paragraph, AnEmptyParagraphIsOneLineOfItsFirstRunsFont) {
  ZRichTextParagraph& p = First("<l1><p>x");
  EXPECT_EQ(p.Layout(bench.context, 200, 100), bench.drawer.LineHeight(4));
  EXPECT_EQ(p.GetMinHeight(bench.context), bench.drawer.LineHeight(4));
  // The largest font decides here, not that of the first run.
  ZRichTextParagraph& mixed = First("a<l1>b</l1>c");
  EXPECT_EQ(mixed.GetMinHeight(bench.context), bench.drawer.LineHeight(4));
}

TEST_F(Paragraph, SingleLineNeverBreaksAndNeedsItsWholeWidth) {
  const char* text = "several words in a line";
  ZRichTextParagraph& single = First("<p singleline=1>several words in a line");
  EXPECT_FALSE(single.IsWrapping());
  EXPECT_EQ(single.GetMinWidth(bench.context), Width(text));
  int32_t used = 0;
  EXPECT_EQ(single.Measure(bench.context, 10, &used), bench.drawer.LineHeight(0));
  EXPECT_EQ(used, Width(text));
  ZRichTextParagraph& wrapping = First(text);
  EXPECT_TRUE(wrapping.IsWrapping());
  EXPECT_EQ(wrapping.GetMinWidth(bench.context), Width("several"));
  // Room for two words and one spare pixel sends the rest to a second line; the blank at the break
  // does not count as used.
  EXPECT_EQ(wrapping.Measure(bench.context, Width("several words") + 1, &used), 2 * bench.drawer.LineHeight(0));
  EXPECT_EQ(used, Width("several words"));
}

TEST_F(Paragraph, RunsTakeTheirFontsAndLineFeedsBreak) {
  ZRichTextParagraph& p = First("<b>bold</b> plain\nnext");
  // At width 1000 nothing wraps, so the second line comes from the line feed alone.
  EXPECT_EQ(p.Measure(bench.context, 1000, nullptr), 2 * bench.drawer.LineHeight(0));
  int32_t used = 0;
  p.Measure(bench.context, 1000, &used);
  EXPECT_EQ(used, Width("bold", 1) + Width(" plain"));
}

TEST_F(Paragraph, ExplicitColoursKeepTheirHueAtTheTextColoursBrightness) {
  struct Case {
    const char* markup;
    uint32_t color;
  };
  // The text colour peaks at 200 (hex C8): FF0000 gives 255 x 200 / 255 = 200 in red, a blue of
  // hex 80 rises to 200 too, and black turns into a grey of 200. An alpha value of 120 gives 256 x
  // 120 >> 8 = 120 (hex 78).
  for (const Case& c : {
           Case{"<c color=FF0000>x", 0xFFC80000u},
           Case{"<c color=00008040>x", 0x400000C8u},
           Case{"<c color=000000>x", 0xFFC8C8C8u},
           Case{"<cred>x", ZRichTextTestDrawer::kRed},
           Case{"x", ZRichTextTestDrawer::kText},
           Case{"<alpha value=120>x", 0x78C8C8C8u},
           Case{"<alpha value=120><c color=FF0000>x", 0x78C80000u},
       }) {
    ZRichTextParagraph& p = First(c.markup);
    EXPECT_EQ(ZRichTextRunSource::RunColor(bench.context, *p.Runs[p.Runs.Count() - 1]).GetValue(), c.color)
        << c.markup;
  }
  bench.document.Blocks.Clear();
  bench.Read("<c color=FF0000>HHHH");
  bench.Paint();
  EXPECT_EQ(Brightest(16), 200);
  // Green and blue no brighter than the background: the text added none.
  EXPECT_EQ(Brightest(8), int32_t((ZRichTextTestBench::kBack >> 8) & 0xFF));
  bench.document.Blocks.Clear();
  bench.Read("<alpha value=120>HHHH");
  bench.Paint();
  EXPECT_EQ(Brightest(16), int32_t((ZRichTextTestBench::OverBack(0x78C8C8C8u) >> 16) & 0xFF));
}

} // namespace
