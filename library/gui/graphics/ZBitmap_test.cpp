#include "library/gui/graphics/ZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZSystemBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZBitmap, SetSizeFillsWhiteKeepsSameSizeAndEmptiesOnZero) {
  ZBitmap b;
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, -1, -1));
  EXPECT_EQ(b.Flags, ZImage::kScaleWithStyle);
  b.SetSize(ZPoint(3, 2));
  ASSERT_NE(b.Pixels, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Pixels[i], 0xFFFFFFFFu);
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, 2, 1));
  EXPECT_TRUE(b.IsChanged());

  b.Pixels[4] = 0x12345678u;
  uint32_t* before = b.Pixels;
  b.ClearChanged();
  b.SetSize(ZPoint(3, 2));
  EXPECT_EQ(b.Pixels, before);
  EXPECT_EQ(b.Pixels[4], 0x12345678u);
  EXPECT_TRUE(b.IsChanged());

  b.ClearChanged();
  b.SetSize(ZPoint(0, 5));
  EXPECT_EQ(b.Pixels, nullptr);
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.Height, 0);
  EXPECT_EQ(b.ClipRect, ZRect(0, 0, -1, -1));
  EXPECT_FALSE(b.IsChanged());
}

TEST(ZBitmap, SetSizeRefusesHugeSizesAndKeepsTheBitmap) {
  ZBitmap b(4, 4);
  b.Pixels[0] = 0x01020304u;
  for (ZPoint size : {ZPoint(8193, 8192), ZPoint(INT32_MAX, INT32_MAX), ZPoint(65536, 65536)}) {
    EXPECT_THROW(b.SetSize(size), ZException);
    EXPECT_EQ(b.Width, 4);
    EXPECT_EQ(b.Pixels[0], 0x01020304u);
  }
  // Exactly the bound is allowed.
  ZBitmap big;
  EXPECT_NO_THROW(big.SetSize(ZPoint(8192, 8192)));
}

} // namespace
