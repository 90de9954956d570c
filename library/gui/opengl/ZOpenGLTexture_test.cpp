/*
 * Tests how image records and their GL textures are made, reused and given up, by reading texels
 * back and by watching counters and lists in the process-wide ZOpenGLState. The GL tests open a
 * small window and call Get inside InFrame, or blit inside Frame, so that a context is current.
 * Source pixels encode their own position, so one compared texel also proves the offset it was
 * copied from. Several tests steer the upload path by writing to the shared state first, so the
 * order of those writes and the Get calls matters. The last test needs no window and checks only
 * the list of live records.
 */
#include "library/gui/opengl/ZOpenGLTexture.h"

#include "library/core/sync/ZScopedLock.h"

#include "library/gui/opengl/testing/ZOpenGLTestWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

class ZOpenGLTextureTest : public ZGUITest {
protected:
  // One per test: the bodies change nonPowerOfTwo and failNonPowerOfTwoUploads in the shared state
  // and do not put them back themselves.
  ZOpenGLStateGuard guard;
};

// Every pixel tells where it is: red the column, green the row.
ZBitmap Coordinates(int32_t width, int32_t height) {
  ZBitmap b(width, height);
  // Pixel (4, 2) becomes 0xFF040207. Columns and rows must stay below 256: a larger row would
  // spill into red, a larger column into alpha.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) *b.PixelAt(x, y) = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 7u;
  return b;
}

// Reads back level 0 with its padding, so pixel (x, y) is at y * textureWidth + x, not y *
// imageWidth + x. glGetTexImage writes the whole level unchecked, so the vector must be sized from
// the texture. BGRA bytes in a little-endian word match the 0xAARRGGBB layout of the bitmap's
// pixels. Needs a current context and leaves no texture bound.
std::vector<uint32_t> TexturePixels(const ZOpenGLTexture& t) {
  std::vector<uint32_t> pixels(size_t(t.textureWidth) * size_t(t.textureHeight));
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

TEST_F(ZOpenGLTextureTest, WithoutAnyTextureSizeABitmapIsPaddedWithItsLastColumnAndRow) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLState::Get().nonPowerOfTwo = false;
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZBitmap bitmap = Coordinates(100, 30);
  window.InFrame([&] {
    ZOpenGLTexture* t = ZOpenGLTexture::Get(&bitmap, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->textureWidth, 128);
    EXPECT_EQ(t->textureHeight, 32);
    // The scales are the image's share of the texture: 100 / 128 and 30 / 32.
    EXPECT_DOUBLE_EQ(t->scaleX, 0.78125);
    EXPECT_DOUBLE_EQ(t->scaleY, 0.9375);
    const std::vector<uint32_t> texels = TexturePixels(*t);
    int32_t wrong = 0;
    // Clamping gives the expected padding: texel (127, 31) must equal pixel (99, 29). Mismatches
    // are counted so that a bad upload gives one failure instead of up to 4096.
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 128; ++x)
        wrong += texels[size_t(y * 128 + x)] != *bitmap.PixelAt(std::min(x, 99), std::min(y, 29));
    EXPECT_EQ(wrong, 0);
  });
}

TEST_F(ZOpenGLTextureTest, AFailingUploadOfAnyTextureSizeRetriesAsAPowerOfTwoAndLaterOnesSkipTheAttempt) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  ZBitmap first = Coordinates(100, 30), second = Coordinates(50, 20);
  window.InFrame([&] {
    state.nonPowerOfTwo = true;
    // Makes one any-size upload fail. The same Get must still return a texture, now 128 x 32, and
    // clear nonPowerOfTwo for later uploads.
    state.failNonPowerOfTwoUploads = 1;
    ZOpenGLTexture* t = ZOpenGLTexture::Get(&first, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->textureWidth, 128);
    EXPECT_EQ(t->textureHeight, 32);
    EXPECT_FALSE(state.nonPowerOfTwo);
    EXPECT_EQ(state.failNonPowerOfTwoUploads, 0);
    // A second failure would be consumed if the attempt were made.
    state.failNonPowerOfTwoUploads = 1;
    ZOpenGLTexture* u = ZOpenGLTexture::Get(&second, false);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->textureWidth, 64);
    // Still 1, so no any-size upload was tried for the second bitmap; its width went straight from
    // 50 to 64.
    EXPECT_EQ(state.failNonPowerOfTwoUploads, 1);
    EXPECT_EQ(TexturePixels(*u)[size_t(19 * 64 + 49)], *second.PixelAt(49, 19));
  });
}

TEST_F(ZOpenGLTextureTest, AlphaMasksBecomePowerOfTwoTexturesOfAtLeastFour) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  struct Case {
    int32_t width, height, textureWidth, textureHeight;
  };
  // Sides 1 and 3 are raised to the minimum of 4; 5 x 17 rounds up to 8 x 32, which gives a scaleX
  // of 5 / 8 = 0.625.
  for (const Case& c : {Case{3, 3, 4, 4}, Case{1, 1, 4, 4}, Case{5, 17, 8, 32}}) {
    ZAlphaMask mask;
    mask.SetSize(ZPoint(c.width, c.height));
    mask.Fill(200);
    window.InFrame([&] {
      ZOpenGLTexture* t = ZOpenGLTexture::Get(&mask);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->textureWidth, c.textureWidth);
      EXPECT_EQ(t->textureHeight, c.textureHeight);
      EXPECT_DOUBLE_EQ(t->scaleX, double(c.width) / c.textureWidth);
    });
  }
}

TEST_F(ZOpenGLTextureTest, AChangedImageUploadsAgainAndLosesItsSubTextures) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  ZBitmap bitmap = Coordinates(40, 20);
  window.InFrame([&] {
    // The counter belongs to the whole process, so only differences from this value mean anything.
    const int64_t before = state.textureUploads.load();
    ZOpenGLTexture* whole = ZOpenGLTexture::Get(&bitmap, false);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ZOpenGLTexture::Get(&bitmap, false), whole);
    EXPECT_EQ(state.textureUploads.load(), before + 1);
    // A repeated part gets a texture of its own, kept under the whole-image record.
    ZRect part(4, 2, 11, 9);
    ZOpenGLTexture* sub = ZOpenGLTexture::Get(&bitmap, part, true);
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub, whole);
    // Rectangle bounds are inclusive: 11 - 4 + 1 = 8.
    EXPECT_EQ(sub->imageWidth, 8);
    EXPECT_EQ(whole->subTextures.size(), 1u);
    EXPECT_EQ(ZOpenGLTexture::Get(&bitmap, part, true), sub);
    EXPECT_EQ(state.textureUploads.load(), before + 2);
    EXPECT_EQ(TexturePixels(*sub)[0], *bitmap.PixelAt(4, 2));
    // The change must keep the record but renew its contents. It also empties subTextures, so sub
    // is not used from here on.
    bitmap.Fill(ZColor(1, 2, 3));
    EXPECT_EQ(ZOpenGLTexture::Get(&bitmap, false), whole);
    EXPECT_EQ(state.textureUploads.load(), before + 3);
    EXPECT_TRUE(whole->subTextures.empty());
    EXPECT_EQ(TexturePixels(*whole)[0], 0xFF010203u);
  });
}

TEST_F(ZOpenGLTextureTest, APartOfABitmapLargerThanTheLargestTextureIsItsOwnTexture) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  const int32_t largest = state.maxTextureSize;
  ZBitmap bitmap = Coordinates(60, 20);
  window.InFrame([&] {
    state.maxTextureSize = 32;
    ZRect part(40, 5, 49, 14);
    ZOpenGLTexture* sub = ZOpenGLTexture::Get(&bitmap, part, false);
    // Restored before the ASSERT, which returns from the lambda on failure and would otherwise
    // leave the limit at 32.
    state.maxTextureSize = largest;
    ASSERT_NE(sub, nullptr);
    // The caller's rectangle now addresses the sub-texture.
    EXPECT_EQ(part, ZRect(0, 0, 9, 9));
    EXPECT_EQ(sub->textureWidth, 10);
    EXPECT_EQ(TexturePixels(*sub)[0], *bitmap.PixelAt(40, 5));
  });
}

TEST_F(ZOpenGLTextureTest, AnImageDestroyedOnAnotherThreadOnlyQueuesItsNameUntilTheNextFrame) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  auto bitmap = std::make_unique<ZBitmap>(Coordinates(8, 8));
  uint32_t name = 0;
  window.InFrame([&] {
    ZOpenGLTexture* t = ZOpenGLTexture::Get(bitmap.get(), false);
    ASSERT_NE(t, nullptr);
    // Copied out because the record goes away with its bitmap.
    name = t->name;
    EXPECT_TRUE(glIsTexture(name));
  });
  std::thread worker([&] { bitmap.reset(); });
  worker.join();
  {
    // The block releases the lock before the next frame, which works on this same queue.
    ZScopedLock hold(state.textureLock);
    EXPECT_NE(std::find(state.nameQueue.begin(), state.nameQueue.end(), name), state.nameQueue.end());
  }
  window.InFrame([&] { EXPECT_FALSE(glIsTexture(name)); });
  ZScopedLock hold(state.textureLock);
  EXPECT_TRUE(state.nameQueue.empty());
}

TEST_F(ZOpenGLTextureTest, RepeatedBlitsOfAnUnchangedBitmapUploadItOnce) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(64, 64);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  ZBitmap bitmap = Coordinates(16, 16);
  const int64_t before = state.textureUploads.load();
  for (int frame = 0; frame < 3; ++frame)
    window.Frame([&](ZDrawer& d) {
      // Source and destination are both 16 x 16, and the last blit ends at 36 + 15 = 51, inside
      // the window. Thirty blits over three frames must cost one upload.
      for (int i = 0; i < 10; ++i) d.BitBlt(i * 4, i * 4, i * 4 + 15, i * 4 + 15, &bitmap, 0, 0, 255, 1);
    });
  EXPECT_EQ(state.textureUploads.load(), before + 1);
}

TEST_F(ZOpenGLTextureTest, AWholeBitmapLargerThanAnyTextureDrawsNothingAndKeepsTextureSizesFree) {
  Z_REQUIRE_DISPLAY();
  ZOpenGLTestWindow window(16, 16);
  ASSERT_TRUE(window.Ok());
  ZOpenGLState& state = ZOpenGLState::Get();
  ZBitmap wide(state.maxTextureSize + 1, 1);
  ZReportRecorder reports;
  window.InFrame([&] {
    EXPECT_EQ(ZOpenGLTexture::Get(&wide, false), nullptr);
    // A part of it still becomes a texture of its own.
    ZRect part(100, 0, 139, 0);
    ZOpenGLTexture* sub = ZOpenGLTexture::Get(&wide, part, false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->imageWidth, 40);
  });
  // Exceeding the size limit must not be taken for a failed any-size upload, which would force
  // powers of two on every later texture.
  EXPECT_TRUE(state.nonPowerOfTwo);
  // The one report comes from the whole bitmap; the part adds none.
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZOpenGLTexture::Get (create texture)");
}

// Records die on any thread (with their images) while the GUI thread makes new ones: the
// live list stays whole. No context is needed: without one a record has no name.
TEST(ZOpenGLTextureThreads, RecordsMadeAndDestroyedOnManyThreadsKeepTheLiveListWhole) {
  ZOpenGLState& state = ZOpenGLState::Get();
  size_t before = 0;
  {
    ZScopedLock hold(state.textureLock);
    before = state.liveTextures.size();
  }
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        // The workers create and destroy 8000 records in all, so only the 500 in kept may remain
        // on top of the earlier count.
        auto* record = new ZOpenGLTexture;
        delete record;
      }
    });
  std::vector<std::unique_ptr<ZOpenGLTexture>> kept;
  for (int i = 0; i < 500; ++i) kept.push_back(std::make_unique<ZOpenGLTexture>());
  for (std::thread& w : workers) w.join();
  // Declared after kept, so the lock is released before the kept records are destroyed at the end
  // of the test.
  ZScopedLock hold(state.textureLock);
  EXPECT_EQ(state.liveTextures.size(), before + kept.size());
  for (const auto& record : kept)
    EXPECT_NE(std::find(state.liveTextures.begin(), state.liveTextures.end(), record.get()), state.liveTextures.end());
}

} // namespace
