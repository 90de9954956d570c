// Envelopes from an audio file's level: the intervals, the scaling, the portion and the
// file loading with its failures.
#include "library/gui/editors/ZSampleLevelAnalyzer.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class ZSampleLevelAnalyzerTest : public ZEnvelopeMenuTest {
protected:
  // A sample of `frames` frames at 48 kHz, every sample of channel c at level[c].
  static void Fill(ZSampleBuffer& b, int32_t channels, int32_t frames) {
    b.SetFormat(channels, 48000.0, frames, true);
  }
};

TEST_F(ZSampleLevelAnalyzerTest, TwoSecondsWithTheDefaultsGiveAHundredPointsEvery480Samples) {
  ZSampleBuffer b;
  Fill(b, 2, 96000);
  // Interval k peaks at k / 100 in channel 0; channel 1 is loud everywhere and ignored.
  for (int32_t k = 0; k < 100; ++k) b.GetChannel(0)[k * 480 + 7] = -float(k) / 100.0f;
  for (int32_t i = 0; i < 96000; ++i) b.GetChannel(1)[i] = 1.0f;
  b.GetChannel(0)[60000] = 0.9f;  // beyond the default end of 1 s
  graph.Points.MinX = 2.0;
  graph.Points.MaxX = 4.0;
  graph.Points.MinY = -1.0;
  ZSampleLevelAnalyzer analyzer(window.get(), graph);
  analyzer.SetSample(b);
  ASSERT_EQ(graph.Points.Count(), 100);
  EXPECT_EQ(graph.Points[0].X, 2.0);
  EXPECT_NEAR(graph.Points[1].X, 2.02, 1e-12);
  EXPECT_NEAR(graph.Points[99].X, 2.0 + 0.99 * 2.0, 1e-12);
  EXPECT_EQ(graph.Points[99].Y, 1.0);   // the loudest interval on MaxY
  EXPECT_EQ(graph.Points[0].Y, -1.0);   // silence on MinY
  EXPECT_NEAR(graph.Points[50].Y, -1.0 + 2.0 * 50.0 / 99.0, 1e-6);
}

// The time axis's major ticks (the labels an unzoomed view shows) split the sample evenly,
// up to its end however long it is.
TEST_F(ZSampleLevelAnalyzerTest, TheTimeAxisLabelsAreEvenlySpacedToTheSamplesEnd) {
  struct Case {
    int32_t frames;
    std::vector<const char*> labels;
  } cases[] = {
      {96000, {"0 s", "500ms", "1 s", "1500ms", "2 s"}},
      {2880000, {"0 s", "15 s", "30 s", "45 s", "60 s"}},  // a minute: past the old 20 s of ticks
      {24000, {"0 s", "100ms", "200ms", "300ms", "400ms", "500ms"}},
  };
  for (const Case& c : cases) {
    ZSampleBuffer b;
    Fill(b, 1, c.frames);
    ZSampleLevelAnalyzer analyzer(window.get(), graph);
    analyzer.SetSample(b);
    std::vector<std::string> majors;
    std::vector<double> positions;
    for (const ZGraphScaleTick& tick : analyzer.timeScale.Ticks)
      if (tick.Level == 0) {
        majors.push_back(Utf8Of(tick.Label.GetText()));
        positions.push_back(tick.Position);
      }
    EXPECT_EQ(majors, std::vector<std::string>(c.labels.begin(), c.labels.end())) << c.frames;
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(positions.back(), 1.0, 1e-12);
    for (size_t i = 0; i < positions.size(); ++i)
      EXPECT_NEAR(positions[i], double(i) / double(positions.size() - 1), 1e-9) << c.frames << " " << i;
  }
}

TEST_F(ZSampleLevelAnalyzerTest, TheEndIsClampedASilentPortionLiesOnMinYAndAnEmptyPortionHasNoPoints) {
  ZSampleBuffer b;
  Fill(b, 1, 1000);  // shorter than the default end
  ZSampleLevelAnalyzer::AnalyseLevels(b, 0.001, 0.0, 1.0, graph.Points);
  // 999 frames in intervals of 48: 21 points, all silent.
  EXPECT_EQ(graph.Points.Count(), 21);
  for (double y : Ys()) EXPECT_EQ(y, 0.0);
  b.GetChannel(0)[998] = 0.5f;  // in the last, shorter interval
  ZSampleLevelAnalyzer::AnalyseLevels(b, 0.001, 0.0, 1.0, graph.Points);
  EXPECT_EQ(graph.Points[20].Y, 1.0);
  EXPECT_EQ(graph.Points[19].Y, 0.0);
  for (double end : {0.01, 0.005}) {
    ZSampleLevelAnalyzer::AnalyseLevels(b, 0.001, 0.01, end, graph.Points);
    EXPECT_EQ(graph.Points.Count(), 0) << end;
  }
}

TEST_F(ZSampleLevelAnalyzerTest, ADetailBelowOneSampleStillAdvances) {
  ZSampleBuffer b;
  b.SetFormat(1, 4000.0, 100, true);
  ZSampleLevelAnalyzer::AnalyseLevels(b, 0.0001, 0.0, 1.0, graph.Points);  // 0.4 samples
  EXPECT_EQ(graph.Points.Count(), 99);
}

TEST_F(ZSampleLevelAnalyzerTest, MarkersAndDetailReanalyseButNotWithoutASample) {
  AddPoint(0.5, 0.5);
  ZSampleLevelAnalyzer analyzer(window.get(), graph);
  analyzer.detail.Set(0.02);
  analyzer.detailKnob->ExecuteOnChange();
  EXPECT_EQ(graph.Points.Count(), 1);  // nothing loaded: nothing changes
  EXPECT_FALSE(analyzer.sampleGraph->IsVisible());
  ZSampleBuffer b;
  Fill(b, 1, 48000);
  analyzer.SetSample(b);
  EXPECT_TRUE(analyzer.sampleGraph->IsVisible());
  EXPECT_EQ(analyzer.sampleGraph->RangeMaxX, 1.0);
  EXPECT_EQ(graph.Points.Count(), 50);
  // A marker's change event is what a drag fires.
  analyzer.endTime = 0.5;
  analyzer.endMarker.changeEvent.ExecuteImmediately({nullptr, &analyzer.endMarker, 0});
  EXPECT_EQ(graph.Points.Count(), 25);
  analyzer.startTime = 0.5;
  analyzer.startMarker.changeEvent.ExecuteImmediately({nullptr, &analyzer.startMarker, 0});
  EXPECT_EQ(graph.Points.Count(), 0);
}

TEST_F(ZSampleLevelAnalyzerTest, TheMarkersSitOnTheWaveformAndReachTheWholeSample) {
  ZSampleLevelAnalyzer analyzer(window.get(), graph);
  ZSampleBuffer b;
  Fill(b, 1, 96000);
  analyzer.SetSample(b);
  for (ZVerticalValueMarker* m : {&analyzer.startMarker, &analyzer.endMarker}) {
    EXPECT_EQ(m->GetGraph(), analyzer.sampleGraph);
    EXPECT_EQ(m->colorIndex, 2);
    EXPECT_EQ(m->ranges.x1, 2.0);  // the sample's duration
  }
  EXPECT_EQ(Utf8Of(analyzer.startMarker.label), "Start");
  EXPECT_EQ(Utf8Of(analyzer.endMarker.label), "End");
  EXPECT_EQ(analyzer.startMarker.tagSide, 1);
  EXPECT_EQ(analyzer.endMarker.tagSide, -1);
  EXPECT_EQ(analyzer.endMarker.tagPosition, 1.0);
  // Loading does not move the markers: 1 s of the 2 s is analysed.
  EXPECT_EQ(analyzer.endTime, 1.0);
  EXPECT_EQ(graph.Points.Count(), 100);
  // Laid out, the end marker's line lies half-way across the plot.
  analyzer.sampleGraph->UpdateLayout(ZRect(0, 0, 400, 300));
  analyzer.endMarker.UpdateTransform(*analyzer.sampleGraph);
  const ZRect& plot = analyzer.sampleGraph->PlotRect;
  EXPECT_NEAR(analyzer.endMarker.LinePixel(), (plot.left + plot.right) / 2.0, 1.0);
}

TEST_F(ZSampleLevelAnalyzerTest, FilesThatCannotBeLoadedShowTheirErrorAndLeaveNoSample) {
  ZTempFolder folder;
  const std::string empty = folder.Path() + "/empty.wav", junk = folder.Path() + "/junk.wav",
                    fifo = folder.Path() + "/pipe.wav";
  std::ofstream(empty, std::ios::binary) << "";
  std::ofstream(junk, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ZString path;
  dialogs.audio = [&](ZSampleBuffer& sample) {
    LoadRegularAudioFile(path, sample);
    return true;
  };
  AddPoint(0.5, 0.5);
  ZSampleLevelAnalyzer analyzer(window.get(), graph);
  for (const std::string& file : {empty, junk, fifo, folder.Path()}) {
    path = ZStringOfUtf8(file);
    analyzer.OnLoadFile();
    EXPECT_EQ(analyzer.sample.GetLength(), 0) << file;
    EXPECT_FALSE(analyzer.sampleGraph->IsVisible());
  }
  EXPECT_EQ(handler.errors.size(), 4u);
  EXPECT_EQ(graph.Points.Count(), 1);
  EXPECT_EQ(dialogs.calls[0], "Convert audio level into graph");
}

TEST_F(ZSampleLevelAnalyzerTest, TheMenuRunsTheWindowAndKeepsWhatItMade) {
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  dialogs.runWindow = [&](ZControl& window) {
    auto& analyzer = dynamic_cast<ZSampleLevelAnalyzer&>(window);
    ZSampleBuffer b;
    b.SetFormat(1, 48000.0, 48000, true);
    analyzer.SetSample(b);
    return 2;
  };
  menu.OnAnalyseAudio();
  EXPECT_EQ(graph.Points.Count(), 100);
}

} // namespace
