// The Depth of a modulation block: its text shows where the target goes at full depth
// (wrapped for circular blocks, limited otherwise), typed numbers are percentages, and
// automation reaches the block's sums.
#include "plugin/parameters/ZModulationDepthParameter.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZModulationBlockParameters.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A target from 0 to 10 ("{0.2}"), so its text tells the normalised position.
struct Target {
  Target() {
    time.Value().SetRange(0.0, 10.0);
    time.Init(&group, ZString("Time"), ZString(), ZString());
    time.EnableModulation(nullptr);
  }
  ZModulationDepthParameter& depth() { return time.GetModulationParameters()->Depth; }
  ZParameterGroup group;
  ZModulationBlockParameters::Number time;
};

TEST(ZModulationDepthParameter, TextShowsTheTargetAtFullDepth) {
  struct Case {
    double target, position;
    bool circular;
    const char* text;
  };
  const Case cases[] = {
      {5.0, 0.75, false, "50.00% , max 10.00"},
      {5.0, 0.75, true, "50.00% , max 0.00"},  // 1.0 wraps to 0.0
      {8.0, 0.375, false, "-25.00% , max 5.50"},
      {8.0, 1.0, false, "100.00% , max 10.00"},  // 1.8 limited
      {8.0, 1.0, true, "100.00% , max 8.00"},    // 1.8 wraps to 0.8
      {2.0, 0.0, false, "-100.00% , max 0.00"},  // -0.8 limited
      {2.0, 0.0, true, "-100.00% , max 2.00"},   // -0.8 wraps to 0.2
  };
  for (const Case& c : cases) {
    Target t;
    t.time.Value().Set(c.target);
    t.time.GetModulation()->SetCircular(c.circular);
    EXPECT_EQ(Utf8Of(t.depth().NormalizedToText(c.position)), c.text) << c.target << " " << c.position;
  }
  Target t;
  t.time.Value().Set(5.0);
  t.depth().Value().Set(0.5);
  EXPECT_EQ(Utf8Of(t.depth().GetText()), "50.00% , max 10.00");

  // Without a target only the percentage is left.
  ZModulationDepthParameter alone;
  EXPECT_EQ(Utf8Of(alone.NormalizedToText(0.25)), "-50.00%");
}

TEST(ZModulationDepthParameter, TypedNumbersArePercentages) {
  struct Case {
    const char* text;
    double normalized;
  };
  const Case cases[] = {{"50", 0.75}, {"-100", 0.0}, {"0", 0.5}, {"100", 1.0}, {"250", 1.0}, {"-1e300", 0.0}};
  Target t;
  for (const Case& c : cases) EXPECT_EQ(t.depth().TextToNormalized(ZString(c.text)), c.normalized) << c.text;

  EXPECT_TRUE(t.depth().Value().FromText(ZString("50")));
  EXPECT_EQ(t.time.GetModulation()->GetDepth(), 0.5);
}

TEST(ZModulationDepthParameter, AutomationReachesTheSums) {
  Target t;
  t.depth().SetFlag(ZParameterBase::kNotifyOwner, true);
  int fired = 0;
  struct Counter : ZEventReceiver {
    int* count;
    void On(const ZParameterEvent&) { ++*count; }
  } counter;
  counter.count = &fired;
  t.depth().ImmediateChangeEvent().Subscribe(&counter, &Counter::On);
  t.group.ClearParametersChanged();

  t.depth().SetNormalized(0.25);
  EXPECT_EQ(t.time.GetModulation()->GetDepth(), -0.5);
  EXPECT_EQ(t.depth().GetProcessing(), -0.5);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(t.group.HaveParametersChanged());
}

} // namespace
