#include "plugin/equalizer/EqShapeGraph.h"

#include "plugin/equalizer/testing/ZDynamicEqualizerTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(EqShapeGraph, ShowsTheBandStagesOfTheEqualizerWithBandDynamics) {
  ZDynamicEqualizerRig rig(2);
  rig.Band(0).Enabled = true;
  rig.Band(0).Gain = 6.0;                // a static +6 dB peak at 1 kHz
  rig.Band(1).Enabled = true;
  rig.Band(1).Frequency = std::log10(5000.0);
  rig.Band(1).Dynamics.Depth = -6.0;     // flat until it hears its band
  rig.Band(1).Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
  rig.Prepare();
  const double at5k = std::log10(5000.0);
  EqShapeGraph sum, own;
  sum.Equalizer = own.Equalizer = &rig.eq;
  own.BandIndex = 0;  // a band's own graph: that band alone
  sum.Snapshot();
  own.Snapshot();
  EXPECT_EQ(sum.DynamicStagesInUse, 2);
  EXPECT_EQ(own.DynamicStagesInUse, 1);
  EXPECT_NEAR(sum.GetResponse(3.0), 6.0, 1e-3);
  const double tail = own.GetResponse(at5k);  // the peak's skirt
  EXPECT_GT(tail, 0.1);
  EXPECT_NEAR(sum.GetResponse(at5k), tail, 1e-3);  // the dynamic band is flat yet

  // Loud audio moves the dynamic band: the graph shows its coefficients as the last
  // sample left them, at the gain the band has now.
  std::vector<float> tone(24000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.9 * std::sin(2.0 * M_PI * 5000.0 * double(i) / 48000.0));
  std::vector<std::vector<float>> x = {tone, tone};
  rig.Run(x);
  const double now = rig.eq.GainStates[1][0];
  ASSERT_LT(now, -5.0);
  sum.Snapshot();
  EXPECT_NEAR(sum.GetResponse(at5k), tail + now, 0.05);

  // A muted band's own graph shows nothing.
  rig.Band(0).Mute = true;
  own.Snapshot();
  EXPECT_EQ(own.DynamicStagesInUse, 0);
  EXPECT_NEAR(own.GetResponse(3.0), 0.0, 1e-9);
}

} // namespace
