// The multiband base in the plug-in core's frame: block processing over all bands, the
// set-up and the queries for the whole, and the preparation around every block.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"
#include "plugin/modulation/ZLFO.h"

#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/ZReportSink.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZCountingLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 256;

struct Recorder final : ZReportSink {
  Recorder() : previous(ZReportSink::Install(this)) {}
  ~Recorder() override { ZReportSink::Install(previous); }
  void Report(std::u16string_view text) override { texts.emplace_back(text.begin(), text.end()); }
  std::vector<std::string> texts;
  ZReportSink* previous;
};

class Frame : public ::testing::Test {
protected:
  void Prepare(int32_t kind, int32_t bands, uint16_t options = ZAudioPluginMB::kDefaultOptions) {
    mb = std::make_unique<ZTestMultiband>(options);
    mb->PrepareParameters();
    mb->SetSampleRate(48000.0);
    mb->SetPreparedBlockSize(kFrames);  // as a host tells it before the set-up
    mb->SetBandCount(bands);
    mb->crossoverType.Value().Set(kind);
    mb->Setup();
    ASSERT_EQ(mb->GetCrossoverKind(), kind);
    stride = mb->GetChannelStride();
    for (int32_t c = 0; c < stride; ++c) {
      input[c].assign(kFrames, 0.0f);
      output[c].assign(kFrames, 0.0f);
      for (int32_t i = 0; i < kFrames; ++i) input[c][size_t(i)] = float(0.25 * std::sin(0.03 * i + c));
      in[c] = input[c].data();
      out[c] = output[c].data();
    }
  }
  void Run() { mb->ProcessBasicPlugin(in, out, kFrames); }
  float In(int32_t c, int32_t i) const { return input[c][size_t(i)]; }
  float Out(int32_t c, int32_t i) const { return output[c][size_t(i)]; }
  static void Settle(ZValueParameter& p, double x) {
    p.GetProcessingStorage().Write(x);
    p.SetPrevious(x);
  }

  std::unique_ptr<ZTestMultiband> mb;
  std::vector<float> input[8], output[8];
  float* in[8] = {};
  float* out[8] = {};
  int32_t stride = 2;
};

TEST_F(Frame, ParallelBandsAddUp) {
  Prepare(ZAudioPluginMB::kParallel, 3);
  Run();
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(c, i), 3.0f * In(c, i), 1e-6) << c << " " << i;
}

TEST_F(Frame, OneBandWritesTheOutputs) {
  Prepare(ZAudioPluginMB::kAnalog, 1);
  mb->bands[0]->factor = 2.0f;
  Run();
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(c, i), 2.0f * In(c, i), 1e-6);
}

TEST_F(Frame, TempGainRaisesTheBandsAndLowersTheSum) {
  Prepare(ZAudioPluginMB::kParallel, 2, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kTempGainPresent);
  Settle(mb->tempGain, 6.0);
  Run();
  float peak = 0.0f;
  for (int32_t i = 0; i < kFrames; ++i) peak = std::max(peak, std::fabs(In(0, i)));
  EXPECT_NEAR(mb->bands[0]->inputPeak, peak * std::pow(10.0f, 0.3f), 1e-5);
  // Two bands of 2x each, lowered by 6 dB: twice the input.
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(0, i), 2.0f * In(0, i), 1e-5);
}

TEST_F(Frame, LevelCurveInDecibels) {
  Prepare(ZAudioPluginMB::kLevel, 2);
  float curve[4];
  // The value is a volume (its gain is the square): 0.5 is -12 dB, 0.01 and below -80 dB.
  const std::pair<double, float> cases[] = {{0.0, -80.0f}, {0.005, -80.0f}, {1.0, 0.0f}, {0.5, -12.0412f}};
  for (auto [value, db] : cases) {
    Settle(mb->crossoverLevelValue, value);
    mb->FillLevelCurve(curve, 4);
    for (float v : curve) EXPECT_NEAR(v, db, 1e-3) << value;
  }
}

// A failure in the block: reported, the outputs carry the input, the next block runs.
TEST_F(Frame, AFailedBlockPassesTheInput) {
  Prepare(ZAudioPluginMB::kLevel, 2);
  mb->bands[0]->factor = 3.0f;
  mb->throwInSetupCrossover = true;
  Recorder recorder;
  Run();
  ASSERT_EQ(recorder.texts.size(), 1u);
  EXPECT_EQ(recorder.texts[0].rfind("SYSTEM EXCEPTION! ZAudioPluginMB::ProcessBasicPlugin", 0), 0u);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ(Out(0, i), In(0, i));
  mb->throwInSetupCrossover = false;
  mb->crossoverType.Value().Set(ZAudioPluginMB::kParallel);
  mb->ReInitializeCrossover(false, false);
  Run();
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(0, i), 4.0f * In(0, i), 1e-6);
}

TEST_F(Frame, AFailingBandPassesTheInputForItsBlock) {
  Prepare(ZAudioPluginMB::kParallel, 2);
  mb->bands[1]->throwInBlock = true;
  Recorder recorder;
  Run();
  EXPECT_EQ(recorder.texts.size(), 1u);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ(Out(1, i), In(1, i));
  mb->bands[1]->throwInBlock = false;
  Run();
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(1, i), 2.0f * In(1, i), 1e-6);
}

TEST_F(Frame, OutputGainActsOnTheWetShare) {
  Prepare(ZAudioPluginMB::kParallel, 2);
  Settle(mb->outputGain, -6.0);
  Settle(mb->dryWet, 0.0);
  Run();  // at wet 0 the output gain is neutral
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(0, i), 2.0f * In(0, i), 1e-6);
  mb->mbDryWetAffectsOutputGain = false;
  Run();
  const float g = float(std::exp(-6.0 * 0.11512925464970228));
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(Out(0, i), 2.0f * g * In(0, i), 1e-6);
}

// Blocks of every kind neither allocate nor borrow from the shared scratch pool, whose
// lock another thread may hold: the band buffers, the level curve, the delayed dry signal
// and the splitters' frames are the plug-in's own, made at set-up.
TEST_F(Frame, BlocksNeitherAllocateNorBorrow) {
  const struct Case {
    int32_t kind;
    uint16_t options;
  } cases[] = {
      {ZAudioPluginMB::kAnalog, ZAudioPluginMB::kDefaultOptions},
      {ZAudioPluginMB::kLinearPhase, ZAudioPluginMB::kDefaultOptions},
      {ZAudioPluginMB::kLevel, ZAudioPluginMB::kDefaultOptions},
      {ZAudioPluginMB::kSerial, ZAudioPluginMB::kDefaultOptions},
      {ZAudioPluginMB::kSpectrum, ZAudioPluginMB::kDefaultOptions},
      {ZAudioPluginMB::kParallel, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation},
  };
  for (const Case& c : cases) {
    Prepare(c.kind, 3, c.options);
    mb->bands[1]->latency = 16;
    mb->Setup();
    if (c.options & ZAudioPluginMB::kLatencyCompensation) {
      ASSERT_GT(mb->DryDelays().Count(), 0);
    }
    Run();
    mb->BandLimit(0).Value().Set(2.5);
    mb->BandLimit(0).NotifyChanged();
    ZScratchPoolWatch pool;
    ZAllocationCounter counter;
    for (int32_t block = 0; block < 3; ++block) {
      mb->PrepareBlock(kFrames);
      Run();
    }
    EXPECT_EQ(counter.Count(), 0) << c.kind;
    EXPECT_EQ(pool.Borrowed(), 0) << c.kind;
  }
}

// A block longer than the set-up's runs in pieces of the set-up's length, as the same
// samples given as blocks of that length.
TEST_F(Frame, ALongerBlockThanTheSetUpsRunsInPieces) {
  constexpr int32_t kLong = 3 * kFrames + 5;
  for (int32_t kind : {ZAudioPluginMB::kAnalog, ZAudioPluginMB::kLevel}) {
    std::vector<float> got[2], want[2];
    for (int32_t run = 0; run < 2; ++run) {
      Prepare(kind, 3, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
      mb->bands[1]->latency = 16;
      mb->Setup();
      std::vector<float> x[2], y[2];
      for (int32_t c = 0; c < 2; ++c) {
        x[c].resize(kLong);
        y[c].assign(kLong, 0.0f);
        for (int32_t i = 0; i < kLong; ++i) x[c][size_t(i)] = float(0.25 * std::sin(0.011 * i + c));
      }
      const int32_t piece = run == 0 ? kLong : kFrames;
      for (int32_t at = 0; at < kLong; at += piece) {
        float* ins[2] = {x[0].data() + at, x[1].data() + at};
        float* outs[2] = {y[0].data() + at, y[1].data() + at};
        mb->ProcessBasicPlugin(ins, outs, std::min(piece, kLong - at));
      }
      for (int32_t c = 0; c < 2; ++c) (run == 0 ? got : want)[c] = y[c];
    }
    EXPECT_EQ(got[0], want[0]) << kind;
    EXPECT_EQ(got[1], want[1]) << kind;
    EXPECT_NE(got[0], std::vector<float>(kLong, 0.0f)) << kind;
  }
}

TEST_F(Frame, LatencyOfTheBands) {
  struct Case {
    int32_t kind, expected;
  };
  for (const Case& c : {Case{ZAudioPluginMB::kSerial, 60}, Case{ZAudioPluginMB::kParallel, 30}}) {
    Prepare(c.kind, 3);
    for (int32_t b = 0; b < 3; ++b) mb->bands[size_t(b)]->latency = 10 * (b + 1);
    mb->bands[3]->latency = 1000;  // beyond the band count
    EXPECT_EQ(mb->GetLatency(), c.expected);
    for (int32_t b = 0; b < 3; ++b) mb->bands[size_t(b)]->sleepTail = 5 * (b + 1);
    EXPECT_EQ(mb->GetSleepTail(), c.expected / 2);
  }
  Prepare(ZAudioPluginMB::kLinearPhase, 3);
  mb->bands[1]->latency = 30;
  EXPECT_EQ(mb->GetLatency(), 30 + 3072);
}

TEST_F(Frame, TailOfTheBands) {
  struct Case {
    int32_t kind, bands, expected;
  };
  const Case cases[] = {{ZAudioPluginMB::kAnalog, 2, 4096},       {ZAudioPluginMB::kLinearPhase, 2, 2 * 3072},
                        {ZAudioPluginMB::kSpectrum, 2, 2 * 2048},  {ZAudioPluginMB::kAnalog, 1, 0},
                        {ZAudioPluginMB::kParallel, 2, 0}};
  for (const Case& c : cases) {
    Prepare(c.kind, c.bands);
    EXPECT_EQ(mb->GetTailLength(), c.expected) << c.kind << " " << c.bands;
  }
  Prepare(ZAudioPluginMB::kParallel, 3);
  mb->bands[1]->tail = -1;
  EXPECT_EQ(mb->GetTailLength(), -1);
}

TEST_F(Frame, SetUpOfTheBands) {
  Prepare(ZAudioPluginMB::kAnalog, 2);
  // Every band module is set up, also beyond the band count.
  for (ZTestBandPlugin* band : mb->bands) EXPECT_GT(band->GetPreparedBlockSize(), 0);
  // The block size: the smallest limit of the bands in use, at least 1.
  mb->bands[1]->SetBaseBlockLimit(300);
  mb->bands[4]->SetBaseBlockLimit(10);
  mb->UpdateMaxBlockSize();
  EXPECT_EQ(mb->GetMaxBlockSize(), 300);
  mb->bands[0]->SetBaseBlockLimit(0);
  mb->UpdateMaxBlockSize();
  EXPECT_EQ(mb->GetMaxBlockSize(), 1);
  // Sleep only when every band in use may.
  mb->UpdateSleepOption();
  EXPECT_TRUE(mb->HasState(ZAudioPlugin::kSleepEffective));
  mb->bands[1]->SetCapability(ZAudioPlugin::kCanSleep, false);
  mb->UpdateSleepOption();
  EXPECT_FALSE(mb->HasState(ZAudioPlugin::kSleepEffective));
}

// The unprocessed channel of a pair: the all-passes of every split, "Analog" only.
TEST_F(Frame, BypassedChannelKeepsThePhaseOfTheBands) {
  Prepare(ZAudioPluginMB::kAnalog, 3);
  const std::vector<float> x = ZTestNoise(kFrames, 3);
  std::vector<float> y(x);
  mb->ProcessBypassed(y.data(), kFrames, true);
  std::vector<double> reference(x.begin(), x.end());
  ZCrossoverFilter& iir = mb->Crossover().IIR;
  ASSERT_EQ(iir.AllPassSplits[0].SectionCount, 1);
  ZTestFilterChain(iir.AllPassSplits[0], reference);
  ZTestFilterChain(iir.AllPassSplits[1], reference);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_NEAR(y[size_t(i)], reference[size_t(i)], 1e-5) << i;
  struct Case {
    int32_t kind, bands, mode;
  };
  for (const Case& c : {Case{ZAudioPluginMB::kAnalog, 1, 3}, Case{ZAudioPluginMB::kParallel, 3, 3},
                        Case{ZAudioPluginMB::kAnalog, 3, 0}, Case{ZAudioPluginMB::kAnalog, 3, 1}}) {
    Prepare(c.kind, c.bands);
    mb->crossoverAnalogMode.Value().Set(c.mode);
    mb->ReInitializeCrossover(false, false);
    std::vector<float> same(x);
    mb->ProcessBypassed(same.data(), kFrames, true);
    EXPECT_EQ(same, x) << c.kind << " " << c.bands << " " << c.mode;
  }
}

// A running modulator that follows the side chain reads it too: the side chain is split
// while one is on (and the modulators run), with two input buses only.
TEST(MultibandSideChain, AModulatorFollowingTheSideChainUsesIt) {
  const struct Case {
    const char* what;
    int32_t inputs;
    bool enabled, sideChain, linked;
    bool inUse;
  } cases[] = {
      {"following, on, linked", 2, true, true, true, true},
      {"not following", 2, true, false, true, false},
      {"switched off", 2, false, true, true, false},
      {"without targets the modulators do not run", 2, true, true, false, false},
      {"one input bus", 1, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZTestMultiband mb;
    mb.SetModulatorCount(2);
    mb.PrepareParameters();
    mb.SetSampleRate(48000.0);
    mb.SetInputCount(c.inputs);
    mb.Setup();
    ZLFO& lfo = *mb.GetLFO(1);
    if (c.linked) lfo.AddLink(ZString("Band gain 1"));
    lfo.SideChain.SetOn(c.sideChain);
    lfo.Enabled.SetOn(c.enabled);
    mb.UpdateModulatorsActive();
    mb.PrepareBlock(kFrames);
    EXPECT_EQ(mb.IsSideChainInUse(), c.inUse);
  }
}

TEST_F(Frame, SideChainInUseOnlyWithTwoInputsAndAReader) {
  Prepare(ZAudioPluginMB::kAnalog, 2);
  mb->bands[0]->SetInputCount(2);
  mb->PrepareBlock(kFrames);
  EXPECT_FALSE(mb->IsSideChainInUse()) << "one input bus";
  mb->SetInputCount(2);
  mb->bands[0]->SetInputCount(1);
  mb->bands[3]->SetInputCount(2);  // beyond the band count
  mb->PrepareBlock(kFrames);
  EXPECT_FALSE(mb->IsSideChainInUse());
  mb->bands[1]->SetInputCount(2);
  mb->PrepareBlock(kFrames);
  EXPECT_TRUE(mb->IsSideChainInUse());
}


// The band latency compensation is made at set-up; before a block it follows a latency,
// bypass or band count change in place when the lines and their storage allow, and
// otherwise leaves the rebuild to the set-up queue. No block allocates.
TEST_F(Frame, LatencyCompensationFollowsTheBandsWithoutAllocatingInABlock) {
  // Each band's first line length, -1 for a band without lines; empty without lines.
  auto lengths = [](const ZAudioPluginMB::DelayLines& delays) {
    std::vector<int32_t> out;
    for (const auto& band : delays) out.push_back(band.Count() == 0 ? -1 : band[0].GetRequestedLength());
    return out;
  };
  using L = std::vector<int32_t>;
  Prepare(ZAudioPluginMB::kParallel, 3, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
  mb->bands[1]->latency = 64;
  mb->Setup();
  EXPECT_EQ(lengths(mb->BandDelays()), (L{64, 0, 64})) << "made by the set-up";
  EXPECT_EQ(lengths(mb->DryDelays()), (L{0, 64, 0}));
  const struct Step {
    const char* what;
    int32_t latency;  // band 1's
    bool bypass;      // band 1 bypassed
    bool setup;       // a set-up first
    L block, queued;  // band lines after the block, after the set-up queue ran
  } steps[] = {
      {"shorter", 32, false, false, {32, 0, 32}, {32, 0, 32}},
      {"bypassed: lines pass through", 32, true, false, {0, 0, 0}, {0, 0, 0}},
      {"back, longer within the storage", 48, false, false, {48, 0, 48}, {48, 0, 48}},
      {"beyond the storage", 5000, false, false, {48, 0, 48}, {5000, 0, 5000}},
      {"equal after a set-up: no lines", 0, false, true, {}, {}},
      {"apart again: lines to make", 64, false, false, {}, {64, 0, 64}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    mb->bands[1]->latency = step.latency;
    mb->BandBypass(1).SetOn(step.bypass);
    if (step.setup) mb->Setup();
    ZAllocationCounter counter;
    mb->PrepareBlock(kFrames);
    Run();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(lengths(mb->BandDelays()), step.block);
    mb->SetupQueue().ExecutePendingEvents();
    EXPECT_EQ(lengths(mb->BandDelays()), step.queued);
  }
  EXPECT_EQ(lengths(mb->DryDelays()), (L{0, 64, 0}));
}

// A set-up since a block asked for longer lines makes them: the request then takes no
// set-up lock (a block meeting one taken passes dry). One still unanswered takes them.
TEST_F(Frame, ACompensationRequestAnsweredByASetUpTakesNoLock) {
  Prepare(ZAudioPluginMB::kParallel, 3, ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kLatencyCompensation);
  auto* parameters = new ZCountingLock;
  auto* processing = new ZCountingLock;
  mb->ReplaceLocks(std::unique_ptr<ZLockable>(parameters), std::unique_ptr<ZLockable>(processing));
  auto first = [&] { return mb->BandDelays().Count() == 0 ? -1 : mb->BandDelays()[0][0].GetRequestedLength(); };
  mb->bands[1]->latency = 64;
  mb->Setup();
  ASSERT_EQ(first(), 64);
  // Beyond the lines' storage: the block leaves them to the set-up queue.
  mb->bands[1]->latency = 5000;
  mb->PrepareBlock(kFrames);
  Run();
  ASSERT_EQ(first(), 64);
  mb->Setup();
  ASSERT_EQ(first(), 5000);
  int32_t before[2] = {parameters->Holds(), processing->Holds()};
  mb->SetupQueue().ExecutePendingEvents();
  EXPECT_EQ(parameters->Holds(), before[0]);
  EXPECT_EQ(processing->Holds(), before[1]);
  EXPECT_EQ(first(), 5000);
  mb->bands[1]->latency = 9000;
  mb->PrepareBlock(kFrames);
  Run();
  before[0] = parameters->Holds();
  before[1] = processing->Holds();
  mb->SetupQueue().ExecutePendingEvents();
  EXPECT_GT(parameters->Holds(), before[0]);
  EXPECT_GT(processing->Holds(), before[1]);
  EXPECT_EQ(first(), 9000);
}

} // namespace
