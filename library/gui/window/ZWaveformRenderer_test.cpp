#include "library/gui/window/ZWaveformRenderer.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kEven = 0xFF00FF00u, kOdd = 0xFFFF0000u;

int32_t CountDrawn(const ZBitmap& b) {
  int32_t n = 0;
  for (int32_t i = 0; i < b.Width * b.Height; ++i) n += b.Pixels[i] != 0;
  return n;
}

// The rows drawn in one column.
std::pair<int32_t, int32_t> Rows(const ZBitmap& b, int32_t x) {
  int32_t top = -1, bottom = -1;
  for (int32_t y = 0; y < b.Height; ++y)
    if (*b.PixelAt(x, y) != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  return {top, bottom};
}

class ZWaveformRendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    bitmap.SetSize(20, 40);
    bitmap.Fill(ZColor(0, 0, 0, 0));
  }
  void Samples(int32_t channels, int32_t frames, float value) {
    buffer.SetFormat(channels, 48000.0, frames, true);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < frames; ++i) buffer.GetChannel(c)[i] = value;
  }
  ZSampleBuffer buffer;
  ZBitmap bitmap;
};

TEST(ZWaveformScale, ModesMapTheirRanges) {
  struct Case {
    int32_t mode;
    double x, expected;
  };
  const Case cases[] = {{0, -0.5, -0.5}, {1, -0.5, 0.5}, {2, -0.5, 0.25}, {3, 1.0, 1.0},     {3, 1e-4, 0.0},
                        {3, 0.5e-4, 0.0}, {3, 0.01, 0.5}, {4, 1e-6, 0.0},   {4, 0.001, 0.5}, {9, 3.0, 3.0}};
  for (const Case& c : cases) EXPECT_NEAR(ZWaveformRenderer::MapValue(c.x, c.mode), c.expected, 1e-6) << c.mode;
}

TEST(ZWaveformBlend, PixelsAverageUnlessEmpty) {
  uint32_t empty = 0x00123456u;
  ZWaveformRenderer::BlendPixel(empty, 0xFF80A0C0u, 0x40);
  EXPECT_EQ(empty, 0x4080A0C0u);
  uint32_t full = 0xFF000000u;
  ZWaveformRenderer::BlendPixel(full, 0xFFFEFEFEu, 255);
  EXPECT_EQ(full, 0xFF7F7F7Fu);
  ZWaveformRenderer::BlendPixel(full, 0xFFFFFFFFu, 0);
  EXPECT_EQ(full, 0xFF7F7F7Fu);
  uint32_t mixed = 0x80000000u;
  ZWaveformRenderer::BlendPixel(mixed, 0xFFFE0000u, 128);
  EXPECT_EQ(mixed, 0x80000000u | uint32_t((127 * 128) >> 8) << 16);
}

TEST_F(ZWaveformRendererTest, AsManySamplesAsPixelsDrawAPolylineOneMoreMinMaxColumns) {
  // A polyline of a constant 0.5 lies on one row (with its antialiased neighbour).
  Samples(1, 20, 0.5f);
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, false, 0, 19, -1.0, 1.0, kEven, kOdd, 0);
  EXPECT_EQ(Rows(bitmap, 10), std::make_pair(10, 10));
  // The pen starts at mid height: the first segment runs up column 0.
  EXPECT_EQ(Rows(bitmap, 0), std::make_pair(10, 20));
  bitmap.Fill(ZColor(0, 0, 0, 0));
  Samples(1, 21, 0.5f);
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, false, 0, 20, -1.0, 1.0, kEven, kOdd, 0);
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_EQ(Rows(bitmap, x), std::make_pair(10, 10)) << x;
    EXPECT_EQ(*bitmap.PixelAt(x, 10), 0xF000FF00u) << x;
  }
}

TEST_F(ZWaveformRendererTest, ColumnsSpanEachPixelsRangeAndStayConnected) {
  Samples(2, 200, 0.0f);
  // Channel 0: -1 in the first half, +1 in the second; channel 1 silent.
  for (int32_t i = 0; i < 200; ++i) buffer.GetChannel(0)[i] = i < 100 ? -1.0f : 1.0f;
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, false, 0, 199, -1.0, 1.0, kEven, kOdd, 0);
  EXPECT_EQ(Rows(bitmap, 5).first, 20);        // silence of channel 1 over channel 0's -1
  EXPECT_EQ(Rows(bitmap, 5).second, 39);
  EXPECT_EQ(Rows(bitmap, 10), std::make_pair(0, 39));  // the jump column connects both
  EXPECT_EQ(Rows(bitmap, 15), std::make_pair(0, 20));
  // Odd channels take the odd colour, averaged into the even channel where they meet.
  uint32_t met = 0xF000FF00u;
  ZWaveformRenderer::BlendPixel(met, kOdd, 0xF0);
  EXPECT_EQ(*bitmap.PixelAt(10, 20), met);
  EXPECT_EQ(*bitmap.PixelAt(15, 20), 0xF0FF0000u);
  EXPECT_EQ(*bitmap.PixelAt(15, 0), 0xF000FF00u);
}

TEST_F(ZWaveformRendererTest, LogScaleAndMagnitudeColumns) {
  // Scale mode 3 over 0..1: 0.0001 at the bottom, 1 at the top.
  Samples(1, 100, 1e-4f);
  for (int32_t i = 50; i < 100; ++i) buffer.GetChannel(0)[i] = 1.0f;
  ZBitmap tall(2, 40);
  tall.Fill(ZColor(0, 0, 0, 0));
  ZWaveformRenderer::DrawWaveform(buffer, tall, false, 0, 99, 0.0, 1.0, kEven, kOdd, 3);
  EXPECT_EQ(Rows(tall, 0), std::make_pair(39, 39));
  EXPECT_EQ(Rows(tall, 1), std::make_pair(0, 39));  // connected down to the first column
  // A range across 0 in a magnitude mode rises from the bottom to the larger magnitude.
  for (int32_t i = 0; i < 100; ++i) buffer.GetChannel(0)[i] = (i & 1) ? 0.5f : -0.25f;
  tall.Fill(ZColor(0, 0, 0, 0));
  ZWaveformRenderer::DrawWaveform(buffer, tall, false, 0, 99, 0.0, 1.0, kEven, kOdd, 1);
  EXPECT_EQ(Rows(tall, 0), std::make_pair(20, 39));
}

TEST_F(ZWaveformRendererTest, VerticalRunsFromTheBottomWithTheMaximumLeft) {
  Samples(1, 80, 0.0f);
  for (int32_t i = 0; i < 40; ++i) buffer.GetChannel(0)[i] = 1.0f;  // the first half at the left edge
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, true, 0, 79, -1.0, 1.0, kEven, kOdd, 0);
  EXPECT_NE(*bitmap.PixelAt(0, 39), 0u);    // first sample: bottom row, maximum at x 0
  EXPECT_EQ(*bitmap.PixelAt(0, 0), 0u);     // last samples are 0: centre column
  EXPECT_NE(*bitmap.PixelAt(10, 0), 0u);
  // One sample: one vertical line over the whole height.
  bitmap.Fill(ZColor(0, 0, 0, 0));
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, true, 50, 50, -1.0, 1.0, kEven, kOdd, 0);
  for (int32_t y = 0; y < 40; ++y) EXPECT_NE(*bitmap.PixelAt(10, y), 0u) << y;
  EXPECT_EQ(CountDrawn(bitmap), 40);
}

TEST_F(ZWaveformRendererTest, BadInputDrawsNothingOrThrows) {
  ZBitmap none;
  Samples(1, 10, 0.5f);
  EXPECT_THROW(ZWaveformRenderer::DrawWaveform(buffer, none, false, 0, 9, -1.0, 1.0, kEven, kOdd, 0), ZException);
  ZSampleBuffer empty;
  ZWaveformRenderer::DrawWaveform(empty, bitmap, false, 0, 9, -1.0, 1.0, kEven, kOdd, 0);
  ZWaveformRenderer::DrawWaveform(buffer, bitmap, false, 0, 9, 1.0, 1.0, kEven, kOdd, 0);
  EXPECT_EQ(CountDrawn(bitmap), 0);
  // NaN, infinite samples and frames beyond the buffer stay inside the bitmap.
  Samples(1, 500, std::numeric_limits<float>::quiet_NaN());
  buffer.GetChannel(0)[7] = std::numeric_limits<float>::infinity();
  buffer.GetChannel(0)[8] = -std::numeric_limits<float>::infinity();
  for (int32_t last : {3, 30, 499, 100000})
    ZWaveformRenderer::DrawWaveform(buffer, bitmap, last % 2 == 0, -50, last, -1.0, 1.0, kEven, kOdd, 3);
  // Lines touch only the clip rectangle.
  bitmap.Fill(ZColor(0, 0, 0, 0));
  bitmap.SetClipRect(ZRect(5, 5, 9, 9));
  ZWaveformRenderer::DrawLineAA(bitmap, -100, -100, 100, 100, kEven, 255);
  ZWaveformRenderer::DrawLineAA(bitmap, 0, 30, 19, 30, kEven, 255);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      bool inside = x >= 5 && x <= 9 && y >= 5 && y <= 9;
      EXPECT_EQ(*bitmap.PixelAt(x, y) != 0, inside && x == y) << x << "," << y;
    }
}

} // namespace
