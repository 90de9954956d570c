// The float line-to kernel: the pen moves only with a segment, and a segment needs 1e-10
// on one axis.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(ZBitmapLineToF, DrawsFromOneTenBillionthOnOneAxisAndKeepsThePenBelowIt) {
  ZBitmap b(16, 16);
  b.Fill(ZColor(0, 0, 0));
  const ZBlendOpAlphaBlend op(ZColor(255, 255, 255));
  b.LinePosF = ZPointF{0.0, 0.0};
  b.DrawLineToF(ZPointF{9.9e-11, -9.9e-11}, op);
  EXPECT_EQ(b.LinePosF.x, 0.0);
  b.DrawLineToF(ZPointF{0.0, 1e-10}, op);  // exactly the limit on one axis
  EXPECT_EQ(b.LinePosF.y, 1e-10);

  // Creeping away below the limit draws nothing until the distance from the pen (still
  // the last point drawn to) reaches it; then one segment joins them.
  b.Fill(ZColor(0, 0, 0));
  b.LinePosF = ZPointF{4.0, 4.0};
  b.DrawLineToF(ZPointF{4.0 + 4e-11, 4.0}, op);
  b.DrawLineToF(ZPointF{4.0 + 8e-11, 4.0}, op);
  EXPECT_EQ(b.LinePosF.x, 4.0);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(*b.PixelAt(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  b.DrawLineToF(ZPointF{4.0 + 1.2e-10, 4.0}, op);
  EXPECT_EQ(b.LinePosF.x, 4.0 + 1.2e-10);
  b.DrawLineToF(ZPointF{10.0, 4.0}, op);
  EXPECT_NE(*b.PixelAt(7, 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(*b.PixelAt(7, 6) & 0xFFFFFF, 0u);
}

} // namespace
