/*
 * These tests put a meter of a fixed size into the paint test's window, render it and read single
 * pixels back, comparing lit, dim and plain grey ones instead of whole pictures. Span mapping and
 * the label's click are checked by direct calls. The last test skips the window's pixels and
 * paints one bar into a recording drawer, where the exact rectangle and alpha can be read.
 */
#include "library/gui/controls/ZMeter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZMeterIndicator.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/testing/ZGraphTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZMeterTest : public ZControlPaintTest {
protected:
  // Automatic sizing goes off before the layout runs, so that the meter keeps the given size. It
  // sits at (10, 10), which is why the tests add 10 to a meter coordinate to get a window pixel.
  ZMeter* Make(int32_t width, int32_t height) {
    auto* m = new ZMeter(window.get(), ZString("Meter"), false, false, 0, 40, 16);
    m->SetFlag(kFlagAutomaticSize, false);
    m->pos = ZPoint(10, 10);
    m->size = ZPoint(width, height);
    Layout();
    return m;
  }
  // The rows of the meter's column x that differ from the window's grey.
  int32_t LitRows(int32_t x, int32_t height) {
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y) n += Pixel(10 + x, 10 + y) != 0x303030u;
    return n;
  }
};

TEST_F(ZMeterTest, WithoutIndicatorsOnlyTheDimBackgroundCoversTheRange) {
  ZMeter* m = Make(20, 101);
  Render("meter_empty");
  EXPECT_EQ(LitRows(10, 101), 101);
  const uint32_t dim = Pixel(20, 60);
  // A dim blend of the style's light blue over the grey.
  EXPECT_GT(dim & 0xFF, 0x30u);
  EXPECT_LT(dim & 0xFF, 0x70u);
  EXPECT_TRUE(m->IsVertical()); // square and taller ones grow upwards
  m->size = ZPoint(30, 30);
  EXPECT_TRUE(m->IsVertical());
  m->size = ZPoint(31, 30);
  EXPECT_FALSE(m->IsVertical());
}

TEST_F(ZMeterTest, AnIndicatorFillsItsShareOfTheRangeFromTheBottom) {
  ZMeter* m = Make(20, 101);
  m->SetRange(-60, 0);
  auto* level = new ZMeterIndicator2;
  // Over the range -60 to 0 the value -30 lies at (-30 + 60) / 60 = 0.5, so the lower half lights
  // up.
  level->from.Write(-60);
  level->to.Write(-30);
  level->threshold = 10; // one zone
  m->AddIndicator(level);
  Render("meter_half");
  const uint32_t bottom = Pixel(20, 10 + 99), top = Pixel(20, 10 + 20);
  EXPECT_NE(bottom, top);
  // Rows 50..100 lit by the indicator (100 units of one pixel: half is 50).
  EXPECT_EQ(Pixel(20, 10 + 50), bottom);
  EXPECT_NE(Pixel(20, 10 + 48), bottom);
  // A span whose end lies below its start paints nothing.
  level->from.Write(-20);
  level->to.Write(-40);
  Render();
  EXPECT_EQ(Pixel(20, 10 + 99), top);
  double lo = 0, hi = 0;
  EXPECT_FALSE(m->MapSpan(-20, -40, lo, hi));
  EXPECT_FALSE(m->MapSpan(10, 20, lo, hi)); // both above the range
  // The start -90 is held to the range's lower end, giving 0, while -30 maps to 0.5.
  EXPECT_TRUE(m->MapSpan(-90, -30, lo, hi));
  EXPECT_EQ(lo, 0.0);
  EXPECT_DOUBLE_EQ(hi, 0.5);
}

TEST_F(ZMeterTest, TwoZonesSplitAtTheThresholdAndExplicitColoursWin) {
  ZMeter* m = Make(101, 20); // horizontal
  auto* level = new ZMeterIndicator2;
  level->to.Write(1.0);
  level->threshold = 0.5;
  level->color[0] = 0xFFFF0000; // red below
  level->color[1] = 0xFF00FF00; // green above
  m->AddIndicator(level);
  Render("meter_zones");
  // Along the 101 pixels x = 20 is a share of 0.2 and x = 80 one of 0.8, one on each side of the
  // threshold.
  const uint32_t low = Pixel(10 + 20, 20), high = Pixel(10 + 80, 20);
  EXPECT_GT((low >> 16) & 0xFF, (low >> 8) & 0xFF);
  EXPECT_GT((high >> 8) & 0xFF, (high >> 16) & 0xFF);
}

TEST_F(ZMeterTest, TheLabelRelaysItsClick) {
  auto* m = new ZMeter(window.get(), ZString("Meter"), true, true, 0, 40, 16);
  ASSERT_NE(m->label, nullptr);
  EXPECT_EQ(m->label->id, ZString("text"));
  EXPECT_EQ(m->label->minClientSize.x, 40);
  struct Counter : ZEventReceiver {
    void On(const ZClickEventInfo&) { ++clicks; }
    int clicks = 0;
  } counter;
  m->clickEvent.Subscribe(&counter, &Counter::On);
  m->label->clickEvent.ExecuteImmediately({nullptr, m->label, 0, 0, 0});
  EXPECT_EQ(counter.clicks, 1);
  m->SetCaptionText(ZString("-6 dB"), 24);
  EXPECT_EQ(m->label->GetContent().GetText(), ZString("-6 dB"));
}

TEST_F(ZMeterTest, OnePixelSegmentsWithoutTheAlphaMetricKeepAbout78PercentOfTheAlpha) {
  ZMeter* m = Make(20, 101);
  m->segmentSize = 1;
  struct Case {
    int32_t metric;
    // Worked out, the first case is 40200 / 256 = 157 and the second 25728 / 256 = 100, both
    // rounded down; a metric of 0 thus behaves like a factor of 200.
    uint8_t alpha;
  } cases[] = {{0, (200 * 200 + 200) / 256}, {128, 128 * 201 / 256}};
  for (const Case& c : cases) {
    Style()->metrics[30] = c.metric;
    ZBitmap target;
    target.SetSize(20, 101);
    ZGraphRecordingDrawer d(&target, m);
    m->PaintBar(d, 0.0, 1.0, ZColor(255, 0, 0, 200));
    ASSERT_EQ(d.fills.size(), 1u);
    EXPECT_EQ(d.fills[0].color.alpha, c.alpha) << c.metric;
    // One rectangle over the whole vertical bar.
    EXPECT_EQ(d.fills[0].rect, ZRect(0, 0, 19, 100));
  }
  // 157 / 200 is 0.785, inside the tolerance.
  EXPECT_NEAR(double(cases[0].alpha) / 200.0, 0.78, 0.01);
}

} // namespace
