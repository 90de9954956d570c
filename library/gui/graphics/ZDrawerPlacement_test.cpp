/*
 * Tests where the placements put an image and what they do with the space left over. A logging
 * drawer records each stretch and fill before drawing it, so rectangles, opacity and blend value
 * can be compared as well as pixels. The picture is 100 by 50, so a target width of 200 doubles it
 * to 100 rows, the figure behind most expectations here.
 */
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZDrawer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the stretches and fills the placements ask for, and draws them.
class ZPlacementLog : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::StretchBlt;
  struct Call {
    bool fill;
    ZRect dst, src;
    ZColor color;
    uint8_t opacity;
    int32_t blend;
  };
  void StretchBlt(int32_t l, int32_t t, int32_t r, int32_t b, ZBitmap* s, int32_t sl, int32_t st, int32_t sr,
                  int32_t sb, uint8_t o, int32_t op) override {
    calls.push_back({false, ZRect(l, t, r, b), ZRect(sl, st, sr, sb), ZColor(), o, op});
    ZDrawerToZBitmap::StretchBlt(l, t, r, b, s, sl, st, sr, sb, o, op);
  }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor c, int32_t op) override {
    // A fill has no opacity argument, so 0 is logged and the effect of opacity must be read from
    // the colour's alpha.
    calls.push_back({true, ZRect(l, t, r, b), ZRect(), c, 0, op});
    ZDrawerToZBitmap::FillRectangle(l, t, r, b, c, op);
  }
  std::vector<Call> calls;
};

class ZDrawerPlacementTest : public ::testing::Test {
protected:
  void SetUp() override {
    picture.SetSize(100, 50);
    picture.Fill(ZColor(200, 10, 10));
    target.SetSize(220, 320);
    target.Fill(ZColor(0, 0, 0, 0));
  }
  ZBitmap picture, target;
};

TEST_F(ZDrawerPlacementTest, FitWidthCoversTheScaledHeightAndFillsTheRest) {
  ZPlacementLog log(&target);
  // The scaled picture takes rows 0 to 99 and the fill starts at 100, up to the returned last row
  // 299.
  EXPECT_EQ(log.DrawImageFitWidth(0, 0, 199, 299, picture, 0, ZColor(0, 0, 255, 255), 255, 12), 299);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].dst, ZRect(0, 0, 199, 99));
  EXPECT_EQ(log.calls[0].src, ZRect(0, 0, 99, 49));
  EXPECT_TRUE(log.calls[1].fill);
  EXPECT_EQ(log.calls[1].dst, ZRect(0, 100, 199, 299));
  EXPECT_EQ(log.calls[1].color.alpha, 255);  // (255 + 1) * 255 >> 8
  EXPECT_GT((*target.PixelAt(50, 99) >> 16) & 0xFF, 0xC0u);  // the picture's red, filtered at its edge
  EXPECT_LT(*target.PixelAt(50, 99) & 0xFF, 0x20u);
  EXPECT_EQ(*target.PixelAt(50, 100) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(*target.PixelAt(50, 299) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(*target.PixelAt(50, 300), 0u);
}

TEST_F(ZDrawerPlacementTest, TailRowsAreStretchedDownToTheBottom) {
  ZPlacementLog log(&target);
  EXPECT_EQ(log.DrawImageFitWidth(0, 0, 199, 299, picture, 10, ZColor(0, 0, 255, 255), 200, 1), 299);
  ASSERT_EQ(log.calls.size(), 2u);
  // 10 rows of 50 scaled to 100 rows: the image part ends 20 rows earlier.
  EXPECT_EQ(log.calls[0].dst, ZRect(0, 0, 199, 79));
  EXPECT_EQ(log.calls[0].src, ZRect(0, 0, 99, 39));
  EXPECT_FALSE(log.calls[1].fill);
  EXPECT_EQ(log.calls[1].dst, ZRect(0, 80, 199, 299));
  EXPECT_EQ(log.calls[1].src, ZRect(0, 40, 99, 49));
  for (const auto& c : log.calls) {
    EXPECT_EQ(c.opacity, 200);
    EXPECT_EQ(c.blend, 1);
  }
}

TEST_F(ZDrawerPlacementTest, FillAlphaFollowsTheOpacityAndZeroAlphaLeavesTheRest) {
  ZPlacementLog log(&target);
  // The alpha becomes ((127 + 1) * 128) >> 8 = 64.
  log.DrawImageFitWidth(0, 0, 199, 299, picture, 0, ZColor(0, 0, 255, 127), 128, 1);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].color.alpha, (128 * 128) >> 8);
  ZPlacementLog clear(&target);
  target.Fill(ZColor(0, 0, 0, 0));
  // With fill alpha 0 nothing is painted below the picture, yet the result is still the
  // rectangle's bottom row.
  EXPECT_EQ(clear.DrawImageFitWidth(0, 0, 199, 299, picture, 0, ZColor(0, 0, 255, 0), 255, 12), 299);
  EXPECT_EQ(clear.calls.size(), 1u);
  EXPECT_EQ(*target.PixelAt(50, 150), 0u);
  // An image taller than the rectangle ends the work after the stretch.
  ZPlacementLog tall(&target);
  // The picture would end at row 99, past the bottom of 50, so 50 is returned and no fill follows.
  EXPECT_EQ(tall.DrawImageFitWidth(0, 0, 199, 50, picture, 0, ZColor(0, 0, 255, 255), 255, 12), 50);
  EXPECT_EQ(tall.calls.size(), 1u);
}

TEST_F(ZDrawerPlacementTest, CentredStretchTruncatesHalfSizesTowardZero) {
  ZPlacementLog log(&target);
  log.StretchBltCentered(50, 40, 21, 11, picture, 255, 12);
  // 7 / 2 is 3 and 5 / 2 is 2, so the stretch starts at -3 - 3 = -6 and -3 - 2 = -5, and ends at
  // -6 + 7 - 1 = 0 and -5 + 5 - 1 = -1.
  log.StretchBltCentered(-3, -3, 7, 5, picture, 90, 1);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].dst, ZRect(40, 35, 60, 45));
  EXPECT_EQ(log.calls[0].src, ZRect(0, 0, 99, 49));
  EXPECT_EQ(log.calls[1].dst, ZRect(-6, -5, 0, -1));
  EXPECT_EQ(log.calls[1].opacity, 90);
}

} // namespace
