/*
 * Checks the alpha mask's operations against byte values worked out by hand, or against a second
 * mask that must come out alike. MakeMask fills a small mask from a list and Bytes reads one back,
 * so an expected result can be written row after row. Rectangles include their right and bottom
 * edges: 0, 0, 1, 1 covers four pixels.
 */
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZAlphaMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A mask of the given size with bytes from a list (row after row).
void MakeMask(ZAlphaMask& m, int32_t w, int32_t h, const std::vector<uint8_t>& bytes) {
  // The list must hold at least w * h bytes, as the index is not checked. A second call on the
  // same mask overwrites what an earlier step added.
  m.SetSize(ZPoint(w, h));
  for (int32_t i = 0; i < w * h; ++i) m.Mask[i] = bytes[size_t(i)];
}

std::vector<uint8_t> Bytes(const ZAlphaMask& m) { return std::vector<uint8_t>(m.Mask, m.Mask + m.Width * m.Height); }

TEST(AlphaMaskText, TextDrawnTwiceSaturates) {
  ZFontTestRoots roots;
  auto font = MakeRoboto(-14);
  ZAlphaMask once, twice;
  for (ZAlphaMask* m : {&once, &twice}) {
    m->SetSize(ZPoint(40, 20));
    m->Fill(0);
  }
  const ZString text("Ag");
  once.DrawText(0, 0, 39, 19, &text, font.get(), 0, 255);
  twice.DrawText(0, 0, 39, 19, &text, font.get(), 0, 255);
  twice.DrawText(0, 0, 39, 19, &text, font.get(), 0, 255);
  int32_t full = 0;
  for (int32_t i = 0; i < 40 * 20; ++i) {
    // A coverage of 100 drawn twice gives 200; one of 200 stops at 255 instead of wrapping to 144.
    ASSERT_EQ(twice.Mask[i], std::min(255, 2 * once.Mask[i]));
    full += twice.Mask[i] == 255;
  }
  EXPECT_GT(full, 0);
}

TEST(AlphaMaskText, AddMaskScalesByAlphaAndInvertFillsTheUncovered) {
  ZAlphaMask source, target;
  MakeMask(source, 2, 2, {0, 255, 128, 64});
  MakeMask(target, 3, 3, {10, 10, 10, 10, 10, 10, 10, 10, 250});
  target.AddMask(1, 1, 2, 2, &source, 0, 0, 127, false);
  // k = 128: 0, 127, 64, 32 added.
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{10, 10, 10, 10, 10, 137, 10, 74, 255}));
  MakeMask(target, 3, 3, std::vector<uint8_t>(9, 0));
  // Inverting adds 255 - v for a source byte v: 0, 255, 128, 64 add 255, 0, 127, 191.
  target.AddMask(0, 0, 1, 1, &source, 0, 0, 255, true);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{255, 0, 0, 127, 191, 0, 0, 0, 0}));
  // A negative source origin moves the rectangle; a cut edge moves the origin.
  MakeMask(target, 3, 3, std::vector<uint8_t>(9, 0));
  target.AddMask(0, 0, 2, 2, &source, -1, 0, 255, false);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0, 0, 255, 0, 128, 64, 0, 0, 0}));
  MakeMask(target, 3, 3, std::vector<uint8_t>(9, 0));
  // One row and one column are cut off, so target pixel 0, 0 reads source pixel 1, 1, which is 64.
  target.AddMask(-1, -1, 1, 1, &source, 0, 0, 255, false);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{64, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Reversed or empty rectangles and missing sources add nothing.
  target.AddMask(2, 0, 0, 2, &source, 0, 0, 255, false);
  target.AddMask(0, 0, 2, 2, nullptr, 0, 0, 255, false);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{64, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AlphaMaskText, SpansVisitOnlyTheirRunsWithTheSameResult) {
  ZAlphaMask plain, spanned, a, b;
  const std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 90, 200, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  MakeMask(plain, 4, 4, bytes);
  MakeMask(spanned, 4, 4, bytes);
  auto* spans = new ZMaskSpanList;
  // A span is a row with its first and last column. The two spans cover 90 and 200 in row 1 and 7
  // in row 3, every non-zero byte of the mask.
  spans->Append(ZMaskSpan{1, 1, 2});
  spans->Append(ZMaskSpan{3, 0, 0});
  spanned.SetSpans(spans);
  for (ZAlphaMask* m : {&a, &b}) MakeMask(*m, 5, 5, std::vector<uint8_t>(25, 1));
  // Source rows start at 1, so the last target row would need source row 4, which a mask 4 high
  // lacks.
  a.AddMask(1, 0, 4, 3, &plain, 0, 1, 200, false);
  b.AddMask(1, 0, 4, 3, &spanned, 0, 1, 200, false);
  EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST(AlphaMaskText, QuarterTurns) {
  ZAlphaMask m, ccw, cw;
  // 3 wide, 2 high: rows "1 2 3" and "4 5 6".
  MakeMask(m, 3, 2, {1, 2, 3, 4, 5, 6});
  m.RotateCounterClockwise(&ccw);
  ASSERT_EQ(ccw.Width, 2);
  ASSERT_EQ(ccw.Height, 3);
  // The top row becomes the left column read upwards.
  EXPECT_EQ(Bytes(ccw), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
  m.RotateClockwise(&cw);
  EXPECT_EQ(Bytes(cw), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  ZAlphaMask empty, out;
  MakeMask(out, 2, 2, {1, 1, 1, 1});
  empty.RotateClockwise(&out);
  EXPECT_EQ(out.Width, 0);
}

} // namespace
