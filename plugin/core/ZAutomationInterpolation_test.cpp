/*
 * Runs whole blocks of a test plug-in through the sub-block driver's calls and compares sub-block
 * lengths and parameter values with ramps worked out by hand. Most tests schedule points with Ramp
 * and further edits, then let RunBlock hold the parameter lock, step through the block and record
 * what each sub-block saw. Events that are not finished carry over from one RunBlock to the next,
 * so the order of blocks within a test matters.
 */
#include "plugin/core/ZAutomationInterpolation.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The value is the one held for the whole sub-block, read before its samples are processed.
struct SubBlock {
  int32_t length;
  double value;
};

// The sub-block driver's calls, with the parameter lock held for the block as the block
// frame holds it; each sub-block records the parameter's processing value.
std::vector<SubBlock> RunBlock(ZAudioPluginBase& plugin, ZParameterBase& parameter, int32_t frames,
                               int32_t maximum, int32_t smartLength) {
  // `maximum` is a by-value copy because InterpolationPrepare may lower it to the smart length,
  // and the lowered figure must reach every InterpolationProcess of the block.
  std::vector<SubBlock> blocks;
  plugin.ParameterLock().Lock(true, true, false);
  int32_t next = plugin.InterpolationPrepare(frames, maximum, smartLength);
  for (int32_t left = frames; left > 0;) {
    // The returned length may exceed what is left, since it is not limited by the block's end, so
    // the driver has to clamp it.
    const int32_t length = std::min(next, left);
    blocks.push_back({length, parameter.GetNormalized()});
    next = plugin.InterpolationProcess(length, maximum);
    left -= length;
  }
  plugin.InterpolationFinish();
  plugin.ParameterLock().Unlock(true);
  return blocks;
}

class ZAutomationInterpolationTest : public ::testing::Test {
protected:
  void SetUp() override {
    plugin.PrepareParameters();
    plugin.StartBlocks();
  }
  // A ramp from `from` now to `to` at event time `time`.
  void Ramp(int32_t index, double from, double to, int32_t time) {
    // The ramp departs from the parameter's current value, so `from` must be set before the edit
    // is scheduled.
    plugin.gains[size_t(index)].SetNormalized(from);
    plugin.SetParameterEdited(time, index, to);
  }

  ZTestGains plugin{2};
  ZParameterNumber& gain = plugin.gains[0];
};

TEST_F(ZAutomationInterpolationTest, SmartEventsRunInSmartSubBlocks) {
  gain.SetFlag(ZParameterBase::kSubBlock, true);
  Ramp(0, 0.2, 0.8, 1024);
  const std::vector<SubBlock> blocks = RunBlock(plugin, gain, 1024, 1024, 256);
  // The 1024-sample ramp rises 0.6, so each 256-sample step adds 0.15. The end value 0.8 is
  // missing here because it is only set after the last sub-block.
  const double expected[] = {0.2, 0.35, 0.5, 0.65};
  ASSERT_EQ(blocks.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(blocks[i].length, 256) << i;
    EXPECT_NEAR(blocks[i].value, expected[i], 1e-12) << i;
  }
  EXPECT_NEAR(gain.GetNormalized(), 0.8, 1e-12);

  // The event went back to the free list: the next block has nothing to do.
  EXPECT_EQ(RunBlock(plugin, gain, 1024, 1024, 256).size(), 1u);
}

TEST_F(ZAutomationInterpolationTest, SubBlocksEndAtEveryPoint) {
  Ramp(0, 0.0, 0.5, 100);
  plugin.SetParameterEdited(300, 0, 1.0);
  const std::vector<SubBlock> blocks = RunBlock(plugin, gain, 512, 512, 256);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].length, 100);
  EXPECT_NEAR(blocks[0].value, 0.0, 1e-12);
  // After 100 samples the first point is dropped and the next lies 200 ahead. The value stays at
  // 0.5 throughout, as it only changes at sub-block starts.
  EXPECT_EQ(blocks[1].length, 200);
  EXPECT_NEAR(blocks[1].value, 0.5, 1e-12);
  EXPECT_EQ(blocks[2].length, 212);
  EXPECT_NEAR(blocks[2].value, 1.0, 1e-12);
}

TEST_F(ZAutomationInterpolationTest, PointsBeyondTheBlockStayPending) {
  Ramp(0, 0.0, 1.0, 1000);
  std::vector<SubBlock> blocks = RunBlock(plugin, gain, 250, 250, 250);
  ASSERT_EQ(blocks.size(), 1u);
  // The point times are now -250 and 750, a quarter of the way along the ramp.
  EXPECT_NEAR(blocks[0].value, 0.0, 1e-12);
  // After the block the ramp stands where the block ended.
  EXPECT_NEAR(gain.GetNormalized(), 0.25, 1e-12);

  blocks = RunBlock(plugin, gain, 500, 500, 500);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR(blocks[0].value, 0.25, 1e-12);
  EXPECT_NEAR(gain.GetNormalized(), 0.75, 1e-12);

  // The last 250 samples reach the end in the third block, which splits there.
  blocks = RunBlock(plugin, gain, 500, 500, 500);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].length, 250);
  EXPECT_NEAR(blocks[1].value, 1.0, 1e-12);
}

TEST_F(ZAutomationInterpolationTest, ChangesWithoutPositionEndWithTheBlock) {
  Ramp(0, 0.0, 1.0, ZAutomationEvent::kEndOfBlock);
  EXPECT_TRUE(plugin.HasUnscheduledEvent());
  const std::vector<SubBlock> blocks = RunBlock(plugin, gain, 400, 100, 100);
  // Prepare places the point at 400, the block length, so four sub-blocks of 100 samples start at
  // 0, 0.25, 0.5 and 0.75.
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_NEAR(blocks[1].value, 0.25, 1e-12);
  EXPECT_NEAR(blocks[3].value, 0.75, 1e-12);
  EXPECT_NEAR(gain.GetNormalized(), 1.0, 1e-12);
  EXPECT_FALSE(plugin.HasUnscheduledEvent());
}

TEST_F(ZAutomationInterpolationTest, AResetJumpsToTheFinalValues) {
  Ramp(0, 0.0, 1.0, 1000);
  Ramp(1, 1.0, 0.0, 50);
  plugin.RequestInterpolationReset();
  const std::vector<SubBlock> blocks = RunBlock(plugin, gain, 256, 256, 256);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR(blocks[0].value, 1.0, 1e-12);
  EXPECT_NEAR(plugin.gains[1].GetNormalized(), 0.0, 1e-12);
  // Nothing stays pending.
  gain.SetNormalized(0.5);
  // An event left pending would overwrite the 0.5 in this second block.
  RunBlock(plugin, gain, 256, 256, 256);
  EXPECT_NEAR(gain.GetNormalized(), 0.5, 1e-12);
}

TEST_F(ZAutomationInterpolationTest, ASubBlockPastSeveralPointsLandsOnTheRamp) {
  // A driver may pass more than one point when it ignores the returned length.
  Ramp(0, 0.0, 0.5, 100);
  plugin.SetParameterEdited(400, 0, 0.8);
  int32_t maximum = 512;
  plugin.ParameterLock().Lock(true, true, false);
  plugin.InterpolationPrepare(512, maximum, 512);
  // The three points move to -250, -150 and 150. The first is dropped, and the value is taken
  // between the remaining two.
  plugin.InterpolationProcess(250, 512);
  // 150 of the 300 samples from 0.5 to 0.8.
  EXPECT_NEAR(gain.GetNormalized(), 0.65, 1e-12);
  plugin.InterpolationFinish();
  plugin.ParameterLock().Unlock(true);
}

TEST_F(ZAutomationInterpolationTest, SchedulingAndBlocksAllocateNothing) {
  ZAllocationCounter counter;
  // The driver loop is written out here because RunBlock's vector would itself allocate. Each
  // round's last points, at 200 and at the block's end, lie within the 256 samples, so both events
  // return to the free list for the next round.
  for (int round = 0; round < 20; ++round) {
    Ramp(round % 2, 0.1, 0.9, 64 + round);
    plugin.SetParameterEdited(200, round % 2, 0.3);
    plugin.SetParameterEdited(ZAutomationEvent::kEndOfBlock, 1 - round % 2, 0.6);
    plugin.ParameterLock().Lock(true, true, false);
    int32_t maximum = 128;
    int32_t next = plugin.InterpolationPrepare(256, maximum, 64);
    for (int32_t left = 256; left > 0;) {
      const int32_t length = std::min(next, left);
      next = plugin.InterpolationProcess(length, maximum);
      left -= length;
    }
    plugin.InterpolationFinish();
    plugin.ParameterLock().Unlock(true);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
