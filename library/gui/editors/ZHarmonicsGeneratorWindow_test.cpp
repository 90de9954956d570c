// The harmonics generator window, headless: the analyzer controls that follow the sample,
// bound values clamped, the seed, the file and the analysis, and the editor's toggle.
#include "library/gui/editors/ZHarmonicsGeneratorWindow.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"
#include "library/gui/editors/testing/ZGeneratorWindowTest.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One period of 480 frames (100 Hz at 48 kHz): the fundamental and a third harmonic.
void FillPeriodic(ZSampleBuffer& sample, int32_t frames) {
  // At frame 120 the phase is a quarter turn, so the sample is 0.6 - 0.3 = 0.3: the third harmonic
  // is then at its negative peak.
  sample.SetFormat(1, 48000.0, frames, true);
  for (int32_t i = 0; i < frames; ++i) {
    const double t = 2.0 * M_PI * double(i) / 480.0;
    sample.GetChannel(0)[i] = float(0.6 * std::sin(t) + 0.3 * std::sin(3.0 * t));
  }
}

class ZHarmonicsGeneratorWindowTest : public ZGeneratorWindowTest {
protected:
  // Builds the window directly on the fixture's generator and editor, without the editor's opener,
  // and hands ownership to the test. The control pointers a test takes from it end with it.
  std::unique_ptr<ZHarmonicsGeneratorWindow> Make() {
    return std::make_unique<ZHarmonicsGeneratorWindow>(&G(), editor);
  }
};

// Both rounds name a file but hold no frames; they differ in SampleAvailable alone. The state is
// set before Make, since the test makes no later call to refresh the controls and so checks what
// the constructor decides.
TEST_F(ZHarmonicsGeneratorWindowTest, AMissingSampleFileHidesTheAnalyzerButKeepsTheRatioOfAnalysedHarmonics) {
  for (bool available : {false, true}) {
    G().SampleFilePath = ZString("/nonexistent/folder/sample.wav");
    G().SampleAvailable = available;
    G().LoadedSample.Clear();
    auto w = Make();
    EXPECT_EQ(Utf8Of(w->id), "SignalGenerator_Harmonics_Generator");
    EXPECT_EQ(Utf8Of(w->GetCaption()), "Harmonics generator");
    EXPECT_FALSE(w->IsVisible()); // the opener shows it
    for (ZControl* c : {static_cast<ZControl*>(w->sampleGraph), static_cast<ZControl*>(w->periodGraph),
                        static_cast<ZControl*>(w->log), static_cast<ZControl*>(w->averagingKnob),
                        static_cast<ZControl*>(w->detectionSwitcher)}) {
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(c->IsVisible()) << Utf8Of(c->id);
    }
    // The switcher's caption is a control of its own and has to be hidden along with it.
    ASSERT_NE(w->detectionSwitcher->attachedLabel, nullptr);
    EXPECT_FALSE(w->detectionSwitcher->attachedLabel->IsVisible());
    ASSERT_NE(w->sampleRatioKnob, nullptr);
    // Without a loaded sample the ratio knob follows SampleAvailable: hidden in the first round,
    // shown in the second.
    EXPECT_EQ(w->sampleRatioKnob->IsVisible(), available);
  }
}

// The values are written straight into the generator before the window exists, so the clamping has
// to come from binding the controls: 3.0 becomes 1.0, -7.0 becomes -1.0, and mode 7 becomes 2, the
// last index of the three detection modes.
TEST_F(ZHarmonicsGeneratorWindowTest, StoredValuesOutsideTheirRangesAreBoundClamped) {
  G().Harmonics.Harmonicity = 3.0;
  G().Harmonics.Slope = -7.0;
  G().DetectionMode = 7;
  auto w = Make();
  EXPECT_EQ(G().Harmonics.Harmonicity, 1.0);
  EXPECT_EQ(G().Harmonics.Slope, -1.0);
  EXPECT_EQ(G().DetectionMode, 2);
  // Pins the index of each knob: SampleRatio is expected at 4 and Sharpen at 5. Tests that index
  // the array, such as the one that turns knobs[1] as Slope, depend on this order.
  const char* ids[10] = {"Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "SampleRatio",
                         "Sharpen",     "Noise", "Clean",    "Compress",           "Harmonize"};
  for (int32_t i = 0; i < 10; ++i) {
    ASSERT_NE(w->knobs[i], nullptr) << i;
    EXPECT_EQ(Utf8Of(w->knobs[i]->id), ids[i]);
  }
  EXPECT_EQ(w->knobs[0]->parent, static_cast<ZControl*>(w->generatorPanel));
  EXPECT_EQ(w->knobs[5]->parent, static_cast<ZControl*>(w->postPanel));
  // The ratio knob sits one level deeper than the others checked here: its parent is a container
  // inside the analyzer panel.
  EXPECT_EQ(w->knobs[4]->parent->parent, static_cast<ZControl*>(w->analyzerPanel));
}

TEST_F(ZHarmonicsGeneratorWindowTest, TheSeedButtonNeverGivesTheAllOnesSeed) {
  editor->OnOpenHarmonicsGenerator({nullptr, editor->generatorButton, 0, 0, 0});
  ZHarmonicsGeneratorWindow* w = editor->GetHarmonicsGenerator();
  ASSERT_NE(w, nullptr);
  // The state the random generator should reach on its next step: all ones in the 32 bits above
  // the low 16.
  const uint64_t wanted = (uint64_t(0xFFFFFFFFu) << 16) | 0x77;
  // Runs the generator's linear step backwards (subtract the increment, multiply by the inverse of
  // the multiplier, keep the masked bits), so the next draw lands on the wanted state. The seed is
  // then expected to be 0 instead of 0xFFFFFFFF.
  ZRandom::SetState(((wanted - ZRandom::kIncrement) * 0xDFE05BCB1365ull) & ZRandom::kMask);
  // Counting starts after the window is open, so the single change expected below belongs to the
  // seed click.
  ZChangeCounter changes(editor);
  w->OnNewSeed({nullptr, w->seedButton, 0, 0, 0});
  EXPECT_EQ(G().Seed, 0u);
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(ZHarmonicsGeneratorWindowTest, ALoadedFileWaitsForTheNextAnalysisWhichMatchesTheGenerators) {
  auto w = Make();
  // Stands in for the file dialog: the callback fills the sample and returns true, as for a chosen
  // file.
  dialogs.audio = [](ZSampleBuffer& sample) {
    FillPeriodic(sample, 48000);
    return true;
  };
  // Taken before the load, to show that loading alone leaves the earlier analysis results as they
  // were.
  const int32_t periodBefore = G().PeriodBuffer.GetLength();
  const std::vector<float> magnitudesBefore(G().SampleMagnitudes, G().SampleMagnitudes + 16);
  w->OnLoadFile({nullptr, w->fileButton, 0, 0, 0});
  EXPECT_EQ(dialogs.calls.back(), "Analyse audio file");
  EXPECT_EQ(G().LoadedSample.GetLength(), 48000);
  EXPECT_TRUE(w->sampleGraph->IsVisible());
  EXPECT_TRUE(w->averagingKnob->IsVisible());
  // The curve points at the generator's own buffer, not at a copy, so the generator has to outlive
  // the graph's use of it.
  EXPECT_EQ(w->sampleCurve.sample, &G().LoadedSample);
  // Not analysed yet: the period and the sample harmonics are the previous ones.
  EXPECT_EQ(G().PeriodBuffer.GetLength(), periodBefore);
  EXPECT_EQ(std::vector<float>(G().SampleMagnitudes, G().SampleMagnitudes + 16), magnitudesBefore);

  // Averaging at the knob's middle, as a change of the knob: the analysis runs.
  ASSERT_TRUE(w->averagingKnob->value->SetNormalized(0.5));
  w->averagingKnob->ExecuteOnChange();
  // An analysed period has 8192 frames here although the signal repeats every 480, so the tests
  // can use this length as the sign that an analysis has run.
  EXPECT_EQ(G().PeriodBuffer.GetLength(), 8192);
  EXPECT_EQ(w->periodCurve.sample, &G().PeriodBuffer);
  EXPECT_EQ(Utf8Of(w->log->GetText()), Utf8Of(G().AnalysisMessage));
  // The same analysis run on the generator directly.
  ZSignalGenerator reference;
  FillPeriodic(reference.LoadedSample, 48000);
  // The position, averaging and detection mode are copied before AnalyzeSample. The comparison
  // below is byte for byte over the whole array, so a single differing setting or rounding could
  // fail it.
  reference.SamplePosition = G().SamplePosition;
  reference.SampleAveraging = G().SampleAveraging;
  reference.DetectionMode = G().DetectionMode;
  reference.AnalyzeSample();
  EXPECT_TRUE(G().SampleAvailable);
  EXPECT_EQ(std::memcmp(G().SampleMagnitudes, reference.SampleMagnitudes, sizeof reference.SampleMagnitudes), 0);
  // The third harmonic stands out of its neighbours.
  EXPECT_GT(G().SampleMagnitudes[2], 4.0f * G().SampleMagnitudes[1]);
  // Index 0 is the fundamental, so index 2 is the third harmonic; indices 1 and 3 are the second
  // and fourth, which the signal does not contain.
  EXPECT_GT(G().SampleMagnitudes[2], 4.0f * G().SampleMagnitudes[3]);
}

TEST_F(ZHarmonicsGeneratorWindowTest, DraggingThePositionLineMovesTheAnalysisThere) {
  FillPeriodic(G().LoadedSample, 48000);
  G().SamplePosition = 0.25;
  auto w = Make();
  ZGraphEditor* graph = w->sampleGraph;
  // Automatic sizing is switched off before the size is set by hand, and ComputeGeometry must
  // follow so that PlotRect belongs to the new size.
  graph->SetFlag(kFlagAutomaticSize, false);
  graph->size = ZPoint(300, 160);
  graph->ComputeGeometry();
  const ZRect plot = graph->PlotRect;
  ASSERT_GT(plot.Width(), 100);
  // Maps a fraction of the sample to a pixel column inside the graph: with the plot from 40 to
  // 290, 0.5 gives 165.
  auto at = [&](double fraction) { return plot.left + int32_t(std::lround(fraction * (plot.right - plot.left))); };
  // Hands the event straight to the marker. The columns are relative to the graph, so the graph's
  // window position is added to give the coordinates events carry.
  auto send = [&](int32_t kind, int32_t x) {
    ZInputEvent e;
    e.kind = kind;
    e.x = graph->windowPos.x + x;
    e.y = graph->windowPos.y + (plot.top + plot.bottom) / 2;
    return w->positionMarker.ProcessEvent(*graph, e);
  };
  namespace K = ZInputEventKind;
  // The line is at 0.25. With a plot wider than 100 pixels, 0.6 is at least 35 columns away, so
  // the press must be refused.
  EXPECT_FALSE(send(K::MouseLeftDown, at(0.6))); // away from the line
  const int32_t analysedBefore = G().PeriodBuffer.GetLength();
  // Two pixels beside the line still take hold of it.
  ASSERT_TRUE(send(K::MouseLeftDown, at(0.25) + 2));
  EXPECT_TRUE(w->positionMarker.IsDragging());
  EXPECT_TRUE(send(K::MouseMove, at(0.5)));
  EXPECT_NEAR(G().SamplePosition, 0.5, 0.01);
  EXPECT_EQ(G().PeriodBuffer.GetLength(), analysedBefore); // the analysis waits for the release
  // The release carries a new column without a move before it, so the marker must take the
  // position from the release as well.
  EXPECT_TRUE(send(K::MouseLeftUp, at(0.75)));
  EXPECT_FALSE(w->positionMarker.IsDragging());
  EXPECT_NEAR(G().SamplePosition, 0.75, 0.01);
  EXPECT_EQ(G().PeriodBuffer.GetLength(), 8192);
  EXPECT_TRUE(G().SampleAvailable);
  // Dragged past the end: the position stays within the sample.
  ASSERT_TRUE(send(K::MouseLeftDown, at(0.75)));
  // Released 50 pixels right of the plot, the position must be exactly 1.0.
  EXPECT_TRUE(send(K::MouseLeftUp, plot.right + 50));
  EXPECT_EQ(G().SamplePosition, 1.0);
}

TEST_F(ZHarmonicsGeneratorWindowTest, ADamagedFileShowsTheErrorAndKeepsTheHarmonics) {
  auto w = Make();
  const std::vector<float> before(G().Harmonics.Magnitudes, G().Harmonics.Magnitudes + 32);
  // The return type is spelled out because a lambda that just throws would otherwise return void.
  // The exception must be caught inside OnLoadFile and reach the handler as its message.
  dialogs.audio = [](ZSampleBuffer&) -> bool { throw ZException(ZString("Test"), ZString("The file is damaged.")); };
  w->OnLoadFile({nullptr, w->fileButton, 0, 0, 0});
  EXPECT_EQ(handler.errors, (std::vector<std::string>{"The file is damaged."}));
  EXPECT_EQ(std::vector<float>(G().Harmonics.Magnitudes, G().Harmonics.Magnitudes + 32), before);
  EXPECT_FALSE(w->sampleGraph->IsVisible());
}

TEST_F(ZHarmonicsGeneratorWindowTest, ATruncatedWaveFileShowsTheErrorAndKeepsTheHarmonics) {
  // A RIFF header announcing a second of 16-bit mono at 48 kHz, followed by 16 bytes.
  ZTempFolder folder;
  const std::string path = folder.Path() + "/truncated.wav";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts what follows its first eight bytes: 4 for WAVE, 24 for the format
    // chunk, 8 for the data chunk's header, which makes 36, plus the announced 96000 data bytes.
    u32(36 + 96000);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // A 16-byte format chunk: PCM, one channel, 48000 frames a second, 96000 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(48000);
    u32(96000);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(96000);
    const char few[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::fwrite(few, 1, sizeof few, f);
    std::fclose(f);
  }
  auto w = Make();
  // A distinct value among the harmonics, so that a reset to defaults on the failed load would
  // show in the comparison.
  G().Harmonics.Magnitudes[4] = 0.5f;
  const std::vector<float> before(G().Harmonics.Magnitudes, G().Harmonics.Magnitudes + 32);
  dialogs.audio = [&](ZSampleBuffer& sample) {
    LoadRegularAudioFile(ZStringOfUtf8(path), sample);
    return true;
  };
  w->OnLoadFile({nullptr, w->fileButton, 0, 0, 0});
  // Only the number of errors is checked, since the wording belongs to the audio loader.
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_EQ(std::vector<float>(G().Harmonics.Magnitudes, G().Harmonics.Magnitudes + 32), before);
  EXPECT_TRUE(G().SampleFilePath.IsEmpty());
  EXPECT_FALSE(w->sampleGraph->IsVisible());
}

TEST_F(ZHarmonicsGeneratorWindowTest, TheGeneratorButtonShowsHidesAndShowsTheSameWindow) {
  ASSERT_NE(editor->generatorButton, nullptr);
  EXPECT_EQ(editor->generatorButton->parent, editor->harmonicsPage);
  const ZClickEventInfo click{nullptr, editor->generatorButton, 0, 0, 0};
  editor->OnOpenHarmonicsGenerator(click);
  ZHarmonicsGeneratorWindow* w = editor->GetHarmonicsGenerator();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsReallyVisible());
  // The second click hides the window without destroying it; the third must bring back the same
  // object, so pointers to it stay usable.
  editor->OnOpenHarmonicsGenerator(click);
  EXPECT_FALSE(w->IsReallyVisible());
  editor->OnOpenHarmonicsGenerator(click);
  EXPECT_EQ(editor->GetHarmonicsGenerator(), w);
  EXPECT_TRUE(w->IsReallyVisible());
  // A knob change reaches the editor's ApplyChange.
  ZChangeCounter changes(editor);
  // The top of the knob's normalized range corresponds to a slope of 1.0, the upper end of its -1
  // to 1 range.
  ASSERT_TRUE(w->knobs[1]->value->SetNormalized(1.0));
  w->knobs[1]->ExecuteOnChange();
  EXPECT_EQ(G().Harmonics.Slope, 1.0);
  EXPECT_GE(changes.changes, 1);
}

} // namespace
