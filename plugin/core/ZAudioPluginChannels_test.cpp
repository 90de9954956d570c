/*
 * Checks the channel operations of ZAudioPlugin against results worked out by hand on blocks of a
 * few samples, and against closed formulas on long blocks. Plain parameters are driven through
 * Set: equal previous and current values lead to the constant paths, different ones to a ramp.
 * Modulated parameters get block values or a modulation block with a fixed amount. Further tests
 * count allocations on a second run, and call a hosted module while another thread holds its lock
 * or while the module throws.
 */
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterRamp.h"
#include "plugin/parameters/ZParameterVolume.h"
#include "plugin/parameters/ZParameterWidening.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A plug-in with nothing but a channel count, stereo unless a test asks for another number.
class Plugin : public ZAudioPlugin {
public:
  explicit Plugin(int32_t channels = 2) : ZAudioPlugin(ZString("Channels")) { SetChannelCount(channels); }
};

// Channel buffers with a pointer list; sample i of channel c is f(c, i).
struct Buffers {
  std::vector<std::vector<float>> data;
  std::vector<float*> list;
  Buffers(int32_t channels, int32_t count, const std::function<float(int32_t, int32_t)>& f) {
    for (int32_t c = 0; c < channels; ++c) {
      data.emplace_back(size_t(count));
      for (int32_t i = 0; i < count; ++i) data.back()[size_t(i)] = f(c, i);
    }
    // The pointers are collected once the channels are complete, so growth of the outer vector
    // cannot disturb them.
    for (auto& d : data) list.push_back(d.data());
  }
  Buffers(int32_t channels, int32_t count, float value) : Buffers(channels, count, [value](int32_t, int32_t) { return value; }) {}
  float* const* operator*() { return list.data(); }
  float at(int32_t c, int32_t i) const { return data[size_t(c)][size_t(i)]; }
};

// The value last applied and the current processing number.
void Set(ZValueParameter& p, double previous, double current) {
  p.GetProcessingStorage().Write(current);
  p.SetPrevious(previous);
}

// A gain parameter whose block reports what the test says.
class FixedGain : public ZModulatableParameter {
public:
  double start = 1.0, step = 0.0;
  // Reports the same ramp for every block and keeps no last value, so a test can call several
  // operations in a row without setting it again.
  bool GetGainRamp(int32_t, double& s, double& d, double scale) override {
    s = start * scale;
    d = step * scale;
    return step != 0.0;
  }
};

// Reference for the expected values: -6 dB gives about 0.5012, not exactly one half.
double FromDecibels(double db) { return std::pow(10.0, db / 20.0); }

// ---- Copies and gains ------------------------------------------------------------------

TEST(ZAudioPluginChannels, CopiesFromAChannelOnAndClears) {
  Plugin plugin(3);
  // The tens digit tells the channel and the ones digit the sample, so 13 is sample 3 of channel
  // 1.
  Buffers in(3, 8, [](int32_t c, int32_t i) { return float(c * 10 + i); });
  Buffers out(3, 8, -1.0f);
  // Starting at channel 1 must leave channel 0 at its -1.
  plugin.CopyChannelsFrom(*in, *out, 1, 8);
  EXPECT_EQ(out.at(0, 3), -1.0f);
  EXPECT_EQ(out.at(1, 3), 13.0f);
  EXPECT_EQ(out.at(2, 7), 27.0f);
  plugin.CopyChannels(*in, *out, 8);
  EXPECT_EQ(out.at(0, 5), 5.0f);
  plugin.ClearChannels(*out, 4);
  EXPECT_EQ(out.at(2, 3), 0.0f);
  EXPECT_EQ(out.at(2, 4), 24.0f);  // only n samples
}

TEST(ZAudioPluginChannels, UnityGainCopiesBetweenBuffersAndLeavesInPlaceAlone) {
  Plugin plugin;
  ZParameterGain gain;
  // Resting at 0 dB, so the gain is exactly the case in which samples are copied or left alone.
  Set(gain, 0.0, 0.0);
  // -0.0 tells an untouched sample from one scaled by 1 (which gives +0.0).
  Buffers in(2, 16, -0.0f), out(2, 16, 7.0f);
  plugin.ApplyGain(gain, *in, *out, 16, 1.0, false);
  EXPECT_TRUE(std::signbit(out.at(1, 15)));
  // Negative zero compares equal to 0, so this line rules out the old 7 while the sign bit above
  // proves the plain copy.
  EXPECT_EQ(out.at(1, 15), 0.0f);
  plugin.ApplyGain(gain, *in, *in, 16, 1.0, false);
  plugin.ApplyGainInPlace(gain, *in, 16, 1.0);
  for (int32_t i = 0; i < 16; ++i) EXPECT_TRUE(std::signbit(in.at(0, i))) << i;
}

TEST(ZAudioPluginChannels, InPlaceGainSkipsAnUnconnectedChannel) {
  Plugin plugin;
  FixedGain gain;
  gain.start = 0.5;
  Buffers in(2, 16, 2.0f);
  // The second buffer exists but is not in the list, so it can be checked for having kept its 2.
  float* channels[2] = {in.list[0], nullptr};
  plugin.ApplyGainInPlace(gain, channels, 16, 1.0);
  EXPECT_EQ(in.at(0, 15), 1.0f);
  EXPECT_EQ(in.at(1, 15), 2.0f);
}

TEST(ZAudioPluginChannels, ConstantGainsScaleOrAdd) {
  // Covers scaling, adding and silence for gains at rest, each with one input of 2 on a
  // destination of 1.
  struct Case {
    double gain;
    bool add, inPlace;
    float expected;  // input 2, destination 1
  };
  const Case cases[] = {
      {0.5, false, false, 1.0f}, {0.5, false, true, 1.0f}, {0.5, true, false, 2.0f},
      {0.0, true, false, 1.0f},  // adds nothing
      {0.0, false, false, 0.0f}, {1.0, true, false, 3.0f},
  };
  Plugin plugin;
  for (const Case& c : cases) {
    FixedGain gain;
    gain.start = c.gain;
    Buffers in(2, 5, 2.0f), out(2, 5, 1.0f);
    // In place the input list serves as destination too, so the result is then read from the input
    // buffers. With gain 0.5, replacing gives 2 * 0.5 = 1 and adding gives 1 + 1 = 2.
    plugin.ApplyGain(gain, *in, c.inPlace ? *in : *out, 5, 1.0, c.add);
    const Buffers& result = c.inPlace ? in : out;
    EXPECT_EQ(result.at(1, 4), c.expected) << c.gain << " " << c.add << " " << c.inPlace;
  }
  // The base parameter reports no gain at all: adding leaves the destination alone.
  FixedGain none;
  none.start = 0.0;
  Buffers in(2, 4, 2.0f), out(2, 4, 1.0f);
  plugin.ApplyGainChannel(none, in.list[0], out.list[0], 4, 1.0, true);
  EXPECT_EQ(out.at(0, 3), 1.0f);
}

TEST(ZAudioPluginChannels, GainRampsAreCarriedInDouble) {
  // 2^16 samples of a slow ramp: a ramp summed in float drifts by far more than this.
  const int32_t n = 1 << 16;
  // The gain climbs from 0.5 towards 1 over 65536 samples, so it stands at 0.75 at the middle
  // index checked below.
  const double start = 0.5, step = 0.5 / n;
  Buffers in(1, n, 1.0f), out(1, n, 0.0f), added(1, n, 1.0f);
  ZAudioPlugin::ApplyGainValues(in.list[0], out.list[0], n, start, step, false);
  // The destination starts at 1, so the added result must be the same ramp lifted by 1. The
  // tolerance is doubled because these sums lie between 1.5 and 2, where floats are coarser.
  ZAudioPlugin::ApplyGainValues(in.list[0], added.list[0], n, start, step, true);
  const double s = float(start), d = float(step);  // rounded to float first
  for (int32_t i : {0, 1, 1000, n / 2, n - 1}) {
    EXPECT_NEAR(out.at(0, i), s + i * d, 1e-7) << i;
    EXPECT_NEAR(added.at(0, i), 1.0 + s + i * d, 2e-7) << i;
  }
}

TEST(ZAudioPluginChannels, GainParameterRampsFromTheLastValueOnce) {
  Plugin plugin;
  ZParameterGain gain;
  Set(gain, -6.0, 0.0);
  Buffers in(2, 4, 1.0f), out(2, 4, 0.0f);
  // The ramp scale of 2 multiplies both ends: from about 1.0024 up to 2 in steps of about 0.2494,
  // with the 2 itself left to the next block.
  plugin.ApplyGain(gain, *in, *out, 4, 2.0, false);
  const double g0 = 2.0 * FromDecibels(-6.0), step = (2.0 - g0) / 4.0;
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(out.at(c, i), g0 + i * step, 1e-6) << c << " " << i;
  // The next block holds the reached gain.
  plugin.ApplyGainInPlace(gain, *out, 4, 2.0);
  EXPECT_NEAR(out.at(1, 3), (g0 + 3 * step) * 2.0, 1e-6);
}

TEST(ZAudioPluginChannels, GainPowerRaisesTheGain) {
  Plugin plugin;
  FixedGain gain;
  gain.start = 0.5;
  Buffers a(2, 4, 1.0f);
  // With the gain at rest the exponent acts directly: 0.5 squared is 0.25.
  plugin.ApplyGainPower(gain, *a, 4, 1.0, 2.0);
  EXPECT_FLOAT_EQ(a.at(1, 2), 0.25f);
  // Moving from 0.5 to 1: the squares ramp from 0.25 to 1.
  gain.step = 0.5 / 4;
  Buffers b(2, 4, 1.0f);
  plugin.ApplyGainPower(gain, *b, 4, 1.0, 2.0);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(b.at(0, i), 0.25 + i * 0.75 / 4, 1e-6) << i;
}

// ---- Balance and panorama --------------------------------------------------------------

TEST(ZAudioPluginChannels, BalanceIsClampedAndMovesTheFarChannelIn) {
  // Inputs of 1 and 0.5 tell the channels apart. A balance of -0.5 gives left 1 + 0.5 * 0.5 = 1.25
  // and right 0.5 * 0.5 = 0.25; 1.5 acts like 1 and moves everything to the right.
  struct Case {
    double value;
    bool add;
    float left, right;  // inputs 1 and 0.5, outputs 10 before
  };
  const Case cases[] = {
      {0.5, false, 0.5f, 1.0f},   {-0.5, false, 1.25f, 0.25f}, {1.5, false, 0.0f, 1.5f},
      {-3.0, false, 1.5f, 0.0f},  {0.0, false, 1.0f, 0.5f},    {0.5, true, 10.5f, 11.0f},
      {0.0, true, 11.0f, 10.5f},  // a centred balance adds like any other
  };
  Plugin plugin;
  for (const Case& c : cases) {
    ZParameterPanorama balance;
    // Both values are the same, so no ramp starts and the last sample stands for the whole block.
    Set(balance, c.value, c.value);
    Buffers in(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.5f; });
    Buffers out(2, 4, 10.0f);
    plugin.ApplyBalance(balance, in.list[0], in.list[1], out.list[0], out.list[1], 4, c.add);
    EXPECT_FLOAT_EQ(out.at(0, 3), c.left) << c.value << " " << c.add;
    EXPECT_FLOAT_EQ(out.at(1, 3), c.right) << c.value << " " << c.add;
  }
}

// Checks where a ramp begins and ends when one or both values lie outside -1..1.
TEST(ZAudioPluginChannels, BalanceRampsStopAtTheLimitAndAtTheTarget) {
  struct Case {
    double from, to;
    std::vector<double> balances;  // per sample, over 4 samples
  };
  const Case cases[] = {
      {0.0, 1.0, {0.0, 0.25, 0.5, 0.75}},
      {0.5, 2.5, {0.5, 0.625, 0.75, 0.875}},    // shortened: reaches 1, not 2.5
      {3.0, 0.0, {1.0, 0.75, 0.5, 0.25}},       // from the limit to the target, not past it
      {-2.0, -1.5, {-1.0, -1.0, -1.0, -1.0}},   // both outside: holds at the limit
  };
  Plugin plugin;
  for (const Case& c : cases) {
    ZParameterPanorama balance;
    Set(balance, c.from, c.to);
    // A silent right input leaves the right output to carry the balance itself, as far as it is
    // positive; the case held at -1 must read 0 throughout.
    Buffers in(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.0f; });
    Buffers out(2, 4, 0.0f);
    plugin.ApplyBalance(balance, in.list[0], in.list[1], out.list[0], out.list[1], 4, false);
    // With the left input alone: right out = max(b, 0).
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_NEAR(out.at(1, i), std::max(c.balances[size_t(i)], 0.0), 1e-6) << c.from << "->" << c.to << " " << i;
    // The stored value is the target as given, 2.5 in the second case, although the ramp stopped
    // at the limit.
    EXPECT_EQ(balance.GetPrevious(), c.to);
  }
}

TEST(ZAudioPluginChannels, PanLawScalesTheExtremes) {
  Plugin plugin;
  ZParameterPanorama balance;
  ZParameterNumber law;
  Buffers in(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.5f; });
  Buffers out(2, 4, 0.0f);
  // Hard right: the right output collects both inputs, 1 + 0.5 = 1.5, and the left one falls
  // silent.
  Set(balance, 1.0, 1.0);
  Set(law, 6.0, 6.0);  // neutral: the plain balance
  plugin.ApplyBalanceWithGain(balance, law, in.list[0], in.list[1], out.list[0], out.list[1], 4, false);
  EXPECT_FLOAT_EQ(out.at(1, 0), 1.5f);
  // An offset of 6 dB separates the parameter from the gain it stands for: 0 means a factor of
  // about 0.501 at the extremes, so the 1.5 becomes about 0.752.
  Set(law, 0.0, 0.0);  // 6 dB down at either side
  plugin.ApplyBalanceWithGain(balance, law, in.list[0], in.list[1], out.list[0], out.list[1], 4, false);
  EXPECT_NEAR(out.at(1, 0), 1.5 * FromDecibels(-6.0), 1e-6);
  EXPECT_EQ(out.at(0, 0), 0.0f);
  // Halfway out the law counts half, c = 1 - 0.499 * 0.5 = 0.751. It multiplies the plain balance
  // results of 0.5 and 1.
  Set(balance, 0.5, 0.5);
  plugin.ApplyBalanceWithGain(balance, law, in.list[0], in.list[1], out.list[0], out.list[1], 4, false);
  const double c = (FromDecibels(-6.0) - 1.0) * 0.5 + 1.0;
  EXPECT_NEAR(out.at(0, 3), c * 0.5, 1e-6);
  EXPECT_NEAR(out.at(1, 3), c * 1.0, 1e-6);
}

TEST(ZAudioPluginChannels, PanoramaOnOtherChannelCountsAppliesOnlyTheGain) {
  // One channel and three: neither is a pair, so the pan set hard right must have no effect and
  // each channel gets just the gain of 0.5.
  for (int32_t channels : {1, 3}) {
    Plugin plugin(channels);
    FixedGain gain;
    gain.start = 0.5;
    ZParameterPanorama pan;
    Set(pan, 1.0, 1.0);
    Buffers in(channels, 4, 1.0f), out(channels, 4, 0.0f);
    plugin.ApplyPanorama(gain, pan, *in, *out, 4, 1.0, 0.0, false);
    for (int32_t c = 0; c < channels; ++c) EXPECT_EQ(out.at(c, 3), 0.5f) << channels;
  }
}

TEST(ZAudioPluginChannels, PanoramaPlacesWithGainAndOffset) {
  Plugin plugin;
  FixedGain gain;
  gain.start = 2.0;
  ZParameterPanorama pan;
  Buffers in(2, 4, 1.0f), out(2, 4, 0.0f);
  Set(pan, 0.0, 0.0);
  // The pan rests at 0, yet the offset of -1 takes it off the centred path: the left output gets 2
  // * (1 + 1) = 4.
  plugin.ApplyPanorama(gain, pan, *in, *out, 4, 1.0, -1.0, false);  // the offset moves it hard left
  EXPECT_FLOAT_EQ(out.at(0, 1), 4.0f);
  EXPECT_FLOAT_EQ(out.at(1, 1), 0.0f);
  // Centred: the gain alone. Moving: gain and balance ramp together.
  plugin.ApplyPanorama(gain, pan, *in, *out, 4, 1.0, 0.0, false);
  EXPECT_FLOAT_EQ(out.at(0, 1), 2.0f);
  gain.start = 1.0;
  gain.step = 0.25;
  // Gain and pan now move together over the block. At i = 2 the gain is 1.5 and the pan 0.5, which
  // gives 0.75 on the left and 2.25 on the right.
  Set(pan, 0.0, 1.0);
  plugin.ApplyPanorama(gain, pan, *in, *out, 4, 1.0, 0.0, false);
  for (int32_t i = 0; i < 4; ++i) {
    const double g = 1.0 + 0.25 * i, b = 0.25 * i;
    EXPECT_NEAR(out.at(0, i), g * (1.0 - b), 1e-6) << i;
    EXPECT_NEAR(out.at(1, i), g * (1.0 + b), 1e-6) << i;
  }
}

// ---- Mix and widening ------------------------------------------------------------------

TEST(ZAudioPluginChannels, MixBlendsDryIntoWet) {
  // Sine and cosine of an eighth turn, the equal power weights of a mix of one half.
  const double quarter = std::sqrt(0.5);
  struct Case {
    double from, to;
    bool equalPower;
    std::vector<double> wetWeights;  // per sample over 4; dry weight 1 - w or cos
  };
  const Case cases[] = {
      {1.0, 1.0, false, {1, 1, 1, 1}},  {1.0, 1.0, true, {1, 1, 1, 1}},
      {0.0, 0.0, false, {0, 0, 0, 0}},  {0.0, 0.0, true, {0, 0, 0, 0}},
      {0.5, 0.5, false, {0.5, 0.5, 0.5, 0.5}},
      {0.5, 0.5, true, {quarter, quarter, quarter, quarter}},
      {0.0, 1.0, false, {0, 0.25, 0.5, 0.75}},
      {0.0, 1.0, true, {0, std::sin(M_PI / 8), std::sin(M_PI / 4), std::sin(3 * M_PI / 8)}},
  };
  Plugin plugin;
  for (const Case& c : cases) {
    ZParameterPercent mix(0.0, 1.0);
    Set(mix, c.from, c.to);
    // Dry and wet differ, so exchanged weights would show. A linear mix at a quarter gives 3 *
    // 0.25 + 0.75 = 1.5.
    Buffers dry(2, 4, 1.0f), wet(2, 4, 3.0f);
    plugin.ApplyMix(mix, *dry, *wet, 4, c.equalPower);
    for (int32_t i = 0; i < 4; ++i) {
      const double w = c.wetWeights[size_t(i)];
      // The angles stay within a quarter turn, where the cosine is not negative, so it can be
      // taken from the sine by the root.
      const double d = c.equalPower ? std::sqrt(1.0 - w * w) : 1.0 - w;
      EXPECT_NEAR(wet.at(1, i), 3.0 * w + d, 1e-6) << c.from << "->" << c.to << " " << c.equalPower << " " << i;
    }
  }
}

TEST(ZAudioPluginChannels, EqualPowerMixRampStaysOnItsSineAndCosineOverLongBlocks) {
  // Lengths across the stack pieces and off the lanes; ramps up, down and tiny.
  struct Case {
    double from, to;
    int32_t count;
  };
  // 4096 is four full pieces. 3001 leaves a last piece of 953 samples, one more than 119 groups of
  // eight, and 1025 leaves a piece of a single sample. 77 and 9 end inside a group as well. The
  // move of 1e-7 is tiny but still above the threshold, so it ramps too.
  const Case cases[] = {{0.0, 1.0, 4096}, {1.0, 0.0, 3001}, {0.2, 0.8, 1025}, {0.5, 0.5000001, 77}, {0.9, 0.1, 9}};
  Plugin plugin;
  for (const Case& c : cases) {
    ZParameterPercent mix(0.0, 1.0);
    Set(mix, c.from, c.to);
    // With a wet signal of 0 and a dry one of 1 the output is the dry weight itself. The rotation
    // mixes sine and cosine, so an error in either would show up here.
    Buffers dry(2, c.count, 1.0f), wet(2, c.count, 0.0f);
    plugin.ApplyMix(mix, *dry, *wet, c.count, true);
    const double step = (c.to - c.from) / c.count;
    for (int32_t i = 0; i < c.count; ++i) {
      const double angle = (c.from + i * step) * M_PI / 2;
      ASSERT_NEAR(wet.at(0, i), std::cos(angle), 1e-6) << c.from << "->" << c.to << " " << i;
    }
  }
}

TEST(ZAudioPluginChannels, WideningMovesSideAndMid) {
  struct Case {
    int32_t channels;
    double from, to;
    float left, right;  // inputs 1 and 0 at the last of 4 samples
  };
  const Case cases[] = {
      {1, 1.0, 1.0, 1.0f, 0.0f},    // one channel: untouched
      {2, 0.0, 0.0, 1.0f, 0.0f},    // no widening
      {2, -1.0, -1.0, 0.5f, 0.5f},  // the mid on both
      {2, 1.0, 1.0, 1.5f, -0.5f},   // the side doubled
      {2, 0.0, 1.0, 1.375f, -0.375f},  // ramped: three quarters of the way
  };
  for (const Case& c : cases) {
    // The buffers are a pair even for the plug-in with one channel, so it can be seen that neither
    // was touched.
    Plugin plugin(c.channels);
    ZParameterWidening widening;
    // In the ramped case the last of 4 samples has a widening of 0.75. The side of 0.5 becomes
    // 0.875, which gives 0.5 + 0.875 = 1.375 on the left and 0.5 - 0.875 = -0.375 on the right.
    Set(widening, c.from, c.to);
    Buffers pair(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.0f; });
    plugin.ApplyStereoWidening(widening, *pair, 4, false);
    EXPECT_NEAR(pair.at(0, 3), c.left, 1e-6) << c.channels << " " << c.to;
    EXPECT_NEAR(pair.at(1, 3), c.right, 1e-6) << c.channels << " " << c.to;
  }
}

// ---- Modulated parameters --------------------------------------------------------------

// A modulation block that is active (one stage without a source) and moves by `amount`.
class AmountModulation : public ZParameterModulation {
public:
  explicit AmountModulation(ZModulationSourceList* sources) : ZParameterModulation(sources) {
    SetSlotCount(1);
    SetChainLength(0, 1);
  }
  double amount = 0.0;
  // The amount is served in two ways, as one number for a block and added to a row of values, so
  // that both routes shift a parameter equally.
  double GetBlockAmount(ZModulationVoice*) const override { return amount; }
  void ApplyToBlock(ZModulationVoice*, double* values, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) values[i] += amount;
  }
};

// Gives any parameter type an AmountModulation by overriding the method that creates its
// modulation block.
template <class Kind>
class Modulated : public Kind {
public:
  using Kind::Kind;
  // The cast relies on CreateModulation below having built the block, so EnableModulation must
  // have been called first.
  AmountModulation& Block() { return *static_cast<AmountModulation*>(this->GetModulation()); }

protected:
  ZParameterModulation* CreateModulation(ZModulationSourceList* sources) override {
    return new AmountModulation(sources);
  }
};

TEST(ZAudioPluginChannels, BlockValuesFollowTheModulationBlock) {
  struct Case {
    double position, amount;
    bool frequency, circular;
    double expected;  // position
  };
  const Case cases[] = {
      {0.5, 0.1, true, false, 0.6373},  // 632.5 Hz + 1000 Hz
      {0.9, 0.35, false, true, 0.25},   // wraps
      {0.9, 0.35, false, false, 1.0},   // limited
      {0.2, -0.5, false, false, 0.0},
      {0.2, 0.1, false, false, 0.3},
  };
  for (const Case& c : cases) {
    // Checks GetBlockValue in positions from 0 to 1. In the circular case 0.9 + 0.35 = 1.25 wraps
    // to 0.25, and without it the same sum stops at 1. The frequency case adds in hertz: 1632.5 Hz
    // lies at log(1632.5 / 20) / log(1000) = 0.6373.
    Modulated<ZParameterPercent> p(0.0, 1.0);
    p.EnableModulation(nullptr);
    p.GetProcessingStorage().Write(c.position);
    p.Block().amount = c.amount;
    p.Block().SetDomain(c.frequency ? ZParameterModulation::kDomainLinearFrequency : ZParameterModulation::kDomainOff);
    p.Block().SetCircular(c.circular);
    EXPECT_NEAR(p.GetBlockValue(nullptr, 16), c.expected, 1e-4) << c.position << " " << c.amount;
    p.Block().SetEnabled(false);  // inactive: the plain value
    // Compared exactly: a disabled block must hand the stored value through without any
    // conversion.
    EXPECT_EQ(p.GetBlockValue(nullptr, 16), c.position);
  }
}

TEST(ZAudioPluginChannels, RampRendersFromTheLastValueWithModulation) {
  Modulated<ZParameterPercent> p(0.0, 1.0);
  p.EnableModulation(nullptr);
  p.Block().amount = 0.125;
  // No move, so the modulation alone shifts the values: 0.5 + 0.125 = 0.625 at each sample.
  Set(p, 0.5, 0.5);
  double values[4];
  ZParameterRamp(p).Render(nullptr, 4, values);
  for (double v : values) EXPECT_DOUBLE_EQ(v, 0.625);
  // From 0 to 0.5 over 4 samples the step is 0.125, so the last value is 0.375 and the target is
  // left for the next block.
  Set(p, 0.0, 0.5);
  p.Block().SetEnabled(false);
  ZParameterRamp(p).Render(nullptr, 4, values);
  EXPECT_DOUBLE_EQ(values[3], 0.375);
}

TEST(ZAudioPluginChannels, DecibelGainOfABlock) {
  Plugin plugin;
  ZParameterNumber db;
  Buffers in(2, 4, 1.0f), out(2, 4, 5.0f);
  // 0 dB with an extra gain of 1 takes the copy, which must replace the 5 in the outputs.
  Set(db, 0.0, 0.0);
  plugin.ApplyGainDecibelModulated(nullptr, db, *in, *out, 4, 1.0f, 2);
  EXPECT_EQ(out.at(1, 3), 1.0f);  // copied
  Set(db, 1.0, 1.0);
  plugin.ApplyGainDecibelModulated(nullptr, db, *in, *out, 4, 1.0f, 2);
  EXPECT_NEAR(out.at(1, 3), 1.1220, 1e-4);
  // An extra gain of 2 on 1 dB gives 2 * 1.1220 = 2.2440. With a limit of one channel the second
  // one must still hold the 1.1220 of the call before.
  plugin.ApplyGainDecibelModulated(nullptr, db, *in, *out, 4, 2.0f, 1);  // limited to one channel
  EXPECT_NEAR(out.at(0, 3), 2.2440, 1e-4);
  EXPECT_NEAR(out.at(1, 3), 1.1220, 1e-4);
}

TEST(ZAudioPluginChannels, PerSampleDecibelsAndVolumes) {
  Plugin plugin;
  ZParameterNumber db;
  db.EnableModulation(nullptr);
  db.SetBlockValues(0.0, 24.0, true, false);  // 6 dB per sample over 4
  Buffers in(2, 4, 1.0f), out(2, 4, 0.0f);
  plugin.ApplyGainDecibelModulated(nullptr, db, *in, *out, 4, 0.5f, 2);
  // The gain roughly doubles with each 6 dB, so the tolerance doubles along with it.
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(out.at(1, i), 0.5 * FromDecibels(6.0 * i), 1e-4 * (1 << i)) << i;

  ZParameterVolume volume(0.0, 2.0);
  Set(volume, 0.5, 0.5);
  Buffers v(2, 4, 1.0f);
  // Adds the squared volume to the 1 already there: 1 + 0.25 = 1.25. The next call replaces it and
  // leaves 0.25.
  plugin.ApplyVolume(nullptr, volume, *in, *v, 4, true);
  EXPECT_FLOAT_EQ(v.at(1, 0), 1.25f);
  plugin.ApplyVolume(nullptr, volume, *in, *v, 4, false);
  EXPECT_FLOAT_EQ(v.at(1, 0), 0.25f);
  volume.EnableModulation(nullptr);
  // Volumes of 0, 0.5, 1 and 1.5 over the 4 samples, whose squares are 0.25 * i * i.
  volume.SetBlockValues(0.0, 2.0, true, false);
  plugin.ApplyVolume(nullptr, volume, *in, *v, 4, false);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(v.at(0, i), 0.25 * i * i, 1e-6) << i;
}

// A block longer than the pieces the gains are exponentiated in.
TEST(ZAudioPluginChannels, PerSampleDecibelsOverALongBlock) {
  Plugin plugin;
  ZParameterNumber db;
  db.EnableModulation(nullptr);
  // 700 samples fit in one stack piece of gains but need three rounds of the exponential, 256 +
  // 256 + 188, so a wrong offset at a seam would show.
  constexpr int32_t kCount = 700;
  db.SetBlockValues(-12.0, 12.0, true, false);
  // One constant and one rising input that changes its sign, so a gain applied to the wrong sample
  // shows in the second channel.
  Buffers in(2, kCount, [](int32_t ch, int32_t i) { return ch == 0 ? 0.5f : -0.25f + 0.001f * float(i); });
  Buffers out(2, kCount, 0.0f);
  plugin.ApplyGainDecibelModulated(nullptr, db, *in, *out, kCount, 0.5f, 2);
  for (int32_t ch = 0; ch < 2; ++ch)
    for (int32_t i = 0; i < kCount; ++i) {
      const double expected = 0.5 * in.at(ch, i) * FromDecibels(-12.0 + 24.0 * i / kCount);
      ASSERT_NEAR(out.at(ch, i), expected, 1e-6 * std::max(1.0, std::fabs(expected))) << ch << " " << i;
    }
}

TEST(ZAudioPluginChannels, ModulatedWideningCompensatesLoudness) {
  Plugin plugin;
  ZParameterWidening width;
  Buffers pair(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.0f; });
  // Without widening the pair must come back exactly, with no compensation applied.
  Set(width, 0.0, 0.0);
  plugin.ApplyStereoWideningModulated(nullptr, width, *pair, 4);
  EXPECT_EQ(pair.at(0, 0), 1.0f);
  EXPECT_EQ(pair.at(1, 0), 0.0f);
  // The side is doubled, giving 1.5 and -0.5, and both are then lowered by 0.55 - 4.85 = -4.3 dB
  // to about 0.914 and -0.305.
  Set(width, 1.0, 1.0);
  plugin.ApplyStereoWideningModulated(nullptr, width, *pair, 4);
  EXPECT_NEAR(pair.at(0, 0), 1.5 * FromDecibels(-4.3), 1e-6);
  EXPECT_NEAR(pair.at(1, 0), -0.5 * FromDecibels(-4.3), 1e-6);
  // With one channel there is no side signal, so even a width of 1 leaves the buffers alone.
  Plugin mono(1);
  Buffers one(2, 4, 1.0f);
  mono.ApplyStereoWideningModulated(nullptr, width, *one, 4);
  EXPECT_EQ(one.at(0, 0), 1.0f);
}

TEST(ZAudioPluginChannels, PerSampleWideningHoldsEachChunkAtItsFirstValue) {
  // Short blocks, and long ones whose chunks run across the stack pieces.
  for (int32_t n : {12, 2100}) {
    for (int32_t chunk : {4, 100}) {
      Plugin plugin;
      // The modulation block limit sets the chunk length the method works with.
      plugin.GetSharedContext().maxLFOBlockSize = chunk;
      ZParameterWidening width;  // -1..2, linear
      width.EnableModulation(nullptr);
      width.SetBlockValues(-1.0, 2.0, true, false);
      Buffers pair(2, n, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.0f; });
      plugin.ApplyStereoWideningModulated(nullptr, width, *pair, n);
      for (int32_t i = 0; i < n; ++i) {
        // The widening at the start of the chunk that sample i belongs to. With 12 samples in
        // chunks of 4 it takes the values -1, 0 and 1.
        const double a = -1.0 + 3.0 * (i - i % chunk) / n;
        const double gain = FromDecibels(a >= 0 ? 0.55 * a * a - 4.85 * a : -2.3 * a);
        // An input pair of 1 and 0 has mid and side 0.5, so the left output is 0.5 + 0.5 * (1 + a)
        // = 0.5 * (2 + a) before the compensation. A chunk at 0 is left untouched.
        const double left = std::fabs(a) < 1e-10 ? 1.0 : 0.5 * (2.0 + a) * gain;
        ASSERT_NEAR(pair.at(0, i), left, 1e-5) << n << " " << chunk << " " << i;
      }
    }
  }
}

TEST(ZAudioPluginChannels, ModulatedBalanceWithGainAgreesPerBlockAndPerSample) {
  Plugin plugin;
  ZParameterPanorama balance;
  ZParameterNumber gain;
  Set(balance, 0.5, 0.5);
  Set(gain, 0.0, 0.0);
  Buffers in(2, 4, [](int32_t ch, int32_t) { return ch == 0 ? 1.0f : 0.5f; });
  Buffers block(2, 4, 0.0f), perSample(2, 4, 0.0f);
  plugin.ApplyBalanceWithGainModulated(nullptr, balance, gain, *in, *block, 4, false);
  const double c = 1.0 + (FromDecibels(-6.0) - 1.0) * 0.5;
  EXPECT_NEAR(block.at(0, 2), c * 0.5, 1e-6);
  EXPECT_NEAR(block.at(1, 2), c * 1.0, 1e-6);
  balance.EnableModulation(nullptr);
  // Only the balance gets modulation, and it stays at 0.5 over the block; the gain remains at its
  // block value. The result must match the first call whichever way the values are rendered.
  balance.SetBlockValues(0.5, 0.5, false, false);
  plugin.ApplyBalanceWithGainModulated(nullptr, balance, gain, *in, *perSample, 4, false);
  for (int32_t ch = 0; ch < 2; ++ch) EXPECT_NEAR(perSample.at(ch, 2), block.at(ch, 2), 1e-6) << ch;
  // Centred and read per block: the inputs pass.
  ZParameterPanorama centre;
  Set(centre, 0.0, 0.0);
  // Adds the centred pair to what the first call left. The right channel held c, about 0.751, and
  // gains its input of 0.5; the gain of 0 dB must not lower it.
  plugin.ApplyBalanceWithGainModulated(nullptr, centre, gain, *in, *block, 4, true);
  EXPECT_FLOAT_EQ(block.at(1, 0), float(c) + 0.5f);
}

TEST(ZAudioPluginChannels, VolumePanoramaPlacesTheSquaredVolume) {
  Plugin plugin;
  ZParameterVolume volume(0.0, 2.0);
  ZParameterPanorama pan;
  Set(volume, 0.5, 0.5);
  Set(pan, -1.0, -1.0);
  Buffers in(2, 4, 1.0f), out(2, 4, 0.0f);
  // The volume of 0.5 counts as 0.25, and hard left collects both inputs of 1, which gives 0.5.
  plugin.ApplyVolumePanorama(nullptr, volume, pan, *in, *out, 4, false);
  EXPECT_FLOAT_EQ(out.at(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(out.at(1, 0), 0.0f);
  pan.EnableModulation(nullptr);
  pan.SetBlockValues(-1.0, 1.0, true, false);  // per sample: -1, -0.5, 0, 0.5
  plugin.ApplyVolumePanorama(nullptr, volume, pan, *in, *out, 4, false);
  // At sample 1 the pan of -0.5 adds half of the right input to the left. At sample 3 the pan of
  // 0.5 does the reverse, leaving the left with 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(out.at(0, 1), 0.25f * 1.5f);
  EXPECT_FLOAT_EQ(out.at(1, 3), 0.25f * 1.5f);
  EXPECT_FLOAT_EQ(out.at(0, 3), 0.25f * 0.5f);
  Plugin mono(1);
  Buffers one(1, 4, 1.0f);
  // One channel cannot be panned, so the squared volume alone is applied, here in place.
  mono.ApplyVolumePanorama(nullptr, volume, pan, *in, *one, 4, false);
  EXPECT_FLOAT_EQ(one.at(0, 0), 0.25f);
}

TEST(ZAudioPluginChannels, BlockOperationsAllocateNothing) {
  Plugin plugin;
  ZParameterGain gain;
  ZParameterPanorama pan;
  ZParameterPercent mix(0.0, 1.0);
  ZParameterWidening width;
  ZParameterVolume volume(0.0, 2.0);
  volume.EnableModulation(nullptr);
  volume.SetBlockValues(0.0, 1.0, true, false);
  // 2048 samples take two stack pieces, so the loops over pieces are part of the check.
  Buffers a(2, 2048, 0.5f), b(2, 2048, 0.25f);
  auto run = [&] {
    // Each run sets its starting points again, since the ramps store what they reach; otherwise
    // the counted run would miss the ramp paths.
    Set(gain, -3.0, 3.0);
    Set(pan, -0.5, 0.5);
    Set(mix, 0.0, 1.0);
    Set(width, 0.0, 0.5);
    plugin.ApplyGain(gain, *a, *b, 2048, 1.0, true);
    plugin.ApplyPanorama(gain, pan, *a, *b, 2048, 1.0, 0.0, false);
    plugin.ApplyMix(mix, *a, *b, 2048, true);
    plugin.ApplyStereoWidening(width, *b, 2048, true);
    plugin.ApplyVolumePanorama(nullptr, volume, pan, *a, *b, 2048, true);
    plugin.ApplyStereoWideningModulated(nullptr, width, *b, 2048);
  };
  run();  // kernels resolved
  // Created after the first run, so one-time work done there is not counted.
  ZAllocationCounter counter;
  run();
  EXPECT_EQ(counter.Count(), 0);
}

// ---- The modulated call of a hosted module ---------------------------------------------

class Module : public ZAudioPlugin {
public:
  Module() : ZAudioPlugin(ZString("Module")) {
    // Two output buses of two channels each, so a list of four pointers is expected.
    SetOutputCount(2);
    SetChannelStride(2);
  }
  int32_t ProcessModulated() override {
    ++calls;
    // Reads the user count from inside the call, the one moment at which it should be raised.
    usersSeen = modulatedUsers.load();
    if (fail) throw std::runtime_error("failed");
    // Differs from 0, which stands for a call that was refused or failed.
    return 5;
  }
  int calls = 0;
  int32_t usersSeen = -1;
  bool fail = false;
};

// Holds the module's processing lock on another thread until released.
class Holder {
public:
  explicit Holder(ZLockable& lock) {
    // The lock is taken on a thread of its own, so the test thread meets it as held by somebody
    // else.
    thread_ = std::thread([this, &lock] {
      ZScopedLock hold(lock);
      held_ = true;
      while (!release_) std::this_thread::yield();
    });
    while (!held_) std::this_thread::yield();
  }
  ~Holder() {
    // The release must come before the join, since the thread spins until it sees the flag and the
    // join would wait for ever.
    release_ = true;
    thread_.join();
  }

private:
  std::atomic<bool> held_{false}, release_{false};
  std::thread thread_;
};

TEST(ZAudioPluginChannelsThreads, ABusyModuleIsSilentInTheModulatedPath) {
  Module module;
  Buffers out(4, 8, 1.0f);
  // The third entry is the first channel of bus 1. The clearing must skip the null pointer and
  // still reach the fourth entry.
  float* list[4] = {out.list[0], out.list[1], nullptr, out.list[3]};  // bus 1 left absent
  {
    Holder setup(module.ProcessingLock());
    EXPECT_EQ(ZAudioPlugin::ProcessModulatedLocked(module, list, 8), 0);
    // A refused call must not reach the module at all; silence and the result of 0 come from the
    // guard.
    EXPECT_EQ(module.calls, 0);
    for (int32_t c : {0, 1, 3}) EXPECT_EQ(out.at(c, 7), 0.0f) << c;
    // Modules that run in parallel take no processing lock.
    module.GetSharedContext().parallelModules = true;
    // The holder still has the processing lock, so a result of 5 proves that the parallel case
    // goes past it.
    EXPECT_EQ(ZAudioPlugin::ProcessModulatedLocked(module, list, 8), 5);
    module.GetSharedContext().parallelModules = false;
  }
  EXPECT_EQ(ZAudioPlugin::ProcessModulatedLocked(module, list, 8), 5);
  // The parallel call and the one after the holder's release; the refused call is not among them.
  EXPECT_EQ(module.calls, 2);
}

TEST(ZAudioPluginChannelsThreads, TheModulatedCallCountsItsUserAndReleasesOnFailure) {
  Module module;
  // The capability decides whether the call is counted as a user; without it the module would see
  // a count of 0.
  module.SetCapability(ZAudioPlugin::kModulation, true);
  EXPECT_EQ(ZAudioPlugin::ProcessModulatedLocked(module, nullptr, 0), 5);
  EXPECT_EQ(module.usersSeen, 1);
  module.fail = true;
  // The exception must stay inside the guard and come back as 0.
  EXPECT_EQ(ZAudioPlugin::ProcessModulatedLocked(module, nullptr, 0), 0);
  // The count returns to 0 even though the call ended by an exception.
  EXPECT_EQ(module.modulatedUsers.load(), 0);
  // Both locks were given back: another thread takes them at once.
  std::thread other([&] {
    EXPECT_TRUE(module.ProcessingLock().Lock(false, true, false));
    module.ProcessingLock().Unlock(true);
    EXPECT_TRUE(module.ParameterLock().Lock(false, true, false));
    module.ParameterLock().Unlock(true);
  });
  other.join();
}

} // namespace
