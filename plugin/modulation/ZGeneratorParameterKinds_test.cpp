// The generator-bound kinds of the shape block's generator set: what each writes, when
// it asks its generator to render, and the ranged binding.
#include "plugin/modulation/ZGeneratorParameterKinds.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class ZGeneratorParameterKindsTest : public ::testing::Test {
protected:
  // Queued change events carry a plain pointer to the generator, so they must run before the
  // fixture and its generator are destroyed.
  void TearDown() override { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // The render request as a parameter left it, cleared for the next step.
  bool TakeRequest() {
    const bool requested = generator.RegenerateRequest != 0;
    generator.RegenerateRequest = 0;
    return requested;
  }
  // A fixture member, so it outlives the parameters, which are locals of the test bodies and point
  // to it.
  ZSignalGenerator generator;
};

TEST_F(ZGeneratorParameterKindsTest, StepShapesRoundTheirPositionToTheNearestOfThirtySeven) {
  ZGeneratorStepShapeParameter shape;
  shape.Init(nullptr, ZString("Shape 1"), ZString("~"), ZString(), 0);
  shape.Bind(&generator, &generator.StepTypes[0]);
  ASSERT_EQ(shape.GetItemCount(), 37);
  const struct {
    double position;
    int32_t index;
    bool changed;
  } cases[] = {{0.5, 18, true}, {0.5, 18, false}, {1.0, 36, true}, {0.0, 0, true}, {0.0135, 0, false}, {0.0271, 1, true}};
  for (const auto& c : cases) {
    generator.RegenerateRequest = 0;
    EXPECT_EQ(shape.SetValueNormalized(c.position), c.changed) << c.position;
    EXPECT_EQ(generator.StepTypes[0], c.index) << c.position;
    EXPECT_TRUE(TakeRequest()) << "a stored set always asks for a render";
  }
}

// The stored path switches at 0.5 and reports only real flips: 0.49 keeps it off and 0.7 finds it
// already on.
TEST_F(ZGeneratorParameterKindsTest, TheInversionTurnsOnFromHalfway) {
  ZGeneratorSwitchParameter invert;
  invert.Init(nullptr, ZString("Invert"), ZString("~"), ZString(), false, 0, false);
  invert.Bind(&generator, &generator.Invert);
  EXPECT_FALSE(invert.SetValueNormalized(0.49));
  EXPECT_FALSE(generator.Invert);
  EXPECT_TRUE(invert.SetValueNormalized(0.5));
  EXPECT_TRUE(generator.Invert);
  EXPECT_FALSE(invert.SetValueNormalized(0.7)) << "already on";
  // A host change renders with the state as it is.
  generator.RegenerateRequest = 0;
  // Position 0 would mean off, yet the bound state stays on, since the host path does not write
  // it; only the render request shows.
  invert.SetNormalized(0.0);
  EXPECT_TRUE(generator.Invert);
  EXPECT_TRUE(TakeRequest());
}

TEST_F(ZGeneratorParameterKindsTest, HarmonicGeneratorSettingsComputeTheEditedTable) {
  ZGeneratorHarmonicsParameter fullness;
  fullness.Init(nullptr, ZString("Fullness"), ZString("~"), ZString());
  fullness.Bind(&generator, &generator.Harmonics.Fullness);
  // Fills the table from the untouched setting first, so the later difference comes from the new
  // fullness alone.
  generator.ComputeHarmonics(generator.Harmonics);
  // A full copy, because the next set overwrites the generator's table in place.
  ZHarmonicSettings before = generator.Harmonics;
  fullness.SetValueNormalized(0.8);
  EXPECT_DOUBLE_EQ(generator.Harmonics.Fullness, 0.8);
  ZHarmonicSettings computed = generator.Harmonics;
  EXPECT_NE(0, std::memcmp(before.Magnitudes, computed.Magnitudes, sizeof(computed.Magnitudes)));
  // Computing again from the same settings must change nothing, which shows that the set had
  // already brought the table up to date.
  generator.ComputeHarmonics(generator.Harmonics);
  EXPECT_EQ(0, std::memcmp(generator.Harmonics.Magnitudes, computed.Magnitudes, sizeof(computed.Magnitudes)))
      << "the table is the one the new setting computes";

  generator.RegenerateRequest = 0;
  // Cleared so that the flag seen below can only come from the host path, which defers the
  // harmonics instead of computing them at once.
  generator.SpectrumDirty = 0;
  fullness.SetNormalized(0.25);
  EXPECT_DOUBLE_EQ(generator.Harmonics.Fullness, 0.25);
  EXPECT_TRUE(TakeRequest());
  EXPECT_EQ(generator.SpectrumDirty, 1) << "the harmonics follow on the next render";
}

TEST_F(ZGeneratorParameterKindsTest, TableEntriesHoldFloatsAndAskForARender) {
  ZGeneratorTableParameter level;
  level.Init(nullptr, ZString("Level 3"), ZString("~"), ZString());
  level.Bind(&generator, &generator.Harmonics.Magnitudes[2]);
  level.SetNormalized(0.25);
  EXPECT_EQ(generator.Harmonics.Magnitudes[2], 0.25f);
  EXPECT_TRUE(TakeRequest());
  EXPECT_TRUE(level.SetValueNormalized(0.5));
  EXPECT_EQ(generator.Harmonics.Magnitudes[2], 0.5f);
  // Spoils the rendered copy on purpose; without this, an equal value after the sync would prove
  // nothing.
  generator.ActiveHarmonics.Magnitudes[2] = 0.0f;
  level.SyncProcessing();
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[2], 0.5f) << "the edits become the rendered settings";
}

// The first two cases must end alike: 1..-1 is swapped to -1..1, width 2, so the step is 2 *
// 0.00025 = 0.0005 and the maximum 0.005.
TEST_F(ZGeneratorParameterKindsTest, ARangedBindingSwapsItsBoundsAndDefaultsToTheGeneratorsValue) {
  const struct {
    double min, max;
    double step, maxStep;
  } cases[] = {{1.0, -1.0, 0.0005, 0.005}, {-1.0, 1.0, 0.0005, 0.005}, {0.0, 10.0, 0.0025, 0.025}, {0.0, 1.0, 0.00025, 0.0025}};
  for (const auto& c : cases) {
    // 0.375 lies inside every tested range, so no limiting hides where the default and the number
    // came from.
    generator.Settings.Skew = 0.375;
    ZGeneratorSettingParameter skew;
    skew.Init(nullptr, ZString("Skew"), ZString("~"), ZString());
    skew.BindRanged(&generator, &generator.Settings.Skew, c.min, c.max);
    EXPECT_EQ(skew.Value().GetMin(), std::min(c.min, c.max));
    EXPECT_EQ(skew.Value().GetMax(), std::max(c.min, c.max));
    EXPECT_DOUBLE_EQ(skew.Value().GetStep(), c.step) << c.max;
    EXPECT_DOUBLE_EQ(skew.Value().GetMaxStep(), c.maxStep) << c.max;
    EXPECT_EQ(skew.Value().GetDefault(), 0.375);
    EXPECT_EQ(skew.Value().Get(), 0.375);
  }
}

TEST_F(ZGeneratorParameterKindsTest, HostAutomationOfEveryKindAllocatesNothing) {
  ZGeneratorStepShapeParameter shape;
  shape.Init(nullptr, ZString("Shape 1"), ZString("~"), ZString(), 0);
  shape.Bind(&generator, &generator.StepTypes[0]);
  ZGeneratorSwitchParameter invert;
  invert.Init(nullptr, ZString("Invert"), ZString("~"), ZString(), false, 0, false);
  invert.Bind(&generator, &generator.Invert);
  ZGeneratorHarmonicsParameter slope(-1.0, 1.0);
  slope.Init(nullptr, ZString("Slope"), ZString("~"), ZString());
  slope.Bind(&generator, &generator.Harmonics.Slope);
  ZGeneratorTableParameter phase;
  phase.Init(nullptr, ZString("Phase 1"), ZString("~"), ZString());
  phase.Bind(&generator, &generator.Harmonics.Phases[0]);
  ZParameterBase* const all[] = {&shape, &invert, &slope, &phase};
  // Posting the event for the first time may allocate, so that happens before the counter exists.
  for (ZParameterBase* p : all) p->SetNormalized(0.5);  // the change event is posted once
  ZAllocationCounter allocations;
  for (int32_t round = 0; round < 4; ++round)
    for (ZParameterBase* p : all) p->SetNormalized(round / 4.0);
  EXPECT_EQ(allocations.Count(), 0);
}

} // namespace
