// The amounts' bipolar square law, both ways and in the block forms, and the amounts and
// drift of a block reached through their parameters.
#include "plugin/parameters/ZModulationAmountParameter.h"

#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZModulationBlockParameters.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

namespace {

TEST(ZModulationAmountParameter, BipolarSquareLaw) {
  struct Case {
    double position, fraction;
  };
  const Case cases[] = {{0.5, 0.5}, {1.0, 1.0}, {0.75, 0.625}, {0.0, 0.0}, {0.25, 0.375}, {0.6, 0.52}};
  ZModulationAmountValue curve(ZValueStorage(0.0), -1.0, 1.0);
  double positions[6];
  float floats[6];
  int32_t i = 0;
  for (const Case& c : cases) {
    EXPECT_NEAR(curve.CurveFromNormalized(c.position), c.fraction, 1e-15) << c.position;
    EXPECT_NEAR(curve.CurveToNormalized(c.fraction), c.position, 1e-15) << c.fraction;
    positions[i] = c.position;
    floats[i++] = float(c.position);
  }
  curve.CurveFromNormalizedBlock(positions, 6);
  curve.CurveFromNormalizedBlockFloat(floats, 6);
  for (i = 0; i < 6; ++i) {
    EXPECT_EQ(positions[i], curve.CurveFromNormalized(cases[i].position)) << i;
    EXPECT_FLOAT_EQ(floats[i], float(cases[i].fraction)) << i;
  }
  // Over the first source's range: position 0.75 is the amount 0.25, and back.
  EXPECT_DOUBLE_EQ(curve.FromNormalized(0.75), 0.25);
  EXPECT_DOUBLE_EQ(curve.ValueToNormalized(0.25), 0.75);
}

TEST(ZModulationAmountParameter, FreshKindIsAPlainUnitNumber) {
  ZModulationAmountParameter amount;
  EXPECT_EQ(amount.Value().GetMin(), 0.0);
  EXPECT_EQ(amount.Value().GetMax(), 1.0);
  EXPECT_EQ(amount.Value().GetDefault(), 0.0);
  EXPECT_EQ(amount.Value().GetStep(), 0.00025);
  EXPECT_EQ(amount.Value().GetMaxStep(), 0.0025);
  EXPECT_EQ(amount.GetProcessing(), 0.0);
}

TEST(ZModulationAmountParameter, BlockParametersMoveTheBlock) {
  ZParameterGroup group;
  ZModulationBlockParameters::Number target;
  target.Init(&group, ZString("Pan"), ZString(), ZString());
  target.EnableModulation(nullptr);
  ZModulationBlockParameters& p = *target.GetModulationParameters();
  ZParameterModulation& block = *target.GetModulation();

  p.Amounts[0].SetNormalized(0.75);  // host automation: the working number
  EXPECT_DOUBLE_EQ(block.GetSource(0, 0).amount, 0.25);
  p.Amounts[6].SetValueNormalized(0.25);  // an edit: 0..1, fraction 0.375
  EXPECT_DOUBLE_EQ(block.GetSource(1, 2).amount, 0.375);
  EXPECT_DOUBLE_EQ(p.Amounts[6].GetAutomationValue(), 0.25);
  // Steps follow each range.
  EXPECT_EQ(p.Amounts[0].Value().GetStep(), 0.0005);
  EXPECT_EQ(p.Amounts[1].Value().GetStep(), 0.00025);

  // Analog drift: the knob position is the square root of the amount.
  p.AnalogDrift.SetNormalized(0.5);
  EXPECT_DOUBLE_EQ(block.GetDrift(), 0.25);
  EXPECT_DOUBLE_EQ(p.AnalogDrift.GetAutomationValue(), 0.5);
}

} // namespace
