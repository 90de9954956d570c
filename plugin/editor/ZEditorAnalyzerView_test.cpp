#include "plugin/editor/ZEditorAnalyzerView.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "plugin/analysis/ZAnalyzerCurve.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumTrace.h"
#include "plugin/core/ZPluginDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// A definition whose slot 1 holds an analyzer, and a display of source 1 over it.
class AnalyzerViewTest : public ::testing::Test {
protected:
  AnalyzerViewTest() { root.SetFlag(kFlagRootPlaceholder, true); }
  ~AnalyzerViewTest() override {
    view.reset();
    ZScopedLock hold(definition.lock);
    definition.ClearDisplays();
  }
  ZSpectrumAnalyzer* Install(uint8_t options = uint8_t(ZSpectrumAnalyzer::kLevelsOnY) | ZEditorAnalyzerView::kFrequencyAxis) {
    auto* analyzer = new ZSpectrumAnalyzer;
    analyzer->Source = 2;
    analyzer->Flags = options;
    ZScopedLock hold(definition.lock);
    if (ZSpectrumAnalyzer* old = definition.analyzers[0]) {
      if (view) view->Forget(*old);
      delete old;
    }
    definition.analyzers[0] = analyzer;
    return analyzer;
  }
  ZEditorAnalyzerView& Bind(ZSpectrumAnalyzer& analyzer) {
    view = std::make_unique<ZEditorAnalyzerView>(&root, ZString("Graph"), &definition, 1);
    view->SetFlag(kFlagAutomaticSize, false);
    view->size = ZPoint(kWidth, kHeight);
    view->BindGraph(analyzer);
    view->UpdateLayout(ZRect(0, 0, kWidth - 1, kHeight - 1), 12, 36);
    return *view;
  }
  void Paint() {
    target.Fill(ZColor(0, 0, 0));
    ZDrawerToZBitmap drawer(&target);
    view->PaintGraph(drawer);
  }
  // Feeds a 0.5 sine of `hz` for a second at 48 kHz.
  static void Feed(ZSpectrumAnalyzer& analyzer, double hz) {
    std::vector<float> sine(48000);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2 * M_PI * hz * double(i) / 48000.0));
    for (size_t at = 0; at + 512 <= sine.size(); at += 512) {
      const float* block[2] = {sine.data() + at, sine.data() + at};
      analyzer.FeedSources(block, block, block, 512, 2);
    }
  }
  static constexpr int32_t kWidth = 341, kHeight = 140;
  ZControl root{nullptr, ZString()};
  ZPluginDefinition definition;
  std::unique_ptr<ZEditorAnalyzerView> view;
  ZBitmap target{kWidth, kHeight};
};

TEST_F(AnalyzerViewTest, TheBindingTakesAxesTextsAndTheReadoutFromTheDisplayOptions) {
  struct Case {
    uint8_t options;
    bool frequencyAxis, readout, decibelLeft, rightLabels;
  };
  const Case cases[] = {
      {0x00, false, false, false, false},
      {0x08, true, false, false, false},
      {0x10, false, false, true, false},
      {0x20, false, false, false, true},
      {0x40, false, true, false, false},
      {0x08 | 0x10 | 0x20 | 0x40, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.options));
    ZSpectrumAnalyzer* analyzer = Install(c.options);
    ZEditorAnalyzerView& v = Bind(*analyzer);
    ZString text;
    // 20 Hz to 20 kHz on the decimal logarithm; the label at 3 reads 1000 Hz.
    EXPECT_EQ(v.RangeMinX, c.frequencyAxis ? std::log10(20.0) : 0.0);
    EXPECT_EQ(v.RangeMaxX, c.frequencyAxis ? std::log10(20000.0) : 1.0);
    EXPECT_EQ(v.XScale != nullptr, c.frequencyAxis);
    if (c.frequencyAxis) {
      EXPECT_EQ(Utf8Of(v.GetXValueText(text, 3.0)), Utf8Of(FormatFrequency(1000.0)));
    }
    EXPECT_EQ((v.Flags & ZGraphEditor::kReadout) != 0, c.readout);
    EXPECT_EQ((v.Flags & ZGraphEditor::kVerticalCrosshair) != 0, c.readout);
    EXPECT_EQ((v.Flags & ZGraphEditor::kHorizontalCrosshair) != 0, c.readout);
    const std::string point = Utf8Of(v.FormatPoint(text, std::log10(440.0), -12.0));
    if (c.readout) {
      EXPECT_NE(point.find("\nA4 (0 cents)\n"), std::string::npos) << point;
    } else {
      EXPECT_EQ(point.find("cents"), std::string::npos) << point;
    }
    EXPECT_EQ(Utf8Of(v.GetYValueText(text, -12.0)) == "-12.00 dB", c.decibelLeft);
    EXPECT_EQ((v.Flags & ZGraphEditor::kYLabelsRight) != 0, c.rightLabels);
    EXPECT_EQ((v.Flags & ZGraphEditor::kRightAxisZoomed) == 0, c.rightLabels);

    if (c.rightLabels) {
      EXPECT_EQ(Utf8Of(v.GetThirdValueText(text, 3.0)), "+3.00 dB");
    }
    // The levels run from the analyzer's floor to 0 dB; the zoom bars stay hidden.
    EXPECT_EQ(v.RangeMinY, double(analyzer->ResolutiondB));
    EXPECT_EQ(v.RangeMaxY, 0.0);
    EXPECT_EQ(v.Flags & (ZGraphEditor::kXZoomer | ZGraphEditor::kYZoomer), 0u);
    // Nine curves listed, the display registered once.
    EXPECT_EQ(v.GetGraphCount(), ZEditorAnalyzerView::kCurveCount);
    EXPECT_EQ(analyzer->DisplayCount.load(), 1);
    EXPECT_EQ(v.GetAttached(), analyzer);
    // The analyzer's second option byte keeps the right axis with the vertical zoom.
    analyzer->SecondFlags = ZEditorAnalyzerView::kRightAxisFollowsZoom;
    EXPECT_NE(Bind(*analyzer).Flags & ZGraphEditor::kRightAxisZoomed, 0u);
  }
}

TEST_F(AnalyzerViewTest, TheZoomWindowsFollowTheAnalyzersViewRecord) {
  ZSpectrumAnalyzer* analyzer = Install();
  analyzer->Zoom.MinX = 0.25;
  analyzer->Zoom.MaxX = 0.75;
  ZEditorAnalyzerView& v = Bind(*analyzer);
  EXPECT_EQ(v.GetZoomXStart(), 0.25);
  EXPECT_EQ(v.GetZoomXEnd(), 0.75);
  analyzer->Zoom.MinY = 0.5;
  analyzer->Setup(48000.0, true);
  Paint();
  EXPECT_EQ(v.GetZoomYStart(), 0.5);
  EXPECT_EQ(v.GetZoomXStart(), 0.25);
}

TEST_F(AnalyzerViewTest, ASinePeaksAtItsFrequencyAndSetsTheReferenceMaximum) {
  ZSpectrumAnalyzer* analyzer = Install();
  analyzer->Setup(48000.0, true);
  ZEditorAnalyzerView& v = Bind(*analyzer);
  Paint();
  // Nothing analysed yet: the analyzer's floor.
  if (!v.GetCurve().empty()) {
    EXPECT_LT(*std::max_element(v.GetCurve().begin(), v.GetCurve().end()), -150.0f);
  }
  EXPECT_LT(analyzer->PeakMax, 1e-6f);
  Feed(*analyzer, 1000.0);
  Paint();
  const std::vector<float>& curve = v.GetCurve();
  const int32_t plotWidth = int32_t(v.PlotRect.Width());
  ASSERT_EQ(curve.size(), size_t(plotWidth));
  const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
  EXPECT_NEAR(double(peak), ZEditorAnalyzerView::XToPixel(3.0, plotWidth), 3.0);
  EXPECT_GT(curve[size_t(peak)], -20.0f);
  EXPECT_LT(curve[10], curve[size_t(peak)] - 30.0f);
  // The peak handler's reference is the highest level of the shown curve.
  EXPECT_NEAR(20.0 * std::log10(double(analyzer->PeakMax)), double(curve[size_t(peak)]), 1.0);
  // Normalised to it, the curve reaches the plot's top row in the tone's column, and
  // stays low far from it.
  auto topRow = [&](int32_t column) {
    for (int32_t y = v.PlotRect.top; y <= v.PlotRect.bottom; ++y) {
      const uint32_t p = *target.PixelAt(column, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 240) return y;
    }
    return int32_t(v.PlotRect.bottom + 1);
  };
  const int32_t column = v.PlotRect.left + int32_t(peak);
  int32_t best = topRow(column);
  for (int32_t d = -2; d <= 2; ++d) best = std::min(best, topRow(column + d));
  EXPECT_LE(best, v.PlotRect.top + 3);
  EXPECT_GT(topRow(v.PlotRect.left + 12), v.PlotRect.top + v.PlotRect.Height() / 3);
}

// The peak handler's reference: the main curves; the second curves only while two signals
// are analysed; the analyzer's further traces' shown curves; the comparison curve while
// it is on. A curve shown out of those rules (a stale item) does not count.
TEST_F(AnalyzerViewTest, ThePeakTakesTheSecondCurvesOnlyForTwoSignalsTheListGraphsAndTheComparisonWhileOn) {
  ZSpectrumAnalyzer* analyzer = Install(uint8_t(ZSpectrumAnalyzer::kLevelsOnY | ZSpectrumAnalyzer::kSourceInput));
  analyzer->Source = 0;  // the input alone: one signal
  ZSpectrumTrace extra;
  ZAnalyzerCurveItem extraItem;
  extraItem.Visible = true;
  analyzer->AddTrace(&extra, ZSpectrumAccumulator::kAverage, &extraItem);
  analyzer->Setup(48000.0, true);
  ZEditorAnalyzerView& v = Bind(*analyzer);
  EXPECT_EQ(v.GetGraphCount(), ZEditorAnalyzerView::kCurveCount + 1);
  constexpr int32_t kMain = 2 * ZSpectrumAccumulator::kAverage, kSecond = kMain + 1;
  // A quiet tone on the main trace, a louder one on the second, the loudest on the extra.
  const auto tone = [&](ZSpectrumTrace& trace, double amplitude) {
    std::vector<float> sine(48000);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(amplitude * std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0));
    for (size_t at = 0; at + 512 <= sine.size(); at += 512) analyzer->FeedTrace(trace, sine.data() + at, 512);
  };
  tone(analyzer->Traces[0], 0.05);
  tone(analyzer->Traces[1], 0.2);
  const auto top = [](const ZAnalyzerGraph& g) {
    float m = 0.0f;
    for (int32_t i = 0; i < g.GetCurrent().Count(); ++i) m = std::max(m, g.GetCurrent()[i]);
    return m;
  };
  ZAnalyzerCurve& main = *analyzer->Curves[kMain];
  ZAnalyzerCurve& second = *analyzer->Curves[kSecond];
  // One signal: the second curve shown by a stale item does not count.
  analyzer->CurveItems[kSecond].Visible = true;
  extraItem.Visible = false;
  Paint();
  ASSERT_GT(top(main), 0.0f);
  EXPECT_FLOAT_EQ(analyzer->PeakMax, top(main));
  // Two signals: it does.
  analyzer->Source = 2;
  analyzer->Update(true);
  ASSERT_TRUE(analyzer->CurveItems[kSecond].Visible);
  tone(analyzer->Traces[0], 0.05);
  tone(analyzer->Traces[1], 0.2);
  Paint();
  ASSERT_GT(top(second), top(main));
  EXPECT_FLOAT_EQ(analyzer->PeakMax, top(second));
  // The further trace's curve, shown, louder still.
  extraItem.Visible = true;
  tone(extra, 0.9);
  Paint();
  EXPECT_GT(analyzer->PeakMax, top(second));
  // The comparison curve counts while it is on, not while only its item shows.
  for (int32_t i = 0; i < analyzer->Comparison.Count(); ++i) analyzer->Comparison[i] = 100.0f;
  extraItem.Visible = false;
  analyzer->ComparisonItem.Visible = true;
  analyzer->ComparisonEnable = false;
  Paint();
  EXPECT_FLOAT_EQ(analyzer->PeakMax, top(second));
  analyzer->ComparisonEnable = true;
  Paint();
  EXPECT_FLOAT_EQ(analyzer->PeakMax, top(analyzer->ComparisonCurve));
  EXPECT_GT(analyzer->PeakMax, top(second));
  view.reset();
  analyzer->RemoveTrace(&extra);
}

TEST_F(AnalyzerViewTest, ADisplayFollowsItsSlotWhenTheAnalyzerIsReplacedOrGone) {
  ZSpectrumAnalyzer* first = Install();
  first->Setup(48000.0, true);
  ZEditorAnalyzerView& v = Bind(*first);
  // A later element of the same source replaces (and deletes) the analyzer: the display
  // lets go at once and takes the new one at its next paint.
  ZSpectrumAnalyzer* second = Install();
  second->Setup(48000.0, true);
  EXPECT_EQ(v.GetAttached(), nullptr);
  EXPECT_EQ(v.GetGraphCount(), 0);
  Feed(*second, 1000.0);  // no display yet: the analyzer takes nothing
  Paint();
  EXPECT_EQ(v.GetAttached(), second);
  EXPECT_EQ(second->DisplayCount.load(), 1);
  EXPECT_EQ(v.GetGraphCount(), ZEditorAnalyzerView::kCurveCount);
  Feed(*second, 1000.0);
  Paint();
  EXPECT_FALSE(v.GetCurve().empty());
  // The slot emptied behind the display's back (a teardown): nothing of it is touched.
  {
    ZScopedLock hold(definition.lock);
    definition.ClearDisplays();
  }
  Paint();
  EXPECT_EQ(v.GetAttached(), nullptr);
  EXPECT_EQ(v.GetGraphCount(), 0);
  EXPECT_TRUE(v.GetCurve().empty());
  EXPECT_EQ(v.GetZoomXStart(), 0.0);
  EXPECT_EQ(v.GetZoomXEnd(), 1.0);
}

} // namespace
