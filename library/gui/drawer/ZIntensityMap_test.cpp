/*
 * Draws anti-aliased lines into a 40 x 30 byte map and checks single bytes, saturation and the
 * clip rectangle. The fixture gives each test a map of zeros, whose clip a test may narrow before
 * drawing. Pixel (x, y) sits at index y x 40 + x.
 */
#include "library/gui/drawer/ZIntensityMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ZIntensityMapTest : public ::testing::Test {
protected:
  // map takes its pointer from bytes, so bytes must be declared first: members are initialised in
  // declaration order.
  ZIntensityMapTest() : bytes(40 * 30, 0), map{40, ZRect(0, 0, 39, 29), bytes.data()} {}
  int32_t Sum() const {
    int32_t s = 0;
    for (uint8_t b : bytes) s += b;
    return s;
  }
  std::vector<uint8_t> bytes;
  ZIntensityMap map;
};

TEST_F(ZIntensityMapTest, AHorizontalLineOnPixelCentresLightsOneRow) {
  map.AddLine(2.0, 5.0, 10.0, 5.0, 255);
  for (int32_t x = 2; x <= 10; ++x) {
    // Weight 256 x 255 >> 8 = 255: (255 + 1) x 255 >> 8.
    EXPECT_EQ(bytes[5 * 40 + x], 255) << x;
    EXPECT_EQ(bytes[6 * 40 + x], 0) << x;
  }
  EXPECT_EQ(bytes[5 * 40 + 1], 0);
  EXPECT_EQ(bytes[5 * 40 + 11], 0);
}

TEST_F(ZIntensityMapTest, CrossingLinesSaturateAndOutsideLinesChangeNothing) {
  map.AddLine(0.0, 0.0, 39.0, 29.0, 200);
  map.AddLine(0.0, 29.0, 39.0, 0.0, 200);
  map.AddLine(0.0, 14.5, 39.0, 14.5, 200);
  for (uint8_t b : bytes) EXPECT_LE(b, 255);
  int32_t saturated = 0;
  for (uint8_t b : bytes) saturated += b == 255;
  EXPECT_GT(saturated, 0);
  std::vector<uint8_t> before = bytes;
  map.AddLine(-10.0, -5.0, -1.0, -20.0, 255);
  map.AddLine(50.0, 3.0, 60.0, 3.0, 255);
  // 1e300 is finite and passes the walk's isfinite test, so the later range checks have to drop
  // it.
  map.AddLine(0.0, 1e300, 10.0, 1e300, 255);
  map.AddLine(0.0, 0.0, std::nan(""), 5.0, 255);
  EXPECT_EQ(bytes, before);
}

TEST_F(ZIntensityMapTest, SteepAndReversedLinesAndThePointStayInTheClip) {
  map.Clip = ZRect(5, 5, 20, 20);
  map.AddLine(12.0, 0.0, 12.0, 29.0, 255);   // vertical
  map.AddLine(30.0, 25.0, 0.0, 2.0, 128);    // reversed, crossing the clip
  // One splat: fractions .25 and .75 become 63 and 191, giving pixel (7, 7) the weight (193 x 64)
  // >> 8 = 48.
  map.AddLine(7.25, 7.75, 7.25, 7.75, 255);  // zero length
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      if (x < 5 || x > 20 || y < 5 || y > 20) {
        EXPECT_EQ(bytes[y * 40 + x], 0) << x << "," << y;
      }
  for (int32_t y = 5; y <= 20; ++y) EXPECT_EQ(bytes[y * 40 + 12], 255) << y;
  EXPECT_GT(bytes[7 * 40 + 7], 0);
  EXPECT_GT(Sum(), 16 * 255);
}

} // namespace
