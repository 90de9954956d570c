/*
 * Checks the layouts mainly through the calls they make: a logging drawer records each overridden
 * operation with its rectangles, and tests compare that log with worked-out coordinates. Some of
 * the operations are also carried out on a target bitmap, so a few tests read pixels back. The
 * fixture supplies a patterned skin and a black target afresh for each test. Within a test the log
 * keeps growing, so it is cleared before another case is counted.
 */
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the operations the layouts call (and draws them).
class ZCallLog : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::StretchBlt;
  // Operations without a source rectangle leave src at its default.
  struct Call {
    std::string op;
    ZRect dst;
    ZRect src;
  };
  void BitBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sx, int32_t sy, uint8_t o,
              int32_t op) override {
    // BitBlt is given just the source's top-left point, so the logged source rectangle takes its
    // extent from the target, which lets tests compare copies and stretches alike.
    calls.push_back({"BitBlt", ZRect(l, t, r, b), ZRect(sx, sy, sx + (r - l), sy + (b - t))});
    ZDrawerToZBitmap::BitBlt(l, t, r, b, s, sx, sy, o, op);
  }
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t o, int32_t op) override {
    calls.push_back({"StretchBlt", ZRect(l, t, r, b), ZRect(sl, st, sr, sb)});
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, o, op);
  }
  // Logged but not drawn, as are PatBlt, the gradient and Rectangle. Tests that use these can
  // judge the log, not the pixels.
  void StretchBltH(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap*, int32_t sl, int32_t st, int32_t sr,
                   int32_t sb, uint8_t, int32_t) override {
    calls.push_back({"StretchBltH", ZRect(l, t, r, b), ZRect(sl, st, sr, sb)});
  }
  void PatBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap*, int32_t sl, int32_t st, int32_t sr, int32_t sb,
              uint8_t, int32_t) override {
    calls.push_back({"PatBlt", ZRect(l, t, r, b), ZRect(sl, st, sr, sb)});
  }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    calls.push_back({"Fill", ZRect(l, t, r, b), ZRect()});
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  void FillRectangleGradient(int32_t l, int32_t t, int32_t r, int32_t b, ZColor, ZColor, int32_t direction,
                             int32_t) override {
    // The direction becomes part of the name, so a test can check it as Gradient1 or Gradient2.
    calls.push_back({"Gradient" + std::to_string(direction), ZRect(l, t, r, b), ZRect()});
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor, int32_t) override {
    calls.push_back({"Rectangle", ZRect(l, t, r, b), ZRect()});
  }
  std::vector<Call> calls;
};

class ZDrawerLayoutsTest : public ::testing::Test {
protected:
  void SetUp() override {
    skin.SetSize(30, 30);
    // Red grows with x and blue with y in steps of 8, at most 29 * 8 = 232, so every pixel has its
    // own colour and a misplaced copy shows.
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) *skin.PixelAt(x, y) = 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8);
    target.SetSize(120, 60);
    target.Fill(ZColor(0, 0, 0));
  }
  ZBitmap skin, target;
};

TEST_F(ZDrawerLayoutsTest, CornersAreCopiedAtTheirSizeWhenTheyFit) {
  ZCallLog log(&target);
  // The target of 100 by 40 has room for two corners of 10 on both axes, so the scale stays 1.0
  // and the corners go through BitBlt.
  EXPECT_DOUBLE_EQ(log.DrawBitmapLayout(ZRect(0, 0, 99, 39), &skin, ZRect(0, 0, 29, 29), 10, 10, 0, 0, 0, 255, 12, 1.0),
                   1.0);
  int32_t copies = 0;
  for (const auto& c : log.calls)
    if (c.op == "BitBlt") {
      ++copies;
      EXPECT_EQ(c.dst.Width(), 10);
      EXPECT_EQ(c.dst.Height(), 10);
    }
  EXPECT_EQ(copies, 4);
  // The bottom-right corner is the skin's bottom-right corner, unchanged.
  EXPECT_EQ(*target.PixelAt(99, 39), *skin.PixelAt(29, 29));
  // The first pixel of the bottom-right corner: 99 - 10 + 1 = 90 and 39 - 10 + 1 = 30 on the
  // target, 29 - 10 + 1 = 20 on both axes of the skin.
  EXPECT_EQ(*target.PixelAt(90, 30), *skin.PixelAt(20, 20));
  EXPECT_EQ(*target.PixelAt(0, 0), *skin.PixelAt(0, 0));
}

TEST_F(ZDrawerLayoutsTest, CornersShrinkIntoASmallTarget) {
  ZCallLog log(&target);
  // For 15 by 15 pixels the scale is 14 / (2 * 10) = 0.7, so corners of 10 become 7 and one middle
  // pixel remains.
  EXPECT_NEAR(log.DrawBitmapLayout(ZRect(0, 0, 14, 14), &skin, ZRect(0, 0, 29, 29), 10, 10, 0, 0, 0, 255, 12, 1.0), 0.7,
              1e-12);
  int32_t stretched = 0;
  for (const auto& c : log.calls) {
    // Edges and centre go through StretchBlt as well. Corners are told apart by their source,
    // which starts at 0 or 20 on both axes, while the other parts start at 10 on at least one.
    const bool corner = (c.src.left == 0 || c.src.left == 20) && (c.src.top == 0 || c.src.top == 20);
    if (c.op != "StretchBlt" || !corner || c.src.Width() != 10 || c.src.Height() != 10) continue;
    ++stretched;
    EXPECT_EQ(c.dst.Width(), 7);
    EXPECT_EQ(c.dst.Height(), 7);
  }
  EXPECT_EQ(stretched, 4);
}

TEST_F(ZDrawerLayoutsTest, CornersAreLimitedToHalfTheSkinAndLayoutsAreChecked) {
  ZCallLog log(&target);
  // Corners of 40 are cut to (30 - 1) / 2 = 14. Two of them still fit in 100 by 40, so they are
  // copied and not scaled.
  log.DrawBitmapLayout(ZRect(0, 0, 99, 39), &skin, ZRect(0, 0, 29, 29), 40, 40, 0, 0, 0, 255, 12, 1.0);
  // Without this check an empty log would let the loop below pass with nothing tested.
  ASSERT_FALSE(log.calls.empty());
  for (const auto& c : log.calls) {
    if (c.op == "BitBlt") {
      EXPECT_EQ(c.dst.Width(), 14);
    }
  }
  // Edges in their layouts; bit 2 skips a part.
  log.calls.clear();
  // Centre layout 5 has the skip bit, top and bottom use 2 (StretchBltH), and left and right use 3
  // (PatBlt).
  log.DrawBitmapLayout(ZRect(0, 0, 99, 39), &skin, ZRect(0, 0, 29, 29), 10, 10, 5, 2, 3, 255, 12, 1.0);
  int32_t h = 0, tiles = 0;
  for (const auto& c : log.calls) {
    h += c.op == "StretchBltH";
    tiles += c.op == "PatBlt";
    EXPECT_NE(c.dst, ZRect(10, 10, 89, 29)) << c.op;  // the centre, skipped
  }
  EXPECT_EQ(h, 2);
  EXPECT_EQ(tiles, 2);
  // 8 lacks the skip bit and is above 3, so it throws, whereas 5 below contains the bit and
  // returns quietly.
  EXPECT_THROW(log.DrawLayoutArea(ZRect(0, 0, 9, 9), &skin, ZRect(0, 0, 9, 9), 8, 255, 1), ZException);
  log.calls.clear();
  log.DrawLayoutArea(ZRect(0, 0, 9, 9), &skin, ZRect(0, 0, 9, 9), 5, 255, 1);
  EXPECT_TRUE(log.calls.empty());
  ZBitmap empty;
  // The bitmap check comes before the scale is used, so the result is 1.0 and not the 0.5 passed
  // in.
  EXPECT_DOUBLE_EQ(log.DrawBitmapLayout(ZRect(0, 0, 9, 9), &empty, ZRect(0, 0, 9, 9), 2, 2, 0, 0, 0, 255, 1, 0.5), 1.0);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(ZDrawerLayoutsTest, SymmetricGradientsSplitAtTheMiddle) {
  ZCallLog log(&target);
  log.FillRectangleGradientSymmetric(0, 0, 19, 9, ZColor(0, 0, 0), ZColor(255, 255, 255), 2, 1);
  ASSERT_EQ(log.calls.size(), 2u);
  // Rows 0 to 9 split at (0 + 9) / 2 = 4, giving two halves of five rows.
  EXPECT_EQ(log.calls[0].dst, ZRect(0, 0, 19, 4));
  EXPECT_EQ(log.calls[1].dst, ZRect(0, 5, 19, 9));
  log.calls.clear();
  log.FillGradientByType(0, 0, 19, 9, ZColor(1, 1, 1), ZColor(2, 2, 2), 6, 1);
  ASSERT_EQ(log.calls.size(), 2u);
  // Type 6 is 4 + 2: direction 1 and symmetric, split at column (0 + 19) / 2 = 9.
  EXPECT_EQ(log.calls[0].op, "Gradient1");
  EXPECT_EQ(log.calls[0].dst, ZRect(0, 0, 9, 9));
  log.calls.clear();
  log.FillGradientByType(0, 0, 19, 9, ZColor(1, 1, 1), ZColor(2, 2, 2), 8, 1);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(ZDrawerLayoutsTest, StyledRectanglesByKind) {
  ZCallLog log(&target);
  ZStyledRect r;
  r.Rect = ZRect(10, 10, 49, 29);
  r.FillColor = r.FillColor2 = ZColor(0, 0, 255);
  r.BorderColor = ZColor(255, 0, 0);
  r.LineWidth = 3;
  log.PaintStyledRectangle(r);
  // One fill and four bars, in the order fill, left, right, top, bottom.
  ASSERT_EQ(log.calls.size(), 5u);
  // The fill is pulled in by the line width of 3: 10 + 3 = 13, 49 - 3 = 46 and 29 - 3 = 26.
  EXPECT_EQ(log.calls[0].dst, ZRect(13, 13, 46, 26));
  EXPECT_EQ(log.calls[1].dst, ZRect(10, 10, 12, 29));
  EXPECT_EQ(log.calls[2].dst, ZRect(47, 10, 49, 29));
  EXPECT_EQ(log.calls[3].dst, ZRect(13, 10, 46, 12));
  EXPECT_EQ(log.calls[4].dst, ZRect(13, 27, 46, 29));
  log.calls.clear();
  r.LineWidth = 1;
  log.PaintStyledRectangle(r);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].op, "Rectangle");
  // A second fill colour makes a gradient; an unknown type none.
  log.calls.clear();
  r.FillColor2 = ZColor(0, 0, 0);
  r.GradientType = 8;
  // With no border alpha the gradient would be the one thing drawn, so an empty log shows that
  // type 8 was refused.
  r.BorderColor.alpha = 0;
  log.PaintStyledRectangle(r);
  EXPECT_TRUE(log.calls.empty());
  // Rounded corners paint pixels in the corner's circle only.
  target.Fill(ZColor(0, 0, 0));
  r.Kind = 1;
  r.CornerSize = 6;
  r.FillColor2 = r.FillColor;
  log.PaintStyledRectangle(r);
  EXPECT_EQ(*target.PixelAt(10, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(*target.PixelAt(30, 20), 0xFF0000FFu);
  // Single sides.
  log.calls.clear();
  // Starting from a default style drops the earlier fill, leaving the single bar as the expected
  // call.
  r = ZStyledRect();
  r.Rect = ZRect(0, 0, 9, 9);
  r.BorderColor = ZColor(1, 2, 3);
  r.LineWidth = 2;
  r.Kind = 7;
  log.PaintStyledRectangle(r);
  ASSERT_EQ(log.calls.size(), 1u);
  // Kind 7 is the bottom bar: rows 9 - 2 + 1 = 8 to 9, with columns shortened by the line width to
  // 2 to 7.
  EXPECT_EQ(log.calls[0].dst, ZRect(2, 8, 7, 9));
}

TEST_F(ZDrawerLayoutsTest, ThinCutCornersCloseTheOctagonOutline) {
  ZDrawerToZBitmap drawer(&target);
  ZStyledRect r;
  r.Rect = ZRect(10, 10, 40, 30);
  r.Kind = 9;
  r.LineWidth = 1;
  r.CornerSize = 5;
  r.BorderColor = ZColor(255, 255, 255);
  // A clear fill leaves the outline as the sole drawing, so lit pixels belong to it.
  r.FillColor = r.FillColor2 = ZColor(0, 0, 0, 0);
  drawer.PaintStyledRectangle(r);
  auto lit = [&](int32_t x, int32_t y) { return *target.PixelAt(x, y) == 0xFFFFFFFFu; };
  EXPECT_FALSE(lit(10, 10));                  // the cut corner stays open
  EXPECT_TRUE(lit(12, 13));                   // the closing diagonal (15, 10) - (10, 15)
  EXPECT_TRUE(lit(10, 15) && lit(10, 25));    // left side
  EXPECT_TRUE(lit(15, 10) && lit(35, 10));    // top side
  // The diagonal from (35, 30) to (40, 25) holds points with x + y = 65, such as 38 + 27.
  EXPECT_TRUE(lit(38, 27) && lit(15, 30));    // bottom-right diagonal, bottom side
  EXPECT_TRUE(lit(40, 15));                   // right side
  EXPECT_FALSE(lit(25, 20));
}

}  // namespace
