/*
 * Checks the crossover with impulses, constants and sweeps against values worked out by hand or
 * from filter theory. Except for one case through the whole engine and one on a bare module, the
 * tests use a rig that holds the module and its buses: select a kind, fill the inputs, run a
 * block, read the outputs. A new type must be followed by a set-up or a flagged change before the
 * module acts on it. The last cases follow such a change from the block that cannot build it to
 * the queue that does, counting allocations, locks and scratch borrowing.
 */
#include "modules/utility/ZCrossover.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/utility/ZUtilityModules.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/core/testing/ZCountingLock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Rig = ZModuleTestRig<ZCrossover>;

// Runs what is still queued for the GUI thread when it goes out of scope. Declared first in a
// test, it is destroyed last, so events posted while the other objects live or are torn down do
// not reach the next test.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

ZVariant Number(double x) {
  ZVariant v;
  v.SetDouble(x);
  return v;
}

// The type selected and the configuration the next set-up makes.
void Select(Rig& rig, int32_t type, int32_t slope = 3) {
  rig->CrossoverType.Value().Set(type);
  rig->Slope.Value().Set(slope);
  rig->Setup();
}

// Sums every output's channel 0 sample by sample.
std::vector<double> Sum(Rig& rig, int32_t outputs, int32_t count) {
  std::vector<double> sum(size_t(count), 0.0);
  for (int32_t i = 0; i < outputs; ++i)
    for (int32_t k = 0; k < count; ++k) sum[size_t(k)] += rig.Out(i, 0)[k];
  return sum;
}

// Loads one saved module row through the modular engine and follows it to the audio: the row has
// to yield two bands, the 12 dB/oct slope and the stored limit, and the outputs must then add up
// to the expected response.
TEST(ZCrossover, TheProductRowLoadsThroughTheEngineAndSplitsAt632Hz) {
  PendingEvents pending;
  ZUtilityModules::Register();
  ZAudioPluginModular engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{6, false});
  engine.SetSampleRate(48000.0);
  engine.PrepareParameters();
  engine.Setup();
  ZXMLNode root(ZString("Vexasettings"));
  auto* plugins = new ZXMLNode(ZString("Plugins"));
  root.AppendChild(plugins);
  auto* record = new ZXMLNode(ZString("Plugin"));
  plugins->AppendChild(record);
  record->SetAttribute(ZHashedString("X"), ZVariant::FromString(ZString("0")));
  record->SetAttribute(ZHashedString("Y"), ZVariant::FromString(ZString("3")));
  record->SetAttribute(ZHashedString("Name"), ZVariant::FromString(ZString("Crossover")));
  record->SetAttribute(ZHashedString("FullName"), ZVariant::FromString(ZString("Crossover 1")));
  record->SetAttribute(ZHashedString("MaskOut"), ZVariant::FromString(ZString("3")));
  auto* settings = new ZXMLNode(ZString("PluginSettings"));
  record->AppendChild(settings);
  ZVariant scheme;
  scheme.SetBool(true);
  settings->SetAttribute(ZHashedString("#"), scheme);
  settings->SetAttribute(ZHashedString("#Slope"), ZVariant::FromString(ZString("12dB/oct")));
  settings->SetAttribute(ZHashedString("#LevelValue"), Number(0.0));
  // Limits are stored as log10 of the frequency: 10^2.80103 is 632.46 Hz.
  settings->SetAttribute(ZHashedString("#BandLimit1"), Number(2.80103));
  // Flag 0 loads. The set-up after it brings the loaded outputs and slope into the band count and
  // the filters.
  engine.Store(ZXMLStoreContext{0, &root});
  engine.Setup();

  auto* cross = dynamic_cast<ZCrossover*>(engine.FindModule(ZString("Crossover 1")).GetModule());
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->GetBandCount(), 2);
  EXPECT_EQ(cross->Slope.Value().Get(), 2);
  EXPECT_EQ(cross->LevelValue.Value().Get(), 0.0);
  EXPECT_NEAR(std::pow(10.0, cross->BandLimit(1).GetProcessing()), 632.46, 0.01);

  // A unit impulse: the two outputs (LP minus HP) sum to the first-order all-pass
  // (z^-1 - a) / (1 - a z^-1) of the split.
  const double t = std::tan(3.141592653589793 * std::pow(10.0, 2.80103) / 48000.0);
  // t is about 0.04142, so a = 0.95858 / 1.04142 = 0.92046.
  const double a = (1.0 - t) / (1.0 + t);
  EXPECT_NEAR(a, 0.9204589, 1e-6);
  const int32_t n = 512, stride = cross->GetChannelStride();
  // One input bus followed by two output buses, stride channels each, so outs[stride] is output 1,
  // channel 0.
  std::vector<std::vector<float>> buffers(size_t(3 * stride), std::vector<float>(size_t(n), 0.0f));
  std::vector<float*> ins, outs;
  for (int32_t c = 0; c < stride; ++c) ins.push_back(buffers[size_t(c)].data());
  for (int32_t c = 0; c < 2 * stride; ++c) outs.push_back(buffers[size_t(stride + c)].data());
  ins[0][0] = 1.0f;
  cross->ProcessBasicPlugin(ins.data(), outs.data(), n);
  // The impulse response of that all-pass: -0.92046 first, then 1 - a^2 = 0.15276, then each value
  // a times the one before, so 0.14061 at k = 2.
  double expected = -a, previous = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    if (k == 1) expected = 1.0 - a * a;
    else if (k > 1) expected = a * previous;
    EXPECT_NEAR(double(outs[0][k]) + double(outs[size_t(stride)][k]), expected, 1e-6) << k;
    previous = expected;
  }
}

TEST(ZCrossover, DefaultsForSixOutputs) {
  Rig rig(1, 2);
  ASSERT_EQ(rig->GetMaxOutputs(), 6);
  ASSERT_EQ(rig->GetBandLimitCount(), 5);
  const double hertz[] = {63.2, 200.0, 632.5, 2000.0, 6324.6};
  // The defaults lie evenly on the logarithmic scale, each sqrt(10) above the last from 20 Hz up:
  // 63.2, 200, 632.5. The tolerance covers the table's rounding to a tenth.
  for (int32_t k = 1; k <= 5; ++k) EXPECT_NEAR(std::pow(10.0, rig->BandLimit(k).Value().Get()), hertz[k - 1], 0.06) << k;
  EXPECT_EQ(rig->CrossoverType.GetText(), ZString("Analog"));
  EXPECT_EQ(rig->Slope.GetText(), ZString("24dB/oct"));
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kAnalog);
  EXPECT_EQ(rig->GetLatency(), 0);
  EXPECT_EQ(rig->GetTailLength(), 4096);
}

TEST(ZCrossover, ATwoBandSplitOf24dBPerOctaveSumsToAFlatAllPass) {
  Rig rig(1, 2);
  // The default first limit is 63.2 Hz, of which 4096 samples at 48 kHz hold more than five
  // periods, so the tail that is cut off is negligible.
  constexpr int32_t n = 4096;
  rig.In(0, 0)[0] = 1.0f;
  rig.Run(n);
  const std::vector<double> sum = Sum(rig, 2, n);
  // The magnitude of the summed impulse response on a grid of frequencies.
  for (double f = 20.0; f < 20000.0; f *= 1.5) {
    const double w = 2.0 * 3.141592653589793 * f / 48000.0;
    std::complex<double> h(0.0, 0.0);
    for (int32_t k = 0; k < n; ++k) h += sum[size_t(k)] * std::polar(1.0, -w * k);
    EXPECT_NEAR(20.0 * std::log10(std::abs(h)), 0.0, 0.01) << f;
  }
}

// Pins the sizes that SizesFor works out. Linear phase at 44.1 kHz asks for 1882 and still gets
// 2048; "Analog LP" at slope 6 asks for 6144 and gets 4096. Slopes 0 and 1 fall back to plain
// analog, hence design 0 and the fixed tail.
TEST(ZCrossover, DesignSizesLatenciesAndTails) {
  const struct {
    int32_t type, slope;
    double rate;
    int32_t mode, design, tail;  // tail -1: twice the latency
  } cases[] = {
      {ZCrossover::kLinearPhase, 3, 48000.0, ZCrossover::kLinearPhase, 2048, -1},
      {ZCrossover::kLinearPhase, 3, 44100.0, ZCrossover::kLinearPhase, 2048, -1},
      {ZCrossover::kHybrid, 3, 48000.0, ZCrossover::kHybrid, 2048, -1},
      {ZCrossover::kAnalogLP, 6, 48000.0, ZCrossover::kAnalogLP, 4096, -1},
      {ZCrossover::kAnalogLP, 7, 48000.0, ZCrossover::kAnalogLP, 8192, -1},
      {ZCrossover::kAnalogLP, 4, 48000.0, ZCrossover::kAnalogLP, 2048, -1},
      {ZCrossover::kAnalogLP, 0, 48000.0, ZCrossover::kAnalog, 0, 4096},
      {ZCrossover::kAnalogLP, 1, 48000.0, ZCrossover::kAnalog, 0, 4096},
      {ZCrossover::kLevel, 3, 48000.0, ZCrossover::kLevel, 0, 0},
      {ZCrossover::kPanorama, 3, 48000.0, ZCrossover::kPanorama, 0, 0},
      {ZCrossover::kMidSide, 3, 48000.0, ZCrossover::kMidSide, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " slope " << c.slope << " rate " << c.rate);
    Rig rig(1, 2, 2, c.rate);
    Select(rig, c.type, c.slope);
    EXPECT_EQ(rig->GetProcessingMode(), c.mode);
    EXPECT_EQ(rig->GetDesignSize(), c.design);
    if (c.design > 0) {
      EXPECT_EQ(rig->GetLatency(), rig->Splitters().FIR->GetLatency());
      EXPECT_GT(rig->GetLatency(), 0);
    } else {
      EXPECT_EQ(rig->GetLatency(), 0);
    }
    EXPECT_EQ(rig->GetTailLength(), c.tail < 0 ? 2 * rig->GetLatency() : c.tail);
  }
}

TEST(ZCrossover, TheSpectralKindsAndTheReservedOnes) {
  Rig rig(1, 2);
  Select(rig, ZCrossover::kSpectrum);
  ASSERT_EQ(rig->Splitters().Spectral.Count(), 1);
  const ZSpectralCrossoverSettings& s = rig->Splitters().Spectral[0]->Settings();
  // These numbers follow from a default resolution of 0.5: 2^(4 * 0.5 + 9) = 2048 and 0.6 + 0.3 *
  // 0.5 = 0.75.
  EXPECT_EQ(s.FFTSize, 2048);
  EXPECT_DOUBLE_EQ(s.Overlap, 0.75);
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(rig->GetLatency(), 2048);
  EXPECT_EQ(rig->GetTailLength(), 4096);
  // Types 9 to 12 are limited to 8 before anything is built, so the spectral splitter has to come
  // out in mode 1.
  for (int32_t reserved = 9; reserved <= 12; ++reserved) {
    Select(rig, reserved);
    EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kTonalTransient) << Utf8Of(rig->CrossoverType.GetText());
    EXPECT_EQ(rig->Splitters().Spectral[0]->Settings().Mode, 1);
  }
}

TEST(ZCrossover, TheLevelRouterGivesBothOutputsMinus6dBAtTheSplit) {
  Rig rig(1, 2);
  Select(rig, ZCrossover::kLevel);
  // The same mapping as in Configure, which puts the level exactly on the split. For the default
  // 63.2 Hz limit p is 1/6, a level of -31.1 dB.
  const double p = rig->BandLimit(1).Value().Get() / 3.0 - 0.4336766652213271;
  Rig::Set(rig->LevelValue, p);
  rig.Fill(0, 0, 1.0f);
  rig.Fill(0, 1, 0.5f);
  rig.Run(64);
  const double half = std::pow(10.0, -6.0 / 20.0);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(rig.Out(i, 0)[9], half, 1e-5) << i;
    EXPECT_NEAR(rig.Out(i, 1)[9], 0.5 * half, 1e-5) << i;
  }
  // A moving level: per-sample gains over the block, still summing as the gains say.
  Rig::Automate(rig->LevelValue, 0.0);
  rig.Run(64);
  // The ramp starts from the previous value, so the first sample still has the gain of the split.
  // As the level sinks towards 0, output 1 fades and output 0 takes over.
  EXPECT_NEAR(rig.Out(1, 0)[0], half, 1e-3);
  EXPECT_LT(rig.Out(1, 0)[63], rig.Out(1, 0)[0]);
  EXPECT_GT(rig.Out(0, 0)[63], rig.Out(0, 0)[0]);
}

TEST(ZCrossover, TheMidSideSplitWeightsAndThePanoramaOfExtraChannels) {
  Rig rig(1, 2);
  Select(rig, ZCrossover::kMidSide);
  Rig::Set(rig->BandLimit(1), 0.5 * 3.0 + 1.3010299956639813);  // position 0.5
  rig->Setup();
  rig.Fill(0, 0, 1.0f);
  rig.Fill(0, 1, 0.25f);
  rig.Run(32);
  // Output 0 left is 0.41667 + 0.125 = 0.54167 and output 1 left 0.20833 + 0.25 = 0.45833;
  // together they give back the input of 1. On the right 0.29167 and -0.04167 give back 0.25.
  const double m = 1.25, s = 0.75;  // L + R, L - R
  EXPECT_NEAR(rig.Out(0, 0)[5], m / 3.0 + s / 6.0, 1e-6);
  EXPECT_NEAR(rig.Out(0, 1)[5], m / 3.0 - s / 6.0, 1e-6);
  EXPECT_NEAR(rig.Out(1, 0)[5], m / 6.0 + s / 3.0, 1e-6);
  EXPECT_NEAR(rig.Out(1, 1)[5], m / 6.0 - s / 3.0, 1e-6);

  // Three channels, four outputs: channel 2 of each carries a quarter of input channel 2.
  Rig three(1, 4, 3);
  Select(three, ZCrossover::kPanorama);
  three.Fill(0, 2, 1.0f);
  three.Run(16);
  for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(three.Out(i, 2)[3], 0.25f);
  // A mono input is only copied to output 0.
  Rig mono(1, 2, 1);
  Select(mono, ZCrossover::kPanorama);
  mono.Fill(0, 0, 0.5f);
  // Garbage shows which buffers get written: output 1 must still hold its 123 afterwards.
  mono.Garbage();
  mono.Run(16);
  EXPECT_EQ(mono.Out(0, 0)[3], 0.5f);
  EXPECT_EQ(mono.Out(1, 0)[3], 123.0f);
}

TEST(ZCrossover, BandGainsAndMutes) {
  Rig reference(1, 2), gained(1, 2);
  for (Rig* rig : {&reference, &gained}) rig->Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k * k); });
  Rig::Set(gained->BandGain(1), -12.0);
  // Below the 1e-10 threshold of BlockGain, so the gain is exactly 1 and the output matches to the
  // bit, as the memcmp demands.
  Rig::Set(gained->BandGain(2), 1e-11);
  reference.Run(512);
  gained.Run(512);
  for (int32_t k = 0; k < 512; k += 11) EXPECT_NEAR(gained.Out(0, 0)[k], reference.Out(0, 0)[k] * 0.2511886, 1e-6);
  EXPECT_EQ(std::memcmp(gained.Out(1, 0), reference.Out(1, 0), 512 * sizeof(float)), 0);

  gained->SetMuted(1, true);
  gained.Garbage();
  gained.Run(64);
  EXPECT_EQ(gained.Out(1, 0)[7], 0.0f);
  EXPECT_EQ(gained.Out(1, 1)[7], 0.0f);
}

TEST(ZCrossover, MutesAreStoredByIndexAndSolosDerived) {
  Rig rig(1, 4);
  rig->SetMuted(1, true);
  rig->SetMuted(3, true);
  ZXMLNode saved(ZString("PluginSettings"));
  rig->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  EXPECT_TRUE(saved.HasAttribute(ZHashedString("Mute1")));
  EXPECT_TRUE(saved.HasAttribute(ZHashedString("Mute3")));
  // Only flags that differ from the default, not muted, are written, so these outputs leave no
  // attribute.
  for (const char* key : {"Mute0", "Mute2", "Mute4", "Mute5"}) EXPECT_FALSE(saved.HasAttribute(ZHashedString(key))) << key;

  // A child element named for output 2 whose "value" reads "1"; a text starting with "0"
  // and an empty one read as not muted.
  ZXMLNode loaded(ZString("PluginSettings"));
  auto* child = new ZXMLNode(ZString("Mute2"));
  child->SetAttribute(ZHashedString("value"), ZVariant::FromString(ZString("1")));
  loaded.AppendChild(child);
  loaded.SetAttribute(ZHashedString("Mute0"), ZVariant::FromString(ZString("yes")));
  loaded.SetAttribute(ZHashedString("Mute1"), ZVariant::FromString(ZString("0.5")));
  loaded.SetAttribute(ZHashedString("Mute3"), ZVariant::FromString(ZString("")));
  rig->Store(ZXMLStoreContext{0, &loaded});
  EXPECT_TRUE(rig->IsMuted(0));
  EXPECT_FALSE(rig->IsMuted(1));
  EXPECT_TRUE(rig->IsMuted(2));
  EXPECT_FALSE(rig->IsMuted(3));

  // Four outputs, 0, 1 and 3 muted: only 2 is soloed; all muted: none; one band: none.
  rig->SetMuted(1, true);
  rig->SetMuted(2, false);
  rig->SetMuted(3, true);
  // DeriveSolos is not called here: SetMuted is expected to bring the solo flags up to date by
  // itself.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rig->IsSoloed(i), i == 2) << i;
  rig->SetMuted(2, true);
  for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(rig->IsSoloed(i));
  Rig single(1, 1);
  // A lone band would always be the only one not muted, so the band count has to rule it out.
  single->DeriveSolos();
  EXPECT_FALSE(single->IsSoloed(0));
}

TEST(ZCrossover, BeforeTheFirstResetTheInputGoesToOutputZero) {
  ZCrossover cross;
  cross.PrepareParameters();
  // -1 marks a band count not yet taken; it is below 2, so the block takes the pass-through path.
  EXPECT_EQ(cross.GetBandCount(), -1);
  std::vector<float> in(32, 0.5f), out0(32, 9.0f), out1(32, 9.0f), out2(32, 9.0f), out3(32, 9.0f);
  float* ins[2] = {in.data(), in.data()};
  float* outs[4] = {out0.data(), out1.data(), out2.data(), out3.data()};
  cross.ProcessBasicPlugin(ins, outs, 32);
  EXPECT_EQ(out0[4], 0.5f);
  EXPECT_EQ(out2[4], 9.0f);
}

TEST(ZCrossover, ATypeChangeWhileBlocksRunIsBuiltFromTheSetUpQueue) {
  PendingEvents pending;
  Rig rig(1, 2);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.05 * k); });
  rig.Run(256);
  rig->CrossoverType.Value().Set(ZCrossover::kLinearPhase);
  rig->MarkParametersChanged();
  ZAllocationCounter counter;
  rig->ParametersChangedIfFlagged();  // what the next block does first
  rig.Run(256);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kAnalog);  // the previous configuration runs
  // Running the queue plays the part of the GUI thread, where the FIR kernels may be allocated.
  rig->SetupQueue().ExecutePendingEvents();
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kLinearPhase);
  EXPECT_GT(rig->GetLatency(), 0);

  // A moved limit needs no new sizes: the block reconfigures without allocating.
  rig.Run(256);
  // 10^3 = 1000 Hz. Mode, bands, channels and kernel length stay the same, so Configure accepts
  // the change with mayAllocate false.
  Rig::Set(rig->BandLimit(1), 3.0);
  rig->MarkParametersChanged();
  counter.Reset();
  rig->ParametersChangedIfFlagged();
  rig.Run(256);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kLinearPhase);
}

// A set-up (a reset, a new rate) before the GUI queue runs builds what a block's type
// change asked for: the posted request then takes no set-up lock (a block meeting one
// taken passes dry) and builds nothing again.
TEST(ZCrossover, ARequestAnsweredByASetUpTakesNoLock) {
  PendingEvents pending;
  Rig rig(1, 2);
  auto* parameters = new ZCountingLock;
  auto* processing = new ZCountingLock;
  // Ownership of the locks passes on here; the raw pointers stay only to read the hold counts.
  rig->ReplaceLocks(std::unique_ptr<ZLockable>(parameters), std::unique_ptr<ZLockable>(processing));
  rig.Run(256);
  rig->CrossoverType.Value().Set(ZCrossover::kLinearPhase);
  rig->MarkParametersChanged();
  rig->ParametersChangedIfFlagged();
  // The block must have deferred the change, or the rest of the test would prove nothing.
  ASSERT_EQ(rig->GetProcessingMode(), ZCrossover::kAnalog);
  rig->Setup();
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kLinearPhase);
  // Read after the set-up, so that its own locking is left out of the comparison.
  const int32_t before[2] = {parameters->Holds(), processing->Holds()};
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(parameters->Holds(), before[0]);
  EXPECT_EQ(processing->Holds(), before[1]);
  EXPECT_EQ(rig->GetProcessingMode(), ZCrossover::kLinearPhase);
}

// Nor do they borrow from the shared scratch pool, whose lock another thread may hold: not
// even a split moved between blocks, which redesigns the filters at the next block start.
TEST(ZCrossover, EveryKindSplitsLongBlocksWithoutAllocatingOrBorrowing) {
  for (int32_t type = 0; type <= ZCrossover::kTonalTransient; ++type) {
    SCOPED_TRACE(type);
    Rig rig(1, 3);
    Select(rig, type);
    rig.Generate(0, 0, [](int32_t k) { return std::sin(0.013 * k) + 0.3 * std::sin(0.7 * k); });
    rig.Generate(0, 1, [](int32_t k) { return std::cos(0.02 * k); });
    // Runs before the counters start, so that work done once at the first block is not counted.
    rig.Run(512);
    ZScratchPoolWatch pool;
    ZAllocationCounter counter;
    rig.Run(Rig::kFrames);
    // In the level kind this takes the ramped path; the kinds that do not read the value just run
    // on.
    Rig::Automate(rig->LevelValue, 0.7);
    rig.Run(Rig::kFrames);
    rig->BandLimit(1).Value().Set(2.5);
    // The notification makes the next run redesign the splitter at its block start, inside the
    // counted stretch.
    rig->BandLimit(1).NotifyChanged();
    rig.Run(Rig::kFrames);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(pool.Borrowed(), 0);
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < Rig::kFrames; k += 31) ASSERT_TRUE(std::isfinite(rig.Out(i, 0)[k]));
  }
}

} // namespace
