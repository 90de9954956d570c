#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(ZDrawerToZBitmap, FillRectangleCopyAndAlphaBlendFastPath) {
  ZBitmap b(4, 4);
  b.Fill(ZColor::FromValue(0x00000000u));
  ZDrawerToZBitmap d(&b);
  d.FillRectangle(2, 2, 0, 0, ZColor::FromValue(0x00112233u), 12);
  EXPECT_EQ(b.Pixels[0], 0x00112233u);
  EXPECT_EQ(b.Pixels[3], 0x00000000u);
  d.FillRectangle(3, 3, 3, 3, ZColor::FromValue(0xFF102030u), 1);
  EXPECT_EQ(b.Pixels[15], 0xFF102030u);
  d.FillRectangle(3, 0, 3, 0, ZColor::FromValue(0xFE102030u), 1);
  EXPECT_EQ(b.Pixels[3] >> 24, 0u);
}

} // namespace
