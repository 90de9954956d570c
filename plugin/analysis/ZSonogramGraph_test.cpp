// The sonogram: palette colours, the history ring and its strips, the line queue's limit,
// what a change re-renders, and the picture's order (newest line at the bottom).
#include "plugin/analysis/ZSonogramGraph.h"

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kN = ZSpectrumAnalyzer::kPointCount;

// An enabled sonogram that shows curves as they come: no slope, no smoothing.
void Prepare(ZSpectrumAnalyzer& a) {
  a.SonogramEnabled = true;
  a.Slope = 0.0;
  a.Smoothness = 0.0;
  a.SetupSmoothing();
  a.Setup(48000.0, true);
}

// A flat line at the level that maps to v on the default -60 dB floor.
std::vector<float> Line(double v) { return std::vector<float>(kN, float(std::pow(10.0, -60.0 * (1.0 - v) / 20.0))); }

TEST(ZSonogramGraph, DefaultPaletteColoursByLevel) {
  const ZSonogramGradient gradient;
  const struct {
    float v;
    uint32_t argb;
  } cases[] = {{0.0f, 0x00000000}, {0.2f, 0xFF143C78}, {0.4f, 0xFFBE6E00}, {0.6f, 0xFFFFBE00},
               {0.8f, 0xFFFFFFFF}, {0.95f, 0xFFFFFFFF}, {1.0f, 0xFFFFFFFF}, {-1.0f, 0x00000000},
               // Half way from C0 to C1: f = 128 of each channel.
               {0.1f, 0x7F0A1E3C}};
  for (const auto& c : cases) EXPECT_EQ(ZSonogramGraph::PaletteColor(gradient.Colors, c.v), c.argb) << c.v;
}

TEST(ZSonogramGraph, TheHistoryHoldsOneLinePerRowInStripsOf64) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  ZSonogramGraph& s = a.Sonogram;
  s.Render(200, 100, 0.0, 1.0);
  EXPECT_EQ(s.GetLineCount(), 100);
  ASSERT_EQ(s.GetStripCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(s.GetStrip(i)->Width, 200);
    EXPECT_EQ(s.GetStrip(i)->Height, 64);
  }
  EXPECT_EQ(s.RowsRendered, 100);
  // More than 256 lines between two paints: the excess is lost.
  const std::vector<float> line = Line(0.5);
  int32_t queued = 0;
  for (int32_t i = 0; i < 300; ++i) queued += s.PushLine(line.data()) ? 1 : 0;
  EXPECT_EQ(queued, 256);
  s.Render(200, 100, 0.0, 1.0);
  EXPECT_EQ(s.GetPendingCount(), 0);
  EXPECT_EQ(s.GetWritePosition(), 256 % 100);
}

TEST(ZSonogramGraph, SettingChangesRecolourTheWholeHistoryButOpacityDoesNot) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  ZSonogramGraph& s = a.Sonogram;
  s.Render(120, 80, 0.0, 1.0);
  const auto rendered = [&](auto change) {
    const int64_t before = s.RowsRendered;
    change();
    s.Render(120, 80, 0.0, 1.0);
    return s.RowsRendered - before;
  };
  EXPECT_EQ(rendered([] {}), 0);
  const std::vector<float> line = Line(0.5);
  EXPECT_EQ(rendered([&] {
              for (int i = 0; i < 3; ++i) s.PushLine(line.data());
            }),
            3);
  EXPECT_EQ(rendered([&] { a.SonogramAlpha = 0.3f; }), 0);
  EXPECT_EQ(rendered([&] { a.Slope = 1.5; }), 80);
  EXPECT_EQ(rendered([&] { a.Gain = -3.0; }), 80);
  EXPECT_EQ(rendered([&] { a.ResolutiondB = -90; }), 80);
  EXPECT_EQ(rendered([&] {
              a.Smoothness = 0.05;
              a.SetupSmoothing();
            }),
            80);
  EXPECT_EQ(rendered([&] { a.SonogramColors.Colors[2] = ZColor::FromValue(0xFF00FF00); }), 80);
  const int64_t before = s.RowsRendered;
  s.Render(120, 80, 0.25, 0.75);  // zoomed
  EXPECT_EQ(s.RowsRendered - before, 80);
}

TEST(ZSonogramGraph, TheNewestLineIsAtTheBottomInItsPaletteColour) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  a.Alpha = 1.0f;
  ZSonogramGraph& s = a.Sonogram;
  s.Render(16, 10, 0.0, 1.0);
  const std::vector<float> older = Line(0.4), newer = Line(0.6);
  s.PushLine(older.data());
  s.PushLine(newer.data());
  s.Render(16, 10, 0.0, 1.0);
  EXPECT_EQ(*s.GetStrip(0)->PixelAt(5, 1), 0xFFFFBE00u);  // ring slot 1: the newer line
  ZBitmap picture(16, 10);
  picture.Fill(ZColor::FromValue(0xFF000000));
  ZDrawerToZBitmap drawer(&picture);
  s.Paint(drawer, ZRect(0, 0, 15, 9), 255);
  EXPECT_EQ(*picture.PixelAt(3, 9) & 0xFFFFFF, 0xFFBE00u);  // newest, bottom row
  EXPECT_EQ(*picture.PixelAt(3, 8) & 0xFFFFFF, 0xBE6E00u);
  EXPECT_EQ(*picture.PixelAt(3, 0) & 0xFFFFFF, 0x000000u);  // empty history: transparent
}

TEST(ZSonogramGraph, LinesComeFromTheAnalysisOnlyOnceShownAndDisablingClears) {
  ZSpectrumAnalyzer a;
  a.EnableWhenHidden = true;
  Prepare(a);
  std::vector<float> sine(8192);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(0.13 * double(i)));
  const float* channels[1] = {sine.data()};
  a.Feed(channels, channels, channels, 8192, 1);
  EXPECT_EQ(a.Sonogram.GetPendingCount(), 0);  // no history yet
  a.Sonogram.Render(64, 32, 0.0, 1.0);
  ZAllocationCounter counter;
  a.Feed(channels, channels, channels, 8192, 1);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_GT(a.Sonogram.GetPendingCount(), 0);
  a.SonogramEnabled = false;
  a.Update(true);
  EXPECT_EQ(a.Sonogram.GetLineCount(), 0);
  EXPECT_EQ(a.Sonogram.GetPendingCount(), 0);
}

} // namespace
