#include "plugin/multiband/ZAudioPluginMB.h"

#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/platform/ZReportSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class Crossover : public ::testing::Test {
protected:
  void Prepare(double rate, uint16_t options = ZAudioPluginMB::kDefaultOptions) {
    mb = std::make_unique<ZTestMultiband>(options);
    mb->PrepareParameters();
    mb->SetSampleRate(rate);
  }
  ZRecordingSplitter& Splitter() { return *mb->splitter; }
  void Build(int32_t kind) {
    Splitter().calls.clear();
    mb->SetupCrossover(kind, true);
  }
  std::unique_ptr<ZTestMultiband> mb;
};

TEST(ZAudioPluginMBStatic, NearestPowerOfTwo) {
  struct Case {
    int32_t n, result;
  };
  const Case cases[] = {{0, 0}, {2, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 8}, {1882, 2048}, {1536, 1024}, {4096, 4096}};
  for (const Case& c : cases) EXPECT_EQ(ZAudioPluginMB::NearestPowerOfTwo(c.n), c.result) << c.n;
}

TEST_F(Crossover, LinearPhaseLengthFollowsTheRate) {
  for (auto [rate, length] : {std::pair{44100.0, 2048}, std::pair{96000.0, 4096}, std::pair{48000.0, 2048}}) {
    Prepare(rate);
    Splitter().firLatency = 1024;
    Build(ZAudioPluginMB::kLinearPhase);
    EXPECT_EQ(Splitter().firKind, ZAudioPluginMB::kLinearPhase) << rate;
    EXPECT_EQ(Splitter().firLength, length) << rate;
    EXPECT_EQ(mb->GetCrossoverLatency(), 1024);
    EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kLinearPhase);
    ASSERT_EQ(Splitter().frequencies.size(), 2u);
    EXPECT_NEAR(Splitter().frequencies[0], 200.0, 1e-9);
    EXPECT_NEAR(Splitter().frequencies[1], 2000.0, 1e-9);
  }
}

TEST_F(Crossover, AnalogLPIsPhaseCorrectedAboveTheFirstTwoModes) {
  Prepare(48000.0);
  struct Case {
    int32_t mode, kind, firLength;
  };
  // Length (max(mode, 4) x 2048 - 6144) at 48 kHz, to the nearest power of two.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 2048}, {3, 1, 2048}, {5, 1, 4096}, {7, 1, 8192}};
  for (const Case& c : cases) {
    mb->crossoverAnalogMode.Value().Set(c.mode);
    Splitter().firLength = 0;
    Build(ZAudioPluginMB::kAnalogLP);
    EXPECT_EQ(mb->GetCrossoverKind(), c.kind) << c.mode;
    EXPECT_EQ(Splitter().firLength, c.firLength) << c.mode;
    EXPECT_EQ(Splitter().iirMode, c.mode) << "the IIR design comes first";
  }
}

TEST_F(Crossover, AnalogDesignsTheIIRSplitter) {
  Prepare(48000.0);
  mb->BandLimit(0).Value().Set(0.5);  // below the range: limited to 20 Hz
  Build(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(Splitter().calls, (std::vector<std::string>{"delete spectral", "iir", "iir states", "delete fir states"}));
  EXPECT_EQ(Splitter().iirBands, 3);
  EXPECT_NEAR(Splitter().frequencies[0], 20.0, 1e-9);
  EXPECT_EQ(Splitter().states, mb->GetInputCount() * mb->GetChannelStride());
  EXPECT_EQ(mb->GetCrossoverLatency(), 0);
}

TEST_F(Crossover, SpectrumTransformAndSettings) {
  Prepare(48000.0);
  mb->crossoverSpectralResolution.Value().Set(0.5);
  mb->crossoverSmoothing.Value().Set(0.5);
  Splitter().spectralLatency = 3072;
  Build(ZAudioPluginMB::kSpectrum);
  const auto& s = Splitter().spectral;
  EXPECT_EQ(s.transformSize, 2048);
  EXPECT_EQ(s.smoothing, 128);  // 0.5^2 x 0.25 x 2048
  EXPECT_DOUBLE_EQ(s.overlap, 0.75);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(mb->GetCrossoverLatency(), 3072);
  Prepare(96000.0);
  mb->crossoverSpectralResolution.Value().Set(1.0);
  Build(ZAudioPluginMB::kTonalTransient);
  EXPECT_EQ(Splitter().spectral.transformSize, 16384);
  EXPECT_EQ(Splitter().spectral.mode, 1);
}

TEST_F(Crossover, LevelSplitsInDecibels) {
  Prepare(48000.0);
  mb->BandLimit(0).Value().Set(ZParameterCrossoverLimit::kMinimum);
  mb->BandLimit(1).Value().Set(ZParameterCrossoverLimit::kMaximum);
  Build(ZAudioPluginMB::kLevel);
  ASSERT_EQ(Splitter().levels.size(), 2u);
  EXPECT_NEAR(Splitter().levels[0], -40.0, 1e-9);
  EXPECT_NEAR(Splitter().levels[1], 0.0, 1e-9);
  EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kLevel);
  EXPECT_EQ(mb->BandLimit(0).GetLink(), &mb->LevelModel());
}

TEST_F(Crossover, DisplayModelsByKind) {
  Prepare(48000.0);
  struct Case {
    int32_t kind;
    ZValue* model;
  };
  const Case cases[] = {{0, nullptr}, {2, nullptr}, {4, &mb->LevelModel()}, {5, &mb->PanoramaModel()},
                        {6, &mb->ShareModel()}, {7, &mb->ShareModel()}, {8, &mb->LevelModel()},
                        {9, &mb->ShareModel()}, {10, &mb->ShareModel()}};
  for (const Case& c : cases) {
    Build(c.kind);
    for (int j = 0; j < mb->GetSplitCount(); ++j) EXPECT_EQ(mb->BandLimit(j).GetLink(), c.model) << c.kind;
  }
}

TEST_F(Crossover, ReservedTypesBuildSerial) {
  Prepare(48000.0);
  for (int32_t index : {10, 11, 12, 13}) {
    mb->crossoverType.Value().Set(index);
    Splitter().calls.clear();
    mb->ReInitializeCrossover(false, false);
    EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kSerial) << index;
    EXPECT_EQ(mb->GetCrossoverLatency(), 0);
    EXPECT_EQ(Splitter().calls, (std::vector<std::string>{"clear iir states", "delete fir states"})) << index;
    EXPECT_FALSE(mb->IsCrossoverDirty());
  }
}

TEST_F(Crossover, BandMasksAndTooFewBands) {
  Prepare(48000.0);
  Splitter().firLatency = 900;
  Build(ZAudioPluginMB::kLinearPhase);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mb->GetBandMask(i), (-1 << 6) | (1 << i)) << i;
  mb->SetBandCount(1);
  Build(ZAudioPluginMB::kLinearPhase);
  EXPECT_EQ(mb->GetBandMask(0), -1);
  EXPECT_EQ(mb->GetCrossoverLatency(), 0);
  EXPECT_EQ(Splitter().calls, (std::vector<std::string>{"clear iir states", "delete fir states", "delete spectral"}));
  // A module without band plug-ins builds nothing either.
  ZTestMultiband empty(ZAudioPluginMB::kDefaultOptions, 0);
  empty.PrepareParameters();
  empty.SetupCrossover(ZAudioPluginMB::kAnalog, true);
  EXPECT_EQ(empty.GetCrossoverLatency(), 0);
  EXPECT_EQ(empty.GetBandCount(), 1);
}

TEST_F(Crossover, SettingChangesRequestARebuild) {
  Prepare(48000.0);
  mb->crossoverSmoothing.SetValueNormalized(0.3);
  mb->crossoverSmoothing.NotifyChanged();
  EXPECT_TRUE(mb->IsCrossoverDirty());
  mb->ReInitializeCrossover(false, false);
  EXPECT_FALSE(mb->IsCrossoverDirty());
  // The level slope is read by the level crossover itself.
  mb->crossoverType.Value().Set(ZAudioPluginMB::kLevel);
  mb->ReInitializeCrossover(false, false);
  mb->crossoverLevelSlope.NotifyChanged();
  EXPECT_FALSE(mb->IsCrossoverDirty());
  mb->crossoverType.Value().Set(ZAudioPluginMB::kAnalog);
  mb->ReInitializeCrossover(false, false);
  mb->crossoverLevelSlope.NotifyChanged();
  EXPECT_TRUE(mb->IsCrossoverDirty());
}

// Band lines as lengths per band (first line of each band), or empty.
std::vector<int32_t> Lengths(const ZAudioPluginMB::DelayLines& delays) {
  std::vector<int32_t> out;
  for (const auto& band : delays) out.push_back(band.Count() == 0 ? -1 : band[0].GetRequestedLength());
  return out;
}

TEST_F(Crossover, LatencyCompensation) {
  struct Case {
    std::vector<int32_t> latencies;
    int32_t bypassed;
    uint16_t options;
    std::vector<int32_t> bandLines, dryLines;
  };
  const uint16_t on = ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation;
  const uint16_t noDry = on & ~ZAudioPluginMB::kDryWetPresent;
  const Case cases[] = {
      {{0, 64, 0}, -1, on, {64, 0, 64}, {0, 64, 0}},
      {{32, 32, 32}, -1, on, {}, {32, 32, 32}},
      {{0, 64, 0}, 1, on, {}, {}},  // the bypassed band counts 0
      {{10, 64, 0}, -1, noDry, {54, 0, 64}, {}},
      {{0, 64, 0}, -1, ZAudioPluginMB::kDefaultOptions, {}, {}},
      {{-50, 64, 0}, -1, on, {64, 0, 64}, {0, 64, 0}},  // a negative latency counts as none
  };
  for (const Case& c : cases) {
    Prepare(48000.0, c.options);
    for (size_t b = 0; b < c.latencies.size(); ++b) mb->bands[b]->latency = c.latencies[b];
    if (c.bypassed >= 0) mb->BandBypass(c.bypassed).SetOn(true);
    mb->UpdateModulationBlockSize();
    EXPECT_EQ(Lengths(mb->BandDelays()), c.bandLines) << c.latencies[0] << " " << c.latencies[1];
    EXPECT_EQ(Lengths(mb->DryDelays()), c.dryLines) << c.latencies[0] << " " << c.latencies[1];
    const int32_t lines = mb->GetInputCount() * mb->GetChannelStride();
    for (const auto& band : mb->BandDelays()) EXPECT_EQ(band.Count(), lines);
  }
}

struct Recorder final : ZReportSink {
  Recorder() : previous(ZReportSink::Install(this)) {}
  ~Recorder() override { ZReportSink::Install(previous); }
  void Report(std::u16string_view text) override { texts.emplace_back(text.begin(), text.end()); }
  std::vector<std::string> texts;
  ZReportSink* previous;
};

TEST_F(Crossover, FailuresGoToTheReportHook) {
  Prepare(48000.0, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
  mb->bands[1]->throwOnLatency = true;
  Recorder recorder;
  mb->UpdateModulationBlockSize();
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"SYSTEM EXCEPTION! ZAudioPluginMB::InitMultiBandLatencyCompensation"}));
  // Kinds outside the list build nothing.
  for (int32_t kind : {-3, 13, 99}) {
    Build(kind);
    EXPECT_EQ(mb->GetCrossoverLatency(), 0);
    const std::vector<std::string> analog = {"delete spectral", "iir", "iir states", "delete fir states"};
    const std::vector<std::string> serial = {"clear iir states", "delete fir states"};
    EXPECT_EQ(Splitter().calls, kind < 0 ? analog : serial) << kind;
  }
}

} // namespace
