#include "library/gui/ZTimeGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(ZTimeGraphItem, ThePaintStateFollowsTheSwitchesAndTheSetsProcessing) {
  ZMeters meters;
  auto* graph = new ZTimeGraphItem;
  meters.AddTimeGraph(graph);
  graph->itemColor = ZColor(0x40, 0x20, 0x10);
  graph->gradientValue = 0.3;
  const ZColor style(0xFF, 0x80, 0x80);
  ZTimeGraphPaintState state;
  graph->GetPaintState(state, &style);
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.color, ZColor(0x80, 0x40, 0x20)); // brightest channel raised to 128
  EXPECT_EQ(state.gradientWeight, 1.0);
  graph->itemColor = ZColor(0x90, 0x10, 0x10); // top bit of red: as it is
  graph->GetPaintState(state, &style);
  EXPECT_EQ(state.color, ZColor(0x90, 0x10, 0x10));
  graph->switches[1] = false;
  graph->GetPaintState(state, &style);
  EXPECT_FALSE(state.visible);
  EXPECT_FALSE(meters.ShouldProcessGraph(*graph));
  graph->switches[1] = true;
  meters.SetEnabled(false);
  state.visible = true;
  graph->GetPaintState(state, nullptr);
  EXPECT_FALSE(state.visible);
}

TEST(ZTimeGraphItem, TheBandEndsAtTheWritePositionOverThePlotsHeight) {
  ZBitmap bitmap(40, 10);
  bitmap.Fill(ZColor(0, 0, 0, 255));
  ZDrawerToZBitmap drawer(&bitmap);
  ZGraphEditor editor;
  editor.PlotRect = ZRect(0, 0, 39, 9);
  ZTimeGraphItem item;
  item.useOwnColor = true;
  item.itemColor = ZColor(255, 255, 255);
  item.position = 20;
  item.PaintBand(editor, drawer, 5);
  const auto ink = [&](int32_t x, int32_t y) { return (*bitmap.PixelAt(x, y) & 0xFFFFFF) != 0; };
  EXPECT_TRUE(ink(19, 5));
  EXPECT_TRUE(ink(19, 0));
  EXPECT_TRUE(ink(19, 9));
  EXPECT_FALSE(ink(12, 5));
  EXPECT_FALSE(ink(25, 5));
  // No intensity, no band.
  bitmap.Fill(ZColor(0, 0, 0, 255));
  item.intensity = 0.0;
  item.PaintBand(editor, drawer, 5);
  EXPECT_FALSE(ink(19, 5));
}

// Listed in a graph editor the item paints its band, while the set processes and both
// switches are on.
TEST(ZTimeGraphItem, InAGraphEditorTheBandShowsWhileThePaintStateIsVisible) {
  ZMeters meters;
  auto* item = new ZTimeGraphItem;
  meters.AddTimeGraph(item);
  item->useOwnColor = true;
  item->itemColor = ZColor(255, 255, 255);
  item->position = 30;
  ZGraphEditor editor;
  editor.Flags = 0;
  editor.UpdateLayout(ZRect(0, 0, 79, 29), 12, 36);
  ASSERT_EQ(editor.PlotRect, ZRect(0, 0, 79, 29));
  editor.AddGraph(*item);
  ZBitmap bitmap(80, 30);
  ZDrawerToZBitmap drawer(&bitmap);
  const auto band = [&] {
    bitmap.Fill(ZColor(0, 0, 0, 255));
    editor.PaintGraph(drawer);
    const uint32_t at = *bitmap.PixelAt(editor.PlotRect.left + 29, 15) & 0xFFFFFF;
    const uint32_t away = *bitmap.PixelAt(editor.PlotRect.left + 10, 15) & 0xFFFFFF;
    EXPECT_EQ(away, 0u);
    return at != 0;
  };
  EXPECT_TRUE(band());
  item->switches[1] = false;
  EXPECT_FALSE(band());
  item->switches[1] = true;
  meters.SetEnabled(false);
  EXPECT_FALSE(band());
  meters.SetEnabled(true);
  EXPECT_TRUE(band());
  editor.RemoveGraph(*item);
}

} // namespace
