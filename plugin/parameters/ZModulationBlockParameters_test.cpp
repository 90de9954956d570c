// A modulation block's parameters: names after the target, ranges, defaults, hidden from
// hosts and the generic storage, and bound to the block's own numbers.
#include "plugin/parameters/ZModulationBlockParameters.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

namespace {

// Init comes before EnableModulation because the block's parameters take their names and their
// group from the target. The group is declared first, so it is still alive while the parameter
// registered in it is destroyed.
struct Target {
  Target() {
    attack.Init(&group, ZString("Attack"), ZString(), ZString());
    attack.EnableModulation(nullptr);
  }
  ZParameterGroup group;
  ZModulationBlockParameters::Number attack;
  ZModulationBlockParameters& block() { return *attack.GetModulationParameters(); }
};

TEST(ZModulationBlockParameters, NamesFlagsAndRanges) {
  Target t;
  ZModulationBlockParameters& b = t.block();
  // The long name joins the target's name and the block's own with "mod  - ", double space
  // included, while the short form drops the target.
  EXPECT_EQ(Utf8Of(b.Depth.GetDisplayName(false)), "Attack mod  - Depth");
  EXPECT_EQ(Utf8Of(b.Depth.GetDisplayName(true)), "Depth");
  EXPECT_EQ(Utf8Of(b.AnalogDrift.GetDisplayName(false)), "Attack mod  - Analog drift");
  EXPECT_EQ(Utf8Of(b.AnalogDrift.GetDisplayName(true)), "Analog drift");
  EXPECT_EQ(Utf8Of(ZString(b.AnalogDrift.GetId())), "Analog");
  EXPECT_EQ(Utf8Of(b.Amounts[0].GetDisplayName(false)), "A1");
  EXPECT_EQ(Utf8Of(b.Amounts[15].GetDisplayName(false)), "D4");

  // Registered after the target in its group, in table order.
  ASSERT_EQ(t.group.GetParameterCount(), 1 + ZModulationBlockParameters::kCount);
  // The target itself holds group index 0, so block parameter i sits at 1 + i and the last of the
  // 18 is at index 18.
  for (int32_t i = 0; i < ZModulationBlockParameters::kCount; ++i) {
    EXPECT_EQ(t.group.GetParameter(1 + i), &b.Parameter(i)) << i;
    EXPECT_FALSE(b.Parameter(i).HasFlag(ZParameterBase::kHostExposed)) << i;
    EXPECT_FALSE(b.Parameter(i).HasFlag(ZParameterBase::kStored)) << i;
  }

  // Amounts are indexed slot * 4 + source: 0 and 4 open slots 0 and 1 and reach down to -1, while
  // 1 and 15 (slot 3, source 3) start at 0.
  const struct {
    ZValueParameter* p;
    double min, max, fallback;
  } ranges[] = {{&b.Depth, -1, 1, 0},      {&b.AnalogDrift, 0, 1, 0}, {&b.Amounts[0], -1, 1, 1},
                {&b.Amounts[1], 0, 1, 1}, {&b.Amounts[4], -1, 1, 1}, {&b.Amounts[15], 0, 1, 1}};
  for (const auto& r : ranges) {
    // The cast is unchecked, so a row added here must name a parameter whose value object really
    // is a ZValue.
    const ZValue& v = *static_cast<ZValue*>(r.p->GetValue());
    EXPECT_EQ(v.GetMin(), r.min) << Utf8Of(r.p->GetDisplayName(false));
    EXPECT_EQ(v.GetMax(), r.max) << Utf8Of(r.p->GetDisplayName(false));
    EXPECT_EQ(v.GetDefault(), r.fallback) << Utf8Of(r.p->GetDisplayName(false));
    EXPECT_EQ(v.Get(), r.fallback) << Utf8Of(r.p->GetDisplayName(false));
  }
}

TEST(ZModulationBlockParameters, EditingAParameterEditsTheBlock) {
  Target t;
  ZModulationBlockParameters& b = t.block();
  ZParameterModulation& block = *t.attack.GetModulation();
  b.Depth.Value().Set(-0.25);
  EXPECT_EQ(block.GetDepth(), -0.25);
  // Index 5 is 1 * 4 + 1, which is slot 1, source 1 in the block.
  b.Amounts[5].Value().Set(0.5);
  EXPECT_EQ(block.GetSource(1, 1).amount, 0.5);
  // This goes the other way, from block to parameter; it would fail if the parameter kept its own
  // copy of the number.
  block.SetDrift(0.3);
  EXPECT_EQ(b.AnalogDrift.Value().Get(), 0.3);
}

TEST(ZModulationBlockParameters, TheDriftDefaultReachesParameterAndBlock) {
  // One default lies inside 0..1 and one beyond each end: 1.5 must arrive as 1 and -0.2 as 0, in
  // the parameter's value and default and in the block's.
  for (double x : {0.1, 1.5, -0.2}) {
    Target t;
    ZModulationBlockParameters& b = t.block();
    b.SetDriftDefault(x);
    const double limited = x < 0 ? 0.0 : x > 1 ? 1.0 : x;
    EXPECT_EQ(b.AnalogDrift.Value().GetDefault(), limited) << x;
    EXPECT_EQ(b.AnalogDrift.Value().Get(), limited) << x;
    EXPECT_EQ(b.AnalogDrift.GetProcessing(), limited) << x;
    EXPECT_EQ(t.attack.GetModulation()->GetDrift(), limited) << x;
    EXPECT_EQ(t.attack.GetModulation()->GetDriftDefault(), limited) << x;
  }
}

} // namespace
