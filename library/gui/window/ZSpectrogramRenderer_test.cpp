/*
 * Checks the size formulas on their own, then renders synthetic samples and inspects the pixels.
 * The fixture's pool has three threads whatever the machine offers, and hardwareThreads is set
 * where the number of bands matters, so task counts are predictable. Images are compared with a
 * calculated row, with a single-task rendering or with a known palette colour.
 */
#include "library/gui/window/ZSpectrogramRenderer.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/thread/ZTaskPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

void Sine(ZSampleBuffer& b, double rate, int32_t frames, double hz, double amplitude) {
  b.SetFormat(1, rate, frames, true);
  for (int32_t i = 0; i < frames; ++i) b.GetChannel(0)[i] = float(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
}

class ZSpectrogramRendererTest : public ::testing::Test {
protected:
  void SetUp() override { pool.SetThreadCount(3); }
  ZTaskPool pool;
};

TEST(ZSpectrogramSizes, FFTSizeIsThePowerOfTwoNearest85Milliseconds) {
  struct Case {
    double rate;
    int32_t size;
  };
  // 44100: s = 3763, nearer 4096 than 2048; 8000: s = 683, nearer 512 than 1024.
  const Case cases[] = {{48000, 4096}, {44100, 4096}, {96000, 8192}, {8000, 512}, {12, 2}, {0, 2}};
  for (const Case& c : cases) EXPECT_EQ(ZSpectrogramRenderer::FFTSizeFor(c.rate), c.size) << c.rate;
  EXPECT_EQ(ZSpectrogramRenderer::TaskCountFor(8), 7);
  EXPECT_EQ(ZSpectrogramRenderer::TaskCountFor(2), 1);
  EXPECT_EQ(ZSpectrogramRenderer::TaskCountFor(1), 1);
}

TEST_F(ZSpectrogramRendererTest, ASineLightsItsFrequencyRow) {
  ZSampleBuffer samples;
  Sine(samples, 48000.0, 48000, 1000.0, 1.0);
  ZBitmap bitmap(16, 200);
  ZSpectrogramRenderer r;
  r.pool = &pool;
  r.hardwareThreads = 4;
  r.Render(samples, bitmap);
  EXPECT_EQ(r.GetLastTaskCount(), 3);
  // 1 kHz sits at log(1000 / 20) / log(1000) of the axis, counted from the bottom row.
  const int32_t expected = bitmap.Height - 1 - int32_t(std::lround(std::log(50.0) / std::log(1000.0) * 200));
  // The expected row is 86: log(50) / log(1000) is 0.566, times 200 rounds to 113, and 199 - 113 =
  // 86. The three columns lie in different bands, which cover 0 to 4, 5 to 9 and 10 to 15.
  for (int32_t x : {2, 8, 13}) {
    int32_t brightest = -1;
    uint32_t best = 0;
    for (int32_t y = 0; y < bitmap.Height; ++y) {
      // Alpha is left out of the sum, so only the colour decides which row is brightest.
      uint32_t p = *bitmap.PixelAt(x, y), sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
      if (sum > best) best = sum, brightest = y;
    }
    EXPECT_NEAR(brightest, expected, 2) << x;
    EXPECT_EQ(*bitmap.PixelAt(x, brightest), 0xFFFFFFFFu);  // a full-scale sine reaches the ceiling
  }
}

TEST_F(ZSpectrogramRendererTest, BandsGiveTheSameImageAsOneTask) {
  ZSampleBuffer samples;
  // The integer division i / 3000 raises the frequency in steps, so the picture changes along time
  // and a misplaced band would show.
  samples.SetFormat(1, 44100.0, 30000, true);
  for (int32_t i = 0; i < 30000; ++i)
    samples.GetChannel(0)[i] = float(0.5 * std::sin(i * 0.01 * (1 + i / 3000)) + 0.1 * std::sin(i * 1.3));
  for (bool vertical : {false, true}) {
    // Neither 37 nor 23 divides by 7, so bands of unequal size are covered in both directions; 23
    // rows split into 3, 3, 3, 4, 3, 3 and 4.
    ZBitmap one(37, 23), many(37, 23);
    ZSpectrogramRenderer single, banded;
    single.pool = banded.pool = &pool;
    single.hardwareThreads = 1;
    banded.hardwareThreads = 8;
    single.vertical = banded.vertical = vertical;
    single.lowPosition = banded.lowPosition = 0.1;
    single.highPosition = banded.highPosition = 0.9;
    single.floorLevel = banded.floorLevel = -100.0;
    single.Render(samples, one);
    banded.Render(samples, many);
    EXPECT_EQ(single.GetLastTaskCount(), 1);
    EXPECT_EQ(banded.GetLastTaskCount(), 7);
    // Each pixel has 4 bytes, and the comparison is exact: a band's position must not change even
    // the rounding.
    EXPECT_EQ(std::memcmp(one.Pixels, many.Pixels, 37 * 23 * 4), 0) << vertical;
    // Reused tasks draw the same again.
    banded.Render(samples, many);
    EXPECT_EQ(std::memcmp(one.Pixels, many.Pixels, 37 * 23 * 4), 0) << vertical;
  }
}

TEST_F(ZSpectrogramRendererTest, ThreeColumnsOnEightThreadsUseThreeTasksAndOneFrameFillsEveryColumn) {
  ZSampleBuffer samples;
  Sine(samples, 48000.0, 20000, 3000.0, 0.3);
  ZBitmap bitmap(3, 64);
  ZSpectrogramRenderer r;
  r.pool = &pool;
  r.hardwareThreads = 8;
  // With first and last frame equal, every column stands for the same moment, so all three must
  // match.
  r.firstFrame = r.lastFrame = 7000;
  r.Render(samples, bitmap);
  // Seven tasks exist for eight hardware threads, but only as many run as there are columns.
  EXPECT_EQ(r.GetLastTaskCount(), 3);
  for (int32_t y = 0; y < 64; ++y) {
    EXPECT_EQ(*bitmap.PixelAt(0, y), *bitmap.PixelAt(1, y)) << y;
    EXPECT_EQ(*bitmap.PixelAt(0, y), *bitmap.PixelAt(2, y)) << y;
  }
  // A one-pixel time axis shows the first frame.
  ZBitmap column(1, 64);
  // The same renderer now uses just one of its seven tasks, as the time axis is a single pixel.
  r.Render(samples, column);
  for (int32_t y = 0; y < 64; ++y) EXPECT_EQ(*column.PixelAt(0, y), *bitmap.PixelAt(0, y)) << y;
}

TEST_F(ZSpectrogramRendererTest, BadSourcesAndBitmaps) {
  ZSpectrogramRenderer r;
  r.pool = &pool;
  ZSampleBuffer empty;
  ZBitmap none;
  try {
    // Both arguments are unusable; the bitmap is checked first, so this throws where an empty
    // source alone would only clear the picture.
    r.Render(empty, none);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.GetMessage() == "Bitmap is not initialized.");
  }
  ZBitmap bitmap(8, 8);
  // A non-zero fill beforehand, so that the zeros below prove the bitmap was cleared.
  bitmap.Fill(ZColor(1, 2, 3, 4));
  r.Render(empty, bitmap);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap.Pixels[i], 0u);
  // Non-finite samples read as the floor: the palette's first colour.
  ZSampleBuffer broken;
  broken.SetFormat(1, 48000.0, 5000, true);
  for (int32_t i = 0; i < 5000; ++i)
    broken.GetChannel(0)[i] = i % 3 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  // A visible first colour tells a picture drawn at the floor level from one merely cleared to 0.
  r.palette[0] = 0xFF102030u;
  r.Render(broken, bitmap);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap.Pixels[i], 0xFF102030u) << i;
}

} // namespace
