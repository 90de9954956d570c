// The waveform item: its duration label, the frames a zoom renders, the cache and the
// channel choice.
#include "library/gui/editors/ZSampleGraph.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <gtest/gtest.h>

namespace {

// 48241 frames at 48000 Hz are 1005.02 ms and show as "1.005" with the zero padding; 10 frames are
// 0.2 ms and round to nothing.
TEST(ZSampleGraph, TheDurationLabelRoundsToMilliseconds) {
  EXPECT_EQ(ZSampleGraph::DurationText(96000, 48000.0), ZString("2.000"));
  EXPECT_EQ(ZSampleGraph::DurationText(48241, 48000.0), ZString("1.005"));
  EXPECT_EQ(ZSampleGraph::DurationText(10, 48000.0), ZString("0.000"));
}

// The editor holds an item that belongs to the fixture, and the item points at the fixture's
// sample; neither is copied or handed over.
class ZSampleGraphTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 300, 200), 0);
    editor->AddGraph(waveform);
    sample.SetFormat(1, 48000.0, 1000, true);
    // A square wave with a period of 50 frames: loud everywhere, so that any part of the sample
    // leaves plenty of coloured pixels.
    for (int32_t i = 0; i < 1000; ++i) sample.GetChannel(0)[i] = (i % 50) < 25 ? 0.8f : -0.8f;
    waveform.sample = &sample;
  }
  void TearDown() override {
    // The item is taken out while both it and the editor still exist.
    editor->RemoveGraph(waveform);
    ZGraphTest::TearDown();
  }
  void Paint() {
    // Calls the item directly with its own drawer, so that the number of paints is exactly what
    // the test asks for.
    ZGraphRecordingDrawer drawer(&bitmap, editor);
    waveform.Paint(*editor, drawer);
  }
  ZGraphEditor* editor = nullptr;
  ZSampleGraph waveform;
  ZSampleBuffer sample;
};

TEST_F(ZSampleGraphTest, TheZoomWindowChoosesTheFramesAndTwoPaintsRenderOnce) {
  editor->SetZoomWindows(0.25, 0.25, 0.0, 1.0);
  waveform.UpdateTransform(*editor);
  Paint();
  EXPECT_EQ(waveform.renderCount, 1);
  EXPECT_EQ(waveform.renderedFirst, 250);
  EXPECT_EQ(waveform.renderedLast, 500);
  EXPECT_EQ(waveform.bitmap.Width, editor->PlotRect.right - editor->PlotRect.left + 1);
  // Nothing was marked dirty and the size is the same, so this paint only stretches the bitmap.
  Paint();
  EXPECT_EQ(waveform.renderCount, 1);
  editor->SetZoomWindows(0.5, 0.5, 0.0, 1.0);
  waveform.UpdateTransform(*editor);
  Paint();
  EXPECT_EQ(waveform.renderCount, 2);
  EXPECT_EQ(waveform.renderedLast, 999);
}

TEST_F(ZSampleGraphTest, ItemsWithoutOwnColourDrawRedAndAChannelTheSampleLacksDrawsNothing) {
  Paint();
  int32_t red = 0;
  for (int32_t y = 0; y < waveform.bitmap.Height; ++y)
    for (int32_t x = 0; x < waveform.bitmap.Width; ++x) {
      const ZColor c = ZColor::FromValue(*waveform.bitmap.PixelAt(x, y));
      // Clearly red: green and blue each stay below a quarter of the red part, and transparent
      // background pixels are left out.
      if (c.alpha > 0 && c.red > 60 && c.green < c.red / 4 && c.blue < c.red / 4) ++red;
    }
  EXPECT_GT(red, 100);
  // The sample is mono, so its only channel is 0 and index 1 is the first one it lacks.
  waveform.channel = 1;
  waveform.UpdateTransform(*editor);
  Paint();
  EXPECT_EQ(waveform.bitmap.Width, 0);
  // Still the rendering of the first paint: a missing channel frees the bitmap and returns before
  // the counter.
  EXPECT_EQ(waveform.renderCount, 1);
}

TEST_F(ZSampleGraphTest, TheThreadedOptionRendersTheSpectrumOverTheLevelRange) {
  waveform.options |= ZSampleGraph::kThreaded | ZSampleGraph::kDirty;
  waveform.levelRange[0] = -100.0;
  Paint();
  EXPECT_EQ(waveform.renderCount, 1);
  // The level range is copied to the renderer at each rendering, so a change made before the paint
  // arrives there.
  EXPECT_EQ(waveform.renderTask.floorLevel, -100.0);
  EXPECT_GE(waveform.renderTask.GetLastTaskCount(), 1);
  int32_t opaque = 0;
  for (int32_t y = 0; y < waveform.bitmap.Height; ++y)
    for (int32_t x = 0; x < waveform.bitmap.Width; ++x) opaque += (*waveform.bitmap.PixelAt(x, y) >> 24) != 0;
  EXPECT_GT(opaque, 0);
}

} // namespace
