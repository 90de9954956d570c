/*
 * Runs the multiband base's crossover set-up through its kinds and settings and checks what comes
 * out: filters, states per channel, latency, band masks and the models linked to the band limits.
 * Each fixture test makes a module with Prepare and writes its parameters. It then builds through
 * Build, which names the kind directly, or through ReInitializeCrossover, which takes the kind
 * from crossoverType and clears the dirty flag. Results are read back through X() and the module's
 * getters. The remaining tests cover the delay lines that align the bands, and how failures, locks
 * and allocations are handled.
 */
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"

#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/core/sync/ZLockable.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZReportSink.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

class Crossover : public ::testing::Test {
protected:
  // Each call replaces the whole module, so nothing set or built before it carries over, and
  // references taken through mb or X() must be fetched again.
  void Prepare(double rate, uint16_t options = ZAudioPluginMB::kDefaultOptions) {
    mb = std::make_unique<ZTestMultiband>(options);
    mb->PrepareParameters();
    mb->SetSampleRate(rate);
  }
  ZMultibandCrossover& X() { return mb->Crossover(); }
  void Build(int32_t kind) { mb->SetupCrossover(kind, true); }
  // Limits are stored as log10 of the frequency: 100 Hz is held as 2.0.
  void SetSplits(double low, double high) {
    mb->BandLimit(0).Value().Set(std::log10(low));
    mb->BandLimit(1).Value().Set(std::log10(high));
  }
  // Null until Prepare has run; X(), Build and SetSplits dereference it unchecked.
  std::unique_ptr<ZTestMultiband> mb;
};

TEST(ZAudioPluginMBStatic, NearestPowerOfTwo) {
  struct Case {
    int32_t n, result;
  };
  // A value exactly halfway between two powers goes down: 3 gives 2, 6 gives 4, 1536 gives 1024.
  // Past the middle it goes up, as 7 does to 8. 0 stays 0.
  const Case cases[] = {{0, 0}, {2, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 8}, {1882, 2048}, {1536, 1024}, {4096, 4096}};
  for (const Case& c : cases) EXPECT_EQ(ZAudioPluginMB::NearestPowerOfTwo(c.n), c.result) << c.n;
}

// The FIR lengths and latencies at 96 kHz, by type and slope.
TEST_F(Crossover, FIRLengthsAndLatencies) {
  struct Case {
    int32_t kind, mode, kernel, fft, latency, kindInUse;
  };
  // The transform is twice the kernel and the latency one and a half kernels: 4096 gives 8192 and
  // 6144, 16384 gives 32768 and 24576. The two 6 dB slopes of kAnalogLP get no FIR at all and run
  // as kAnalog without latency, which is why the kind in use is a column of its own.
  const Case cases[] = {
      {ZAudioPluginMB::kLinearPhase, 3, 4096, 8192, 6144, ZAudioPluginMB::kLinearPhase},
      {ZAudioPluginMB::kHybrid, 3, 4096, 8192, 6144, ZAudioPluginMB::kHybrid},
      {ZAudioPluginMB::kAnalogLP, 2, 4096, 8192, 6144, ZAudioPluginMB::kAnalogLP},    // "12dB/oct"
      {ZAudioPluginMB::kAnalogLP, 7, 16384, 32768, 24576, ZAudioPluginMB::kAnalogLP}, // "120dB/oct"
      {ZAudioPluginMB::kAnalogLP, 0, 0, 0, 0, ZAudioPluginMB::kAnalog},              // "6dB/oct A"
      {ZAudioPluginMB::kAnalogLP, 1, 0, 0, 0, ZAudioPluginMB::kAnalog},              // "6dB/oct B"
  };
  for (const Case& c : cases) {
    Prepare(96000.0);
    // The slope has to be in place before Build, which picks the kernel length and the kind in use
    // from it.
    mb->crossoverAnalogMode.Value().Set(c.mode);
    Build(c.kind);
    EXPECT_EQ(mb->GetCrossoverKind(), c.kindInUse) << c.kind << " " << c.mode;
    EXPECT_EQ(mb->GetCrossoverLatency(), c.latency) << c.kind << " " << c.mode;
    // A kernel of 0 marks the IIR fallback: one state for each channel slot of each input bus, and
    // no FIR states.
    if (c.kernel == 0) {
      EXPECT_EQ(X().IIRStates.Count(), mb->GetInputCount() * mb->GetChannelStride());
      EXPECT_EQ(X().FIRStates.Count(), 0);
      continue;
    }
    ASSERT_TRUE(X().FIR);
    ASSERT_EQ(X().FIR->Filters.Count(), 3);
    for (int32_t band = 0; band < 3; ++band) {
      EXPECT_EQ(X().FIR->Filters[band]->Kernel.Count(), c.kernel) << c.kind << " " << band;
      EXPECT_EQ(X().FIR->Filters[band]->FFTSize, c.fft) << c.kind << " " << band;
    }
    EXPECT_EQ(X().IIRStates.Count(), 0);
    ASSERT_EQ(X().FIRStates.Count(), mb->GetInputCount() * mb->GetChannelStride());
    // FIR states are nested: an array for each channel slot, holding one filter state for each of
    // the three bands.
    EXPECT_EQ(X().FIRStates[0]->Count(), 3);
  }
}

TEST_F(Crossover, AnalogDesignsTheIIRSplitterAtTheLimits) {
  Prepare(48000.0);
  // 0.5 stands for 10^0.5, about 3.2 Hz.
  mb->BandLimit(0).Value().Set(0.5);  // below the range: limited to 20 Hz
  mb->BandLimit(1).Value().Set(std::log10(2000.0));
  mb->crossoverAnalogMode.Value().Set(4);
  Build(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(X().IIR.BandCount, 3);
  EXPECT_EQ(X().IIR.Slope, 4);
  EXPECT_NEAR(X().IIR.LowPassSplits[0].Sections[0].Frequency, 20.0, 1e-9);
  EXPECT_NEAR(X().IIR.LowPassSplits[1].Sections[0].Frequency, 2000.0, 1e-6);
  EXPECT_EQ(X().IIRStates.Count(), mb->GetInputCount() * mb->GetChannelStride());
  EXPECT_EQ(mb->GetCrossoverLatency(), 0);
}

TEST_F(Crossover, SpectrumTransformAndSettings) {
  Prepare(48000.0);
  mb->crossoverSpectralResolution.Value().Set(0.5);
  mb->crossoverSmoothing.Value().Set(0.5);
  Build(ZAudioPluginMB::kSpectrum);
  // One transform object serves each input bus, and there is at least one even without inputs.
  ASSERT_EQ(X().Spectral.Count(), std::max(mb->GetInputCount(), 1));
  const ZSpectralCrossoverSettings& s = X().Spectral[0]->Settings();
  EXPECT_EQ(s.FFTSize, 2048);
  EXPECT_EQ(s.SmoothingWidth, 128);  // 0.5^2 x 0.25 x 2048
  EXPECT_DOUBLE_EQ(s.Overlap, 0.75);
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(s.BandCount, 3);
  // The spectral kinds delay by one full transform length: 2048 here, 16384 in the second half.
  EXPECT_EQ(mb->GetCrossoverLatency(), 2048);
  // The module that s was taken from is replaced here, so the checks below go through X() again.
  Prepare(96000.0);
  mb->crossoverSpectralResolution.Value().Set(1.0);
  Build(ZAudioPluginMB::kTonalTransient);
  EXPECT_EQ(X().Spectral[0]->Settings().FFTSize, 16384);
  // Both spectral kinds share one class; Mode tells them apart, 0 for kSpectrum and 1 for
  // kTonalTransient.
  EXPECT_EQ(X().Spectral[0]->Settings().Mode, 1);
  EXPECT_EQ(mb->GetCrossoverLatency(), 16384);
}

TEST_F(Crossover, LevelSplitsInDecibels) {
  Prepare(48000.0);
  mb->BandLimit(0).Value().Set(ZParameterCrossoverLimit::kMinimum);
  mb->BandLimit(1).Value().Set(ZParameterCrossoverLimit::kMaximum);
  mb->crossoverLevelSlope.Value().Set(0.0);  // slope 0.1 dB per dB: edges 60 dB away
  Build(ZAudioPluginMB::kLevel);
  ASSERT_EQ(X().Level.UpperEdges.Count(), 2);
  // The lowest limit maps to -40 dB and the highest to 0 dB. With the edges 60 dB away, the lower
  // edge of the first split lands at -100 dB and the upper edge of the second at +60 dB.
  EXPECT_NEAR(X().Level.LowerEdges[0], -40.0 - 60.0, 1e-9);
  EXPECT_NEAR(X().Level.UpperEdges[1], 0.0 + 60.0, 1e-9);
  EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kLevel);
  EXPECT_EQ(mb->BandLimit(0).GetLink(), &mb->LevelModel());
}

TEST_F(Crossover, StereoSplitPositions) {
  Prepare(48000.0);
  // Positions run along the logarithmic range from 20 Hz to 20 kHz, a factor of 1000. A quarter of
  // the way is about 112 Hz, three quarters about 3557 Hz.
  SetSplits(20.0 * std::pow(1000.0, 0.25), 20.0 * std::pow(1000.0, 0.75));
  Build(ZAudioPluginMB::kMidSide);
  ASSERT_EQ(X().Panorama.BandCount, 3);
  EXPECT_TRUE(X().Panorama.MidSide);
  EXPECT_NEAR(X().Panorama.WeightsA[0], 0.25, 1e-9);
  // The last band is measured from the other end: 1 - 0.75 gives the same 0.25 as the first band.
  EXPECT_NEAR(X().Panorama.WeightsB[2], 0.25, 1e-9);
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
  // One module goes through all the kinds, so a build must also replace the link left by the one
  // before: kind 7 leaves ShareModel and kind 8 has to put LevelModel in its place.
  for (const Case& c : cases) {
    Build(c.kind);
    for (int j = 0; j < mb->GetSplitCount(); ++j) EXPECT_EQ(mb->BandLimit(j).GetLink(), c.model) << c.kind;
  }
}

TEST_F(Crossover, ReservedTypesBuildSerial) {
  Prepare(48000.0);
  // The index goes in through the type parameter here, so the mapping to kSerial is tested on the
  // path ReInitializeCrossover takes. A serial chain feeds each band the output of the one before,
  // and so needs neither filter states nor latency.
  for (int32_t index : {10, 11, 12, 13}) {
    mb->crossoverType.Value().Set(index);
    mb->ReInitializeCrossover(false, false);
    EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kSerial) << index;
    EXPECT_EQ(mb->GetCrossoverLatency(), 0);
    EXPECT_EQ(X().IIRStates.Count(), 0) << index;
    EXPECT_FALSE(mb->IsCrossoverDirty());
  }
}

TEST_F(Crossover, BandMasksAndTooFewBands) {
  Prepare(48000.0);
  Build(ZAudioPluginMB::kLinearPhase);
  EXPECT_EQ(mb->GetCrossoverLatency(), 3072);
  // Bits 6 and up are set in each mask, and of the lower six only the band's own: bands 0, 1 and 2
  // give -63, -62 and -60.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mb->GetBandMask(i), (-1 << 6) | (1 << i)) << i;
  // With fewer than two bands there is nothing to split. The rebuild must drop the FIR states and
  // the latency of the three-band build above, and the mask opens to all bits.
  mb->SetBandCount(1);
  Build(ZAudioPluginMB::kLinearPhase);
  EXPECT_EQ(mb->GetBandMask(0), -1);
  EXPECT_EQ(mb->GetCrossoverLatency(), 0);
  EXPECT_EQ(X().FIRStates.Count(), 0);
  // A module without band plug-ins builds nothing either.
  ZTestMultiband empty(ZAudioPluginMB::kDefaultOptions, 0);
  empty.PrepareParameters();
  empty.SetupCrossover(ZAudioPluginMB::kAnalog, true);
  EXPECT_EQ(empty.GetCrossoverLatency(), 0);
  // The band count reads 1 even with no band module behind it.
  EXPECT_EQ(empty.GetBandCount(), 1);
}

TEST_F(Crossover, SettingChangesRequestARebuild) {
  Prepare(48000.0);
  mb->crossoverSmoothing.SetValueNormalized(0.3);
  // The notification raises the dirty flag; the rebuild itself waits for ReInitializeCrossover,
  // which block processing calls when it finds the flag set.
  mb->crossoverSmoothing.NotifyChanged();
  EXPECT_TRUE(mb->IsCrossoverDirty());
  mb->ReInitializeCrossover(false, false);
  EXPECT_FALSE(mb->IsCrossoverDirty());
  // The level slope is read by the level crossover itself.
  mb->crossoverType.Value().Set(ZAudioPluginMB::kLevel);
  mb->ReInitializeCrossover(false, false);
  // Block processing runs SetupCrossover(kLevel) in every block of this kind, so a new slope takes
  // effect without the flag. Under kAnalog the same notification does raise it.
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
  // A band that has an entry but no lines shows as -1, so it can't be mistaken for a delay of 0 or
  // for a wholly empty list.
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
  // A band's line makes up the difference to the slowest band: latencies 10, 64 and 0 give 54, 0
  // and 64. The dry line instead repeats the band's own latency, so dry and wet meet in time
  // within the band. Equal latencies therefore need dry lines only, and without the dry/wet option
  // there are none.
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
    // This call leads into the compensation set-up; the failure test below sees
    // InitMultiBandLatencyCompensation reported from the same call.
    mb->UpdateModulationBlockSize();
    EXPECT_EQ(Lengths(mb->BandDelays()), c.bandLines) << c.latencies[0] << " " << c.latencies[1];
    EXPECT_EQ(Lengths(mb->DryDelays()), c.dryLines) << c.latencies[0] << " " << c.latencies[1];
    const int32_t lines = mb->GetInputCount() * mb->GetChannelStride();
    for (const auto& band : mb->BandDelays()) EXPECT_EQ(band.Count(), lines);
  }
}

struct Recorder final : ZReportSink {
  // texts is declared before previous and so is already constructed when Install makes this sink
  // reachable. The destructor puts the former sink back, so nested recorders must end in reverse
  // order.
  Recorder() : previous(ZReportSink::Install(this)) {}
  ~Recorder() override { ZReportSink::Install(previous); }
  // Each UTF-16 unit is narrowed to one char, which keeps ASCII messages intact.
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
  // Kinds below the list build "Analog", above it "Serial".
  for (int32_t kind : {-3, 13, 99}) {
    Build(kind);
    EXPECT_EQ(mb->GetCrossoverLatency(), 0);
    EXPECT_EQ(mb->GetCrossoverKind(), kind < 0 ? ZAudioPluginMB::kAnalog : ZAudioPluginMB::kSerial) << kind;
  }
}


// A moved limit rebuilds at the next block start, inside the block's locks, with every
// container, kernel and transform keeping its size.
TEST_F(Crossover, LimitChangeRebuildsInABlockWithoutAllocating) {
  for (int32_t kind : {ZAudioPluginMB::kAnalog, ZAudioPluginMB::kLinearPhase, ZAudioPluginMB::kAnalogLP}) {
    Prepare(48000.0);
    mb->crossoverType.Value().Set(kind);
    // The first build does the allocating, before the counter exists; only the rebuild for the
    // moved limit is measured.
    mb->ReInitializeCrossover(true, false);
    mb->BandLimit(0).Value().Set(std::log10(300.0));
    mb->BandLimit(0).NotifyChanged();
    ASSERT_TRUE(mb->IsCrossoverDirty());
    // The locks are taken as a block holds them, and the second argument of ReInitializeCrossover
    // below says so. The counter starts after both, so taking them doesn't count.
    ZScopedLock processing(mb->ProcessingLock());
    ZScopedLock parameters(mb->ParameterLock());
    ZAllocationCounter counter;
    mb->ReInitializeCrossover(false, true);
    EXPECT_EQ(counter.Count(), 0) << kind;
    EXPECT_FALSE(mb->IsCrossoverDirty());
    if (kind == ZAudioPluginMB::kAnalog) {
      // Shows that the rebuild really took the new limit and didn't reach zero allocations by
      // doing nothing.
      EXPECT_NEAR(X().IIR.LowPassSplits[0].Sections[0].Frequency, 300.0, 1e-6);
    }
  }
}

TEST_F(Crossover, AFailedSetUpIsReportedAndFreesTheLocks) {
  Prepare(48000.0);
  mb->throwInSetupCrossover = true;
  Recorder recorder;
  mb->ReInitializeCrossover(false, false);
  ASSERT_EQ(recorder.texts.size(), 1u);
  // rfind with position 0 tests for a prefix, so the report may carry further text.
  EXPECT_EQ(recorder.texts[0].rfind("SYSTEM EXCEPTION! ZAudioPluginMB::ReInitializeCrossover", 0), 0u) << recorder.texts[0];
  // Another thread takes both locks at once.
  bool free = false;
  // Only what was taken is released, in reverse order. join() returns before free is read, so a
  // plain bool is enough.
  std::thread([&] {
    const bool processing = mb->ProcessingLock().Lock(false, true, false);
    const bool parameters = mb->ParameterLock().Lock(false, true, false);
    free = processing && parameters;
    if (parameters) mb->ParameterLock().Unlock(true);
    if (processing) mb->ProcessingLock().Unlock(true);
  }).join();
  EXPECT_TRUE(free);
}

TEST_F(Crossover, BadSettingsAreLimited) {
  Prepare(48000.0);
  // A slope index beyond the list runs as the steepest.
  mb->crossoverAnalogMode.Value().GetStorage().Change(42);
  Build(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(X().IIR.Slope, 7);
  mb->crossoverAnalogMode.Value().GetStorage().Change(-5);
  Build(ZAudioPluginMB::kAnalogLP);
  // -5 is limited to slope 0, and kAnalogLP at that slope runs as kAnalog, as in the FIR table
  // above.
  EXPECT_EQ(mb->GetCrossoverKind(), ZAudioPluginMB::kAnalog);
  EXPECT_EQ(X().IIR.Slope, 0);
  // A band count of 0 acts as 1.
  mb->SetBandCount(0);
  EXPECT_EQ(mb->GetActiveBandCount(), 1);
  Build(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(mb->GetCrossoverLatency(), 0);
}

} // namespace
