#include "plugin/editor/ZEditorAnalyzerView.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(ZEditorAnalyzerView, TheAxisSpans20HzTo20kHzAndLabelsFrequencies) {
  EXPECT_DOUBLE_EQ(ZEditorAnalyzerView::kLogLow, std::log10(20.0));
  EXPECT_DOUBLE_EQ(ZEditorAnalyzerView::kLogHigh, std::log10(20000.0));
  EXPECT_EQ(Utf8Of(ZEditorAnalyzerView::FrequencyText(3.0)), Utf8Of(FormatFrequency(1000.0)));
  EXPECT_EQ(ZEditorAnalyzerView::XToPixel(ZEditorAnalyzerView::kLogLow, 301), 0.0);
  EXPECT_DOUBLE_EQ(ZEditorAnalyzerView::XToPixel(ZEditorAnalyzerView::kLogHigh, 301), 300.0);
  // The read-out: frequency, MIDI note 69 without deviation, the value.
  const std::string readout = Utf8Of(ZEditorAnalyzerView::ReadoutText(std::log10(440.0), ZString("-6 dB")));
  EXPECT_EQ(readout, Utf8Of(FormatFrequency(440.0)) + "\n" + Utf8Of(FormatFrequencyAsNoteAndCents(440.0)) + "\n-6 dB");
  EXPECT_EQ(Utf8Of(FormatFrequencyAsNoteAndCents(440.0)), "A4 (0 cents)");
}

// A display of source 1 over an analyzer fed a 1 kHz sine.
TEST(ZEditorAnalyzerView, ASineShowsItsPeakAtItsFrequency) {
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  ZPluginDefinition definition;
  auto* analyzer = new ZSpectrumAnalyzer;
  analyzer->Source = 2;
  {
    ZScopedLock hold(definition.lock);
    definition.analyzers[0] = analyzer;
  }
  analyzer->Setup(48000.0, true);
  const int32_t width = 301, height = 100;
  ZBitmap target(width, height);
  ZDrawerToZBitmap inner(&target);
  {
    ZEditorAnalyzerView view(&root, ZString("Graph"), &definition, 1);
    view.size = ZPoint(width, height);
    ZControlDrawer drawer(&inner, &view);
    // Without a display the analyzer takes no blocks: the first paint registers it.
    view.PaintBackground(drawer);
    EXPECT_EQ(view.GetAttached(), analyzer);
    EXPECT_EQ(analyzer->DisplayCount.load(), 1);
    std::vector<float> sine(48000);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0));
    const float* channels[2] = {sine.data(), sine.data()};
    for (size_t at = 0; at + 512 <= sine.size(); at += 512) {
      const float* block[2] = {channels[0] + at, channels[1] + at};
      analyzer->FeedSources(block, block, block, 512, 2);
    }
    target.Fill(ZColor(0, 0, 0));
    view.PaintBackground(drawer);
    const std::vector<float>& curve = view.GetCurve();
    ASSERT_EQ(curve.size(), size_t(width));
    const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
    EXPECT_NEAR(double(peak), ZEditorAnalyzerView::XToPixel(3.0, width), 3.0);
    EXPECT_GT(curve[size_t(peak)], -20.0f);
    EXPECT_LT(curve[10], curve[size_t(peak)] - 30.0f);
  }
  // The display went: the analyzer takes blocks for no one.
  EXPECT_EQ(analyzer->DisplayCount.load(), 0);
  ZScopedLock hold(definition.lock);
  definition.ClearDisplays();
}

} // namespace
