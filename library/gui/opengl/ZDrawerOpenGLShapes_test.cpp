/*
 * Draws filled round rectangles and circles through ZDrawerOpenGL into a small test window, then
 * reads the frame back as a bitmap and checks chosen pixels. The count of texture uploads, taken
 * before the frame and compared after it, tells whether shapes came from cached masks or from
 * geometry. The shot has to follow the frame, since it is what the pixel checks read.
 */
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZDrawerOpenGLShapesTest : public ZGUITest {
protected:
  ZOpenGLStateGuard guard;
};

// Drops the top byte so that comparisons see colour alone. The caller keeps x and y inside the
// bitmap.
uint32_t PixelAt(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels[x + y * b.Width] & 0x00FFFFFFu; }

TEST_F(ZDrawerOpenGLShapesTest, SmallRadiiDrawFromMasksMadeOncePerRadius) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(200, 200);
  ASSERT_TRUE(window.Ok());
  ZDrawerOpenGL& d = window.Drawer();
  const int64_t uploads = ZOpenGLState::Get().textureUploads.load();
  window.Frame([](ZDrawer& g) {
    // 10 x 30 with radius 20: the corners are limited to (10 - 1) / 2 = 4.
    g.FillRoundRectangle(0, 0, 9, 29, 20, ZColor(255, 255, 255), 1);
    g.FillRoundRectangle(20, 0, 29, 29, 4, ZColor(255, 255, 255), 1);
    g.FillRoundRectangle(40, 40, 199, 199, 64, ZColor(255, 255, 255), 1);
    g.FillCircle(100, 20, 12, ZColor(255, 255, 255), 1);
  });
  EXPECT_EQ(d.RoundCornerMask(4).Width, 8);
  EXPECT_EQ(d.RoundCornerMask(64).Height, 128);
  // Radius 20 was asked for but limited to 4, so no mask is kept under 20.
  EXPECT_EQ(d.RoundCornerMask(20).Width, 0);
  // A disc has a centre pixel, 2 * 12 + 1 = 25, while corners of radius 4 need only 2 * 4 = 8.
  EXPECT_EQ(d.DiscMask(12).Width, 25);
  // Three masks, each uploaded once although radius 4 was drawn twice.
  EXPECT_EQ(ZOpenGLState::Get().textureUploads.load(), uploads + 3);
  ZBitmap shot = window.Shot();
  EXPECT_EQ(PixelAt(shot, 0, 0), 0u);
  EXPECT_EQ(PixelAt(shot, 4, 15), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 0, 15), 0xFFFFFFu);
  // The same shape at the same size gives the same pixels.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(PixelAt(shot, x, y), PixelAt(shot, x + 20, y)) << x << ", " << y;
}

TEST_F(ZDrawerOpenGLShapesTest, LargeRadiiAreTessellatedWithoutMasks) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(200, 200);
  ASSERT_TRUE(window.Ok());
  const int64_t uploads = ZOpenGLState::Get().textureUploads.load();
  window.Frame([](ZDrawer& g) {
    // One above the radius of 64 that still gets a mask in the test before.
    g.FillRoundRectangle(0, 0, 199, 199, 65, ZColor(255, 255, 255), 1);
    g.FillCircle(100, 100, 65, ZColor(255, 0, 0), 1);
  });
  EXPECT_EQ(ZOpenGLState::Get().textureUploads.load(), uploads);
  ZBitmap shot = window.Shot();
  EXPECT_EQ(PixelAt(shot, 0, 0), 0u);
  EXPECT_EQ(PixelAt(shot, 0, 100), 0xFFFFFFu);
  // The disc's top edge lies near 100 - 65 = 35, so row 36 is red and row 33 still shows the white
  // beneath.
  EXPECT_EQ(PixelAt(shot, 100, 36), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 100, 33), 0xFFFFFFu);
}

TEST_F(ZDrawerOpenGLShapesTest, RadiusZeroSetsTheCentrePixelOnly) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(20, 20);
  ASSERT_TRUE(window.Ok());
  window.Frame([](ZDrawer& g) {
    g.FillCircle(5, 5, 0, ZColor(255, 255, 255), 1);
    g.Circle(12, 12, 0, ZColor(255, 255, 255), 1);
  });
  ZBitmap shot = window.Shot();
  int32_t lit = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) lit += PixelAt(shot, x, y) != 0;
  EXPECT_EQ(lit, 2);
  EXPECT_NE(PixelAt(shot, 5, 5), 0u);
  EXPECT_NE(PixelAt(shot, 12, 12), 0u);
}

} // namespace
