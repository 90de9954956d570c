// Value markers and the range selection in a headless graph editor: hits by line and tag,
// coarse and fine drags, pointer ids, the equaliser's frequency mapping and the band.
#include "library/gui/editors/ZValueMarker.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/editors/ZHorizontalValueMarker.h"
#include "library/gui/editors/ZRangeSelection.h"
#include "library/gui/editors/ZVerticalValueMarker.h"
#include "library/gui/testing/ZGraphTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace K = ZInputEventKind;

// A plot 400 pixels wide at the window's origin: pixel = 400 x position.
class ZValueMarkerTest : public ZGraphTest {
protected:
  // The marker joins the editor with no value bound, so a test that needs a live marker must set
  // marker.value first.
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 400, 200), 0);
    editor->AddGraph(marker);
  }
  // The marker is a member of the fixture, so it leaves the editor before the base class tears the
  // GUI down.
  void TearDown() override {
    editor->RemoveGraph(marker);
    ZGraphTest::TearDown();
  }
  // Calls the item's ProcessEvent directly instead of going through the editor, so the result is
  // the item's own answer to the event.
  bool Send(ZGraphItem& item, int32_t kind, int32_t x, int32_t y, uint8_t keys = 0, int32_t pointer = 0) {
    ZInputEvent e = Event(kind, x, y, keys);
    e.touchPointer = pointer;
    return item.ProcessEvent(*editor, e);
  }
  ZGraphEditor* editor = nullptr;
  ZVerticalValueMarker marker;
  double value = 0.5;
};

// Paint, GetCursor and ProcessEvent test the value pointer before anything else, so even a press
// at the middle of the plot is refused and the move after it finds no drag.
TEST_F(ZValueMarkerTest, WithoutABoundValueTheMarkerIsInert) {
  ZGraphRecordingDrawer d(&bitmap, editor);
  marker.Paint(*editor, d);
  EXPECT_TRUE(d.lines.empty() && d.fills.empty());
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(marker.GetCursor(*editor, 200, 100, cursor), -1);
  EXPECT_FALSE(Send(marker, K::MouseLeftDown, 200, 100));
  EXPECT_FALSE(Send(marker, K::MouseMove, 210, 100));
}

TEST_F(ZValueMarkerTest, ThePressHitsTheLineWithinEightPixelsOrTheTagAnywhere) {
  marker.value = &value;
  ZStyleCursor* cursor = nullptr;
  // Value 0.5 puts the line at pixel 200. Pixel 193 is 7 away and hits; 192 is 8 away and misses,
  // since the reach is exclusive.
  EXPECT_EQ(marker.GetCursor(*editor, 193, 100, cursor), 12);
  EXPECT_EQ(marker.GetCursor(*editor, 192, 100, cursor), -1);
  EXPECT_FALSE(Send(marker, K::MouseLeftDown, 192, 100));
  EXPECT_TRUE(Send(marker, K::MouseLeftDown, 207, 100));
  EXPECT_TRUE(Send(marker, K::MouseLeftUp, 207, 100));
  // A tag to the right of the line, at the top.
  marker.label = ZString("1 kHz");
  // Side 1 starts the tag on the line itself (left = 200), and the default position 0 puts its top
  // at the plot's top.
  marker.tagSide = 1;
  ZGraphRecordingDrawer d(&bitmap, editor);
  marker.Paint(*editor, d);
  ASSERT_FALSE(marker.tagRect.IsEmpty());
  EXPECT_EQ(marker.tagRect.left, 200);
  EXPECT_EQ(marker.tagRect.top, 0);
  const int32_t farInTag = marker.tagRect.right - 1;
  // At least 8 pixels from the line, so the press below can succeed through the tag alone.
  ASSERT_GE(farInTag - 200, 8);
  EXPECT_TRUE(Send(marker, K::MouseLeftDown, farInTag, 2));
  // The grab offset keeps the line where it was relative to the pointer.
  EXPECT_TRUE(Send(marker, K::MouseMove, farInTag + 40, 2));
  // The pointer moved 40 of 400 pixels, so the value grows by 0.1 however far from the line the
  // press was.
  EXPECT_DOUBLE_EQ(value, 0.6);
  // The line is now at 240 while tagRect still holds the tag painted at 200. The next press is as
  // far from the line as farInTag was from 200, and below the tag, so neither test matches.
  Send(marker, K::MouseLeftUp, farInTag + 40, 2);
  // Below the tag, away from the line: not the marker's.
  EXPECT_FALSE(Send(marker, K::MouseLeftDown, farInTag + 40, 150));
  // An empty label: no tag.
  marker.label = ZString();
  // Painting is what clears tagRect; changing the label alone leaves the old rectangle in place.
  marker.Paint(*editor, d);
  EXPECT_TRUE(marker.tagRect.IsEmpty());
}

TEST_F(ZValueMarkerTest, CtrlMovesInFineStepsAndReturnsThePointer) {
  marker.value = &value;
  marker.SetRanges(0, 2, 0, 1);  // a wider range: positions stay within 0..1 all the same
  editor->UpdateLayout(ZRect(0, 0, 400, 200), 12, 36);
  // Read from the marker, because on a 0..2 range the value 0.5 is no longer halfway across the
  // plot.
  const int32_t line = int32_t(marker.LinePixel());
  ASSERT_TRUE(Send(marker, K::MouseLeftDown, line, 50));
  EXPECT_TRUE(Send(marker, K::MouseMove, line + 10, 50, KeyStateCtrl));
  // Ten pixels at 0.0002 each add 0.002.
  EXPECT_DOUBLE_EQ(value, 0.502);
  ASSERT_EQ(service->warps.size(), 1u);
  // The pointer is sent back to where the press happened, not to where the move ended.
  EXPECT_EQ(service->warps[0], ZPoint(line, 50));
  EXPECT_TRUE(Send(marker, K::MouseMove, line + 5000, 50, KeyStateCtrl));
  // 5000 pixels would add 1.0 and give 1.502; the fine drag stops at 1 although the axis runs to
  // 2.
  EXPECT_EQ(value, 1.0);
  // Another pointer's release does not end the drag; its own does.
  EXPECT_FALSE(Send(marker, K::MouseLeftUp, line, 50, 0, 3));
  EXPECT_TRUE(marker.IsDragging());
  EXPECT_TRUE(Send(marker, K::MouseLeftUp, line, 50));
  EXPECT_FALSE(marker.IsDragging());
}

TEST_F(ZValueMarkerTest, ACoarseDragStopsAtTheAxisLimitsAndShowsTheValue) {
  marker.value = &value;
  struct Changes : ZEventReceiver {
    void On(const ZGraphItemEvent& e) { items.push_back(e.item); }
    std::vector<ZGraphItem*> items;
  } changes;
  marker.changeEvent.Subscribe(&changes, &Changes::On);
  ASSERT_TRUE(Send(marker, K::MouseLeftDown, 200, 50));
  // Pixel 900 would be position 2.25 and -300 would be -0.75; both are held at the axis limits.
  Send(marker, K::MouseMove, 900, 50);
  EXPECT_EQ(value, 1.0);
  Send(marker, K::MouseMove, -300, 50);
  EXPECT_EQ(value, 0.0);
  // The press fires no event and each of the two moves fires one, with the marker as its item.
  EXPECT_EQ(changes.items, std::vector<ZGraphItem*>({&marker, &marker}));
  ZGraphRecordingDrawer d(&bitmap, editor);
  // The button is still down, which is what makes Paint set the hover text.
  marker.Paint(*editor, d);
  EXPECT_EQ(editor->GetHoverText(), ZString("0.00%"));
}

TEST(ZValueMarkerMapping, TheEqualiserMarkerSpans20HzTo20kHz) {
  ZVerticalValueMarker eq(ZVerticalValueMarker::kLogFrequency);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    // 3.0 (1 kHz) maps to (3 - 1.30103) / 3 = 0.56632. Values outside the range stop at its ends,
    // and not-a-number goes to the lower end.
    double value, position;
  } positions[] = {{1.3010299956639813, 0.0}, {4.301029995663981, 1.0}, {3.0, 0.5663233347786729},
                   {0.5, 0.0}, {6.0, 1.0}, {nan, 0.0}};
  for (const auto& c : positions) EXPECT_NEAR(eq.ValueToPosition(c.value), c.position, 1e-15) << c.value;
  const struct {
    // The way back clamps too: 1.5 would give 5.80103 and stops at kLog20000.
    double position, value;
  } values[] = {{0.0, ZVerticalValueMarker::kLog20}, {1.5, ZVerticalValueMarker::kLog20000},
                {-1.0, ZVerticalValueMarker::kLog20}, {0.5663233347786729, 3.0}, {nan, ZVerticalValueMarker::kLog20}};
  for (const auto& c : values) EXPECT_NEAR(eq.PositionToValue(c.position), c.value, 1e-15) << c.position;
  ZGraphEditor graph;
  EXPECT_EQ(eq.FormatValue(graph, 3.0), FormatFrequency(1000.0));
  ZHorizontalValueMarker level(ZHorizontalValueMarker::kDecibel);
  EXPECT_DOUBLE_EQ(level.ValueToPosition(-80.0), 0.0);
  EXPECT_DOUBLE_EQ(level.ValueToPosition(0.0), 1.0);
  // Halfway between -80 and 0 dB.
  EXPECT_DOUBLE_EQ(level.PositionToValue(0.5), -40.0);
}

TEST_F(ZValueMarkerTest, TagTextIsBlackOnALightMarkerAndWhiteOnADarkOne) {
  marker.value = &value;
  marker.label = ZString("A");
  // The computed luminances are 235 and 27, on either side of the threshold of 128.
  for (ZColor c : {ZColor(240, 240, 200), ZColor(20, 20, 90)}) {
    marker.ownColor = c;
    ZGraphRecordingDrawer d(&bitmap, editor);
    marker.Paint(*editor, d);
    ASSERT_EQ(d.texts.size(), 1u);
    // Red alone is enough to tell these two samples apart; the marker itself weighs all three
    // channels.
    const bool light = c.red > 128;
    EXPECT_EQ(d.texts[0].color.red, light ? 0 : 255);
  }
}

TEST_F(ZValueMarkerTest, TheRangeSelectionFollowsThePointerAndPaintsItsBand) {
  ZRangeSelection band;
  editor->AddGraph(band);
  EXPECT_FALSE(Send(band, K::MouseLeftDown, 100, 50));  // not selecting
  band.selecting = true;
  EXPECT_TRUE(Send(band, K::MouseLeftDown, 100, 50));
  ZGraphRecordingDrawer d(&bitmap, editor);
  band.Paint(*editor, d);
  ASSERT_EQ(d.fills.size(), 1u);
  EXPECT_EQ(d.fills[0].rect.left, 100);
  EXPECT_EQ(d.fills[0].rect.right, 100);  // equal ends: one pixel
  EXPECT_TRUE(Send(band, K::MouseMove, 60, 50));
  // The start stays at the press (100 / 400) and the end follows the pointer (60 / 400), so the
  // end may be smaller than the start; the two are not swapped.
  EXPECT_DOUBLE_EQ(*band.start.value, 0.25);
  EXPECT_DOUBLE_EQ(*band.end.value, 0.15);
  EXPECT_FALSE(Send(band, K::MouseMove, 300, 50, 0, 2));
  EXPECT_TRUE(Send(band, K::MouseLeftUp, 60, 50));
  EXPECT_FALSE(Send(band, K::MouseMove, 300, 50));
  // Drops the first band's fill, so fills[0] below is the new one. It runs from 60 to 100, the
  // ends put in order for painting.
  d.Clear();
  band.Paint(*editor, d);
  EXPECT_EQ(d.fills[0].rect, ZRect(60, 0, 100, 200));
  // The band is a local, so it must leave the editor before it goes out of scope.
  editor->RemoveGraph(band);
}

} // namespace
