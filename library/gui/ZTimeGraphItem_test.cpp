#include "library/gui/ZTimeGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZMeterModelBase.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct Detached : ZMeterView {
  void Repaint() override {}
};

TEST(ZTimeGraphItem, ThePaintStateFollowsTheSwitchesAndTheSetsProcessing) {
  ZMeters meters;
  const int host = 0;
  meters.SetHost(&host);  // processing, shown through a detached view
  meters.SetDetachedView(std::make_unique<Detached>());
  auto* graph = new ZTimeGraphItem;
  meters.AddTimeGraph(graph);
  EXPECT_TRUE(meters.ShouldProcessGraph(*graph));
  graph->itemColor = ZColor(0x40, 0x20, 0x10, 0x00);
  graph->gradientValue = 0.3;
  const ZColor style(0xFF, 0x80, 0x80);
  ZTimeGraphPaintState state;
  graph->GetPaintState(state, &style);
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.color, ZColor(0x80, 0x40, 0x20, 0x00)); // brightest channel raised to 128
  EXPECT_EQ(state.gradientWeight, 1.0);
  // The top bit of the ARGB word (alpha) marks a colour taken as it is; red's is no mark.
  for (const ZColor own : {ZColor(0x10, 0x20, 0x40, 0x80), ZColor(0x10, 0x20, 0x40)}) {
    graph->itemColor = own;
    graph->GetPaintState(state, &style);
    EXPECT_EQ(state.color, own);
  }
  graph->itemColor = ZColor(0x90, 0x10, 0x10, 0x7F);
  graph->GetPaintState(state, &style);
  EXPECT_EQ(state.color, ZColor(0x80, 0x0E, 0x0E, 0x7F));
  graph->switches[1] = false;
  graph->GetPaintState(state, &style);
  EXPECT_FALSE(state.visible);
  EXPECT_FALSE(meters.ShouldProcessGraph(*graph));
  graph->switches[1] = true;
  // A meter model's switches stand for the item's own.
  ZMeterModelBase model(ZString("LFO"));
  graph->model = &model;
  graph->switches[0] = false;
  graph->GetPaintState(state, &style);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(meters.ShouldProcessGraph(*graph));
  model.switches[1] = 0;
  graph->GetPaintState(state, &style);
  EXPECT_FALSE(state.visible);
  EXPECT_FALSE(meters.ShouldProcessGraph(*graph));
  model.switches[1] = 1;
  graph->switches[0] = true;
  graph->model = nullptr;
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
  // Thirty pixels (one sample each without a sample rate) put the write position at 30.
  const std::vector<float> zeros(30, 0.0f);
  item->PushSamples(zeros.data(), 30);
  item->Update();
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
  EXPECT_EQ(item->position, 30);
  editor.RemoveGraph(*item);
}

const int kHost = 0;

// A set at four samples per pixel (0.005 s per pixel at 800 Hz).
void FourPerPixel(ZMeters& meters) {
  meters.SetHost(&kHost);
  meters.SetSampleRate(800.0);
  ASSERT_EQ(meters.GetSamplesPerPixel(), 4);
}

std::vector<float> Columns(const ZTimeGraphItem& item, int32_t width, bool isStatic, int32_t* next = nullptr) {
  ZAlignedArray<float> out;
  const int32_t n = item.ReadColumns(width, isStatic, out);
  if (next) *next = n;
  std::vector<float> columns;
  for (int32_t i = 0; i < out.Count(); ++i) columns.push_back(out[i]);
  return columns;
}

// Each pixel is the largest of its samples, across calls; values that are not numbers do
// not count, and nothing shows before the update publishes it.
TEST(ZTimeGraphItem, PixelsAreThePeaksOfTheSetsSamplesPerPixel) {
  ZMeters meters;
  FourPerPixel(meters);
  auto* item = new ZTimeGraphItem;
  meters.AddTimeGraph(item);
  item->minimum = -2.0;
  const float inf = INFINITY;
  const float samples[] = {0.1f, 0.5f, 0.2f, 0.3f, NAN, inf, 0.4f, -1.0f, 0.9f, 0.2f};
  item->PushSamples(samples, 3);
  item->PushSamples(samples + 3, 7);
  EXPECT_EQ(item->GetPixelCount(), 0);
  EXPECT_EQ(Columns(*item, 4, false), (std::vector<float>{-2, -2, -2, -2}));
  item->Update();
  EXPECT_EQ(item->GetPixelCount(), 2);
  EXPECT_EQ(Columns(*item, 4, false), (std::vector<float>{-2, -2, 0.5f, 0.4f}));
  int32_t next = -1;
  EXPECT_EQ(Columns(*item, 4, true, &next), (std::vector<float>{0.5f, 0.4f, -2, -2}));
  EXPECT_EQ(next, 2);
  // Two samples end the pixel begun with 0.9; one of nothing but non-numbers paints at
  // the bottom.
  const float junk[] = {NAN, NAN, NAN, -inf, inf, NAN};
  item->PushSamples(junk, 6);
  item->Update();
  EXPECT_EQ(Columns(*item, 3, false), (std::vector<float>{0.4f, 0.9f, -2}));
}

// Static, column x keeps the newest pixel whose index is x modulo the width; scrolling,
// the last width pixels end at the right.
TEST(ZTimeGraphItem, StaticGraphsOverwriteInPlaceAndOthersScroll) {
  ZTimeGraphItem item;
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) item.PushSamples(&v, 1);
  item.Update();
  int32_t next = -1;
  EXPECT_EQ(Columns(item, 3, true, &next), (std::vector<float>{4, 5, 3}));
  EXPECT_EQ(next, 2);
  EXPECT_EQ(Columns(item, 3, false), (std::vector<float>{3, 4, 5}));
  EXPECT_EQ(Columns(item, 5, true, &next), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(next, 0);
  // Beyond the ring's first lap the oldest pixels are gone, the newest kept.
  std::vector<float> ramp(ZTimeGraphItem::kCapacity + 10);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
  item.PushSamples(ramp.data(), int32_t(ramp.size()));
  item.Update();
  const std::vector<float> last = Columns(item, 4, false);
  EXPECT_EQ(last, (std::vector<float>{float(ramp.size() - 4), float(ramp.size() - 3), float(ramp.size() - 2),
                                      float(ramp.size() - 1)}));
  // Nothing wider than the longest plot, nothing for no width.
  EXPECT_EQ(Columns(item, 100000, false).size(), size_t(ZTimeGraphItem::kLongestPlot));
  EXPECT_TRUE(Columns(item, 0, true).empty());
  EXPECT_TRUE(Columns(item, -5, true).empty());
}

// A time base made shorter in the middle of a pixel ends that pixel at once.
TEST(ZTimeGraphItem, AShorterTimeBaseEndsThePixelBeingFilled) {
  ZMeters meters;
  FourPerPixel(meters);
  auto* item = new ZTimeGraphItem;
  meters.AddTimeGraph(item);
  const float a[] = {0.7f, 0.1f, 0.2f};
  item->PushSamples(a, 3);
  meters.SetSampleRate(200.0);  // one sample per pixel
  const float b[] = {0.3f, 0.6f};
  item->PushSamples(b, 2);
  item->Update();
  EXPECT_EQ(Columns(*item, 3, false), (std::vector<float>{0.7f, 0.3f, 0.6f}));
}

// The curve in a bitmap: one value per column at its row of the Y range, the band at the
// write position; scrolling graphs draw no band.
TEST(ZTimeGraphItem, PaintsItsPixelsAsACurveOverThePlot) {
  ZMeters meters;
  meters.SetHost(&kHost);
  auto* item = new ZTimeGraphItem;
  meters.AddTimeGraph(item);
  item->useOwnColor = true;
  item->itemColor = ZColor(0xFF, 0xFF, 0x00);
  item->maximum = 2.0;
  ZGraphEditor editor;
  editor.Flags = 0;
  editor.UpdateLayout(ZRect(0, 0, 59, 20), 12, 36);
  editor.AddGraph(*item);
  std::vector<float> values(40, 1.0f);  // the middle row
  for (size_t i = 20; i < 40; ++i) values[i] = 2.0f;  // the top row
  item->PushSamples(values.data(), 40);
  item->Update();
  ZBitmap bitmap(60, 21);
  ZDrawerToZBitmap drawer(&bitmap);
  const auto paint = [&] {
    bitmap.Fill(ZColor(0, 0, 0, 255));
    editor.PaintGraph(drawer);
  };
  const auto colour = [&](int32_t x, int32_t y) { return *bitmap.PixelAt(x, y) & 0xFFFFFF; };
  const auto yellow = [&](int32_t x, int32_t y) {
    const uint32_t c = colour(x, y);
    return (c >> 16) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && (c & 0xFF) < 0x40;
  };
  paint();
  EXPECT_TRUE(yellow(10, 10));
  EXPECT_FALSE(yellow(10, 0));
  EXPECT_TRUE(yellow(30, 0));
  EXPECT_FALSE(yellow(30, 10));
  // Columns 40 to 59 have no pixel: the bottom row. The band ends at column 40.
  EXPECT_TRUE(yellow(50, 20));
  EXPECT_EQ(item->position, 40);
  EXPECT_NE(colour(37, 5), 0u);
  EXPECT_EQ(colour(45, 5), 0u);
  // Scrolling: the 40 pixels end at the right edge, no band.
  meters.SetTimeGraphStatic(false);
  paint();
  EXPECT_TRUE(yellow(10, 20));
  EXPECT_TRUE(yellow(30, 10));
  EXPECT_TRUE(yellow(50, 0));
  EXPECT_EQ(colour(37, 5), 0u);
  // With a fill, the area below the curve takes the colour.
  item->fillValue = 1.0;
  paint();
  EXPECT_NE(colour(50, 10), 0u);
  editor.RemoveGraph(*item);
}

// The GUI reads while the feed writes, neither waiting: every column read is a value the
// feed wrote or the empty value, and the published count only grows.
TEST(ZTimeGraphItem, TheGuiReadsWhileTheFeedWrites) {
  ZTimeGraphItem item;
  std::atomic<bool> done{false};
  std::thread feed([&] {
    float block[64];
    for (int32_t k = 0; k < 2000; ++k) {
      for (int32_t i = 0; i < 64; ++i) block[i] = float((k * 64 + i) % 7) * 0.125f;
      item.PushSamples(block, 64);
      item.Update();
    }
    done = true;
  });
  ZAlignedArray<float> out;
  int64_t seen = 0;
  bool valid = true, monotonic = true;
  while (!done) {
    const int64_t n = item.GetPixelCount();
    monotonic &= n >= seen;
    seen = n;
    item.ReadColumns(300, true, out);
    for (int32_t x = 0; x < out.Count(); ++x) {
      const float v = out[x] / 0.125f;
      valid &= v >= 0 && v <= 6 && v == std::floor(v);
    }
  }
  feed.join();
  EXPECT_TRUE(valid);
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(item.GetPixelCount(), 2000 * 64);
}

} // namespace
