/*
 * Checks that a modulator moves a parameter sample by sample, both in rendered values and in an
 * applied gain. Modulate installs a block with one source, the test sets the block fields by hand,
 * and a prepared voice is passed to the render call. Expected values are computed in knob
 * position, then mapped to the parameter's range. Ramp counts calls made for a wrong target, so
 * each test ends by expecting none.
 */
#include "plugin/parameters/ZModulatableParameter.h"

#include "library/core/string/ZString.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kBlock = 4096;

// One modulator whose output rises from 0 to 1 over the block; it checks that it is asked
// for the parameter it modulates.
struct Ramp : ZModulationSourceList {
  const ZParameterBase* expected = nullptr;
  mutable int32_t wrongTargets = 0;
  int32_t GetSourceCount() const override { return 1; }
  ZString GetSourceName(int32_t) const override { return ZString("LFO 1"); }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return false; }
  bool IsDriftSuppressed() const override { return false; }
  bool IsConstantOverBlock(int32_t, ZModulationVoice&, void*, int32_t) const override { return false; }
  double GetValue(int32_t, ZModulationVoice&, void*, const ZParameterBase* target, int32_t position,
                  int32_t) const override {
    if (target != expected) ++wrongTargets;
    return double(position) / kBlock;
  }
  void RenderBlock(int32_t, ZModulationVoice&, void*, const ZParameterBase* target, int32_t position, float* out,
                   int32_t length) const override {
    if (target != expected) ++wrongTargets;
    // Uses the absolute position in the block, so a piece starting at 256 continues the ramp
    // instead of restarting it at 0.
    for (int32_t j = 0; j < length; ++j) out[j] = float(position + j) / kBlock;
  }
};

// Modulation by the ramp with amount `amount` and Depth 1.
void Modulate(ZModulatableParameter& p, Ramp& sources, double amount) {
  // GetModulation returns null until this has run, so it must come before the block is configured.
  p.EnableModulation(&sources);
  sources.expected = &p;
  ZParameterModulation& block = *p.GetModulation();
  block.SetSlotCount(1);
  // Slot 0 holds a single source, and entry 0 picks index 0, the only one Ramp reports.
  block.SetChainLength(0, 1);
  block.GetSource(0, 0).sourceIndex = 0;
  block.GetSource(0, 0).amount = amount;
  block.SetDepth(1.0);
}

struct Voice : ZModulationVoice {
  Voice() {
    Prepare(1, 1024, 4);
    Start();
  }
  // Begins a pass and then marks source 0 as having run. The gain test calls it again before its
  // measured render.
  void Start() {
    BeginPass();
    SetSourceRan(0);
  }
};

TEST(ZModulatableParameter, FillBlockMovesWithTheModulatorInPieces) {
  Ramp sources;
  ZParameterPercent p(0.0, 2.0);
  Modulate(p, sources, 0.5);
  p.SetBlockValues(0.5, 0.5, false, true);  // position 0.25 throughout
  Voice voice;

  std::vector<float> whole(kBlock), pieces(kBlock);
  p.FillBlock(&voice, kBlock, whole.data());
  // The same block in sixteen pieces of 256 samples, each told its offset and the full length,
  // must match the single call.
  for (int32_t first = 0; first < kBlock; first += 256) p.FillBlock(&voice, first, 256, kBlock, pieces.data() + first);
  for (int32_t i : {0, 1, 1024, 2047, 4095}) {
    // Sample 1024 is a quarter through the block: 2 * (0.25 + 0.5 * 0.25) = 0.75.
    const double expected = 2.0 * (0.25 + 0.5 * i / kBlock);
    EXPECT_NEAR(whole[size_t(i)], expected, 1e-5) << i;
    EXPECT_NEAR(pieces[size_t(i)], expected, 1e-5) << i;
  }
  // Rendering, whole or in pieces, must leave the voice's position where it was.
  EXPECT_EQ(voice.GetPosition(), 0);
  EXPECT_EQ(sources.wrongTargets, 0);

  // The double path: a ramp rendered from the previous to the current value.
  p.GetProcessingStorage().Write(0.5);
  // Previous and current number are equal, so the modulator alone accounts for the movement in the
  // ramp.
  p.SetPrevious(0.5);
  std::vector<double> ramp(kBlock);
  ZParameterRamp(p).Render(&voice, kBlock, ramp.data());
  EXPECT_NEAR(ramp[0], 0.5, 1e-9);
  EXPECT_NEAR(ramp[kBlock - 1], 2.0 * (0.25 + 0.5 * (kBlock - 1.0) / kBlock), 1e-6);

  // Without a voice nothing moves.
  p.FillBlock(nullptr, kBlock, whole.data());
  EXPECT_NEAR(whole[kBlock - 1], 0.5, 1e-6);
}

TEST(ZModulatableParameter, ModulatedGainInPiecesWithoutAllocating) {
  ZAudioPlugin plugin(ZString("Modulated"));
  plugin.SetChannelCount(2);
  Ramp sources;
  ZParameterNumber decibels;
  decibels.Value().SetRange(-24.0, 24.0);
  Modulate(decibels, sources, 0.25);  // 0 .. 12 dB over the block
  // 0 dB at both ends and not changing: the rising gain comes from the modulation alone.
  decibels.SetBlockValues(0.0, 0.0, false, true);
  Voice voice;
  std::vector<float> left(kBlock, 1.0f), right(kBlock, 1.0f);
  float* channels[2] = {left.data(), right.data()};
  plugin.ApplyGainDecibelModulated(&voice, decibels, channels, channels, kBlock, 1.0f, 2);  // warm-up

  ZAllocationCounter counter;
  // The warm-up worked in place and left gained samples behind. With the input back at 1, each
  // output sample equals the gain itself.
  std::fill(left.begin(), left.end(), 1.0f);
  std::fill(right.begin(), right.end(), 1.0f);
  voice.Start();
  plugin.ApplyGainDecibelModulated(&voice, decibels, channels, channels, kBlock, 1.0f, 2);
  EXPECT_EQ(counter.Count(), 0);
  for (int32_t i : {0, 1000, 2048, 4095}) {
    // 0 dB is position 0.5 of -24..24. At sample 2048 the position is 0.625, which is 48 * 0.625 -
    // 24 = 6 dB, a gain of about 1.995.
    const double db = 48.0 * (0.5 + 0.25 * i / kBlock) - 24.0;
    EXPECT_NEAR(right[size_t(i)], std::pow(10.0, db / 20.0), 1e-4) << i;
  }
  EXPECT_EQ(sources.wrongTargets, 0);
}

} // namespace
