// Discs written into alpha masks: the coverage pattern, radius 0, clipping and rings.
#include "library/gui/graphics/ZAlphaMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Cleared(ZAlphaMask& m, int32_t w, int32_t h) {
  m.SetSize(ZPoint(w, h));
  m.Fill(0);
}

std::vector<int> Bytes(const ZAlphaMask& m) {
  std::vector<int> out;
  for (int32_t y = 0; y < m.Height; ++y)
    for (int32_t x = 0; x < m.Width; ++x) out.push_back(*m.MaskAt(x, y));
  return out;
}

TEST(ZAlphaMaskFillCircle, RadiusOneIsACrossWithSoftCorners) {
  ZAlphaMask m;
  Cleared(m, 5, 5);
  m.FillCircle(2, 2, 1, 255);
  EXPECT_EQ(Bytes(m), (std::vector<int>{0, 0,   0,   0,   0, 0, 149, 255, 149, 0, 0, 255, 255,
                                        255, 0, 0, 149, 255, 149, 0, 0, 0,   0,   0,   0}));
  // The value scales the coverage: (level x (v + 1)) >> 8.
  ZAlphaMask half;
  Cleared(half, 5, 5);
  half.FillCircle(2, 2, 1, 127);
  EXPECT_EQ(*half.MaskAt(2, 2), 127);
  EXPECT_EQ(*half.MaskAt(1, 1), (149 * 128) >> 8);
}

TEST(ZAlphaMaskFillCircle, RadiusZeroOrLessWritesNothing) {
  for (int32_t r : {0, -3}) {
    ZAlphaMask m;
  Cleared(m, 5, 5);
    m.FillCircle(2, 2, r, 255);
    EXPECT_EQ(Bytes(m), std::vector<int>(25, 0)) << r;
  }
}

TEST(ZAlphaMaskFillCircle, WritesOnlyInsideTheClip) {
  // Centre outside the clip, disc overlapping it: the overlap equals the same pixels of
  // an unclipped disc.
  ZAlphaMask whole;
  Cleared(whole, 20, 20);
  whole.FillCircle(3, 10, 6, 255);
  ZAlphaMask clipped;
  Cleared(clipped, 20, 20);
  clipped.ClipRect = ZRect(5, 0, 19, 19);
  clipped.FillCircle(3, 10, 6, 255);
  int written = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const int expected = x >= 5 ? *whole.MaskAt(x, y) : 0;
      EXPECT_EQ(*clipped.MaskAt(x, y), expected) << x << "," << y;
      written += *clipped.MaskAt(x, y) != 0;
    }
  EXPECT_GT(written, 0);
  ZAlphaMask outside;
  Cleared(outside, 20, 20);
  outside.ClipRect = ZRect(12, 0, 19, 19);
  outside.FillCircle(3, 10, 6, 255);
  EXPECT_EQ(Bytes(outside), std::vector<int>(400, 0));
}

TEST(ZAlphaMaskFillCircle, ASmallerDiscOfZeroLeavesARing) {
  ZAlphaMask m;
  Cleared(m, 21, 21);
  m.FillCircle(10, 10, 10, 255);
  m.FillCircle(10, 10, 8, 0);
  EXPECT_EQ(*m.MaskAt(10, 10), 0);
  EXPECT_EQ(*m.MaskAt(19, 10), 255);
  EXPECT_EQ(*m.MaskAt(10, 1), 255);
  EXPECT_EQ(*m.MaskAt(15, 10), 0);
}

} // namespace

TEST(ZAlphaMaskRoundRectangle, CornersOfRadiusThreeHaveTheAntiAliasedCoverage) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(10, 10));
  mask.Fill(0);
  mask.FillRoundRectangle(0, 0, 9, 9, 3, 255);
  // Coverage ((v + 1) x rint(255 c)) >> 8 with c = 3 - distance + 1 from the corner centres.
  const uint8_t expected[10][10] = {
      {0, 101, 214, 255, 255, 255, 255, 214, 101, 0},       {101, 255, 255, 255, 255, 255, 255, 255, 255, 101},
      {214, 255, 255, 255, 255, 255, 255, 255, 255, 214},   {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
      {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},   {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
      {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},   {214, 255, 255, 255, 255, 255, 255, 255, 255, 214},
      {101, 255, 255, 255, 255, 255, 255, 255, 255, 101},   {0, 101, 214, 255, 255, 255, 255, 214, 101, 0},
  };
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(*mask.MaskAt(x, y), expected[y][x]) << x << ", " << y;
}

TEST(ZAlphaMaskRoundRectangle, TheRadiusIsLimitedByTheRectangleAndTheClipIsKept) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(8, 8));
  mask.Fill(7);
  mask.ClipRect = ZRect(0, 0, 7, 3);
  // Radius 0 (a 1 x n rectangle allows no corner): the whole rectangle, even its last pixel.
  mask.FillRoundRectangle(1, 1, 1, 6, 5, 128);
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(*mask.MaskAt(1, y), y >= 1 && y <= 3 ? 128 : 7) << y;
  // A value below 255 scales the coverage; nothing lands outside the rectangle.
  mask.ClipRect = ZRect(0, 0, 7, 7);
  mask.Fill(0);
  mask.FillRoundRectangle(2, 2, 7, 7, 100, 100);
  EXPECT_EQ(*mask.MaskAt(4, 4), 100);
  EXPECT_EQ(*mask.MaskAt(1, 4), 0);
  EXPECT_LT(*mask.MaskAt(2, 2), 100);
}
