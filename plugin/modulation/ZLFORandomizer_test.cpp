// The randomizer kind: the step hash, Steps quantisation, Smooth interpolation, the time
// axes (free clock, song position, oscillator phase), true randomness and one curve per
// target.
#include "plugin/modulation/ZLFO.h"

#include "library/core/math/ZRandom.h"
#include "plugin/core/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("RandomizerTest")) { SetSampleRate(kRate); }
};

template <class P>
void Set(P& p, double x) {
  p.GetProcessingStorage().Set(x);
}

// A randomizer whose value is the raw random level (no projection, no oscillator share):
// value = 2 r - 1, so r = (value + 1) / 2.
struct Rig {
  Rig() : lfo(&plugin) {
    lfo.Mode = ZLFO::kRandomizer;
    r().Project = false;
    Set(r().LFOModulation, 0.0);
    Set(r().Speed, 0.0);
  }
  ZLFORandomizer& r() { return lfo.Randomizer; }
  double Level(int32_t frames = 0) { return (lfo.ProcessRandomizer(0.0, frames, 1, false, values) + 1.0) / 2.0; }
  void Play(double position) {
    plugin.HostTime().position = position;
    plugin.HostTime().flags = ZPlaybackInfo::kPlaying;
  }
  Plugin plugin;
  ZLFO lfo;
  double values[64] = {};
};

TEST(ZLFORandomizer, HashOfFixedKeys) {
  struct Case {
    uint64_t key;
    int32_t h;
  } cases[] = {{0, 0}, {1, 63007}, {12345, 13468}, {~uint64_t(0), 2529}, {0x123456789ABCDEF0ULL, 64052}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ZLFORandomizer::Hash(c.key), c.h / 65535.0) << c.key;
}

TEST(ZLFORandomizer, StepsQuantiseToSmoothnessLevels) {
  struct Case {
    double smoothness;
    std::set<double> levels;
  } cases[] = {{0.05, {0.0, 0.25, 0.5, 0.75, 1.0}}, {0.02, {0.0, 1.0}}, {0.0, {0.0, 1.0}}};
  for (const Case& c : cases) {
    Rig rig;
    rig.r().Mode = ZLFORandomizer::kSteps;
    Set(rig.r().Smoothness, c.smoothness);
    std::set<double> seen;
    for (int32_t step = 0; step < 200; ++step) {
      rig.Play(step);
      seen.insert(rig.Level());
    }
    EXPECT_EQ(seen, c.levels) << c.smoothness;
  }
  // Smoothness 1 keeps the hash levels.
  Rig raw;
  raw.r().Mode = ZLFORandomizer::kSteps;
  Set(raw.r().Smoothness, 1.0);
  raw.Play(12345.5);
  EXPECT_NEAR(raw.Level(), ZLFORandomizer::Hash(12345), 1e-12);
}

TEST(ZLFORandomizer, WithoutTrueRandomTheSongPositionGivesTheCurve) {
  auto curve = [](Rig& rig) {
    std::vector<double> v;
    for (int32_t i = 0; i < 40; ++i) {
      rig.Play(3.0 + 0.1 * i);
      v.push_back(rig.Level());
    }
    return v;
  };
  Rig rig;
  const std::vector<double> first = curve(rig), second = curve(rig);
  EXPECT_EQ(first, second);
  Rig other;
  EXPECT_EQ(curve(other), first);

  Rig random;
  random.r().TrueRandom = true;
  const std::vector<double> a = curve(random);
  random.Play(0.0);  // back to the start
  random.Level();
  EXPECT_NE(curve(random), a);
}

TEST(ZLFORandomizer, TrueRandomShiftsTheSeedsOncePerStep) {
  Rig rig;
  rig.r().TrueRandom = true;
  rig.r().RandomSeeds[3] = 77;
  rig.r().RandomLastKey = 5;
  ZRandom::SetState(1234);
  const uint32_t expected = uint32_t(ZRandom::Advance(1234) >> 16);
  rig.Play(6.2);
  rig.Level();
  EXPECT_EQ(rig.r().RandomLastKey, 6u);
  EXPECT_EQ(rig.r().RandomSeeds[2], 77u);
  EXPECT_EQ(rig.r().RandomSeeds[3], expected);
  rig.Play(6.9);  // the same step: no new draw
  rig.Level();
  EXPECT_EQ(rig.r().RandomSeeds[3], expected);
  EXPECT_EQ(ZRandom::GetState(), ZRandom::Advance(1234));
}

// The block numbers at which the Steps value changed, over `blocks` blocks.
template <class Advance>
std::vector<int32_t> Changes(Rig& rig, int32_t blocks, Advance advance) {
  rig.r().Mode = ZLFORandomizer::kSteps;
  Set(rig.r().Smoothness, 1.0);
  std::vector<int32_t> changes;
  double last = -1.0;
  for (int32_t b = 0; b < blocks; ++b) {
    const double v = advance(b);
    if (b > 0 && v != last) changes.push_back(b);
    last = v;
  }
  return changes;
}

TEST(ZLFORandomizer, TimeAxes) {
  // Stopped, Speed 0: the free clock steps twice a second (blocks of 1/8 s).
  Rig stopped;
  EXPECT_EQ(Changes(stopped, 17, [&](int32_t) { return stopped.Level(int32_t(kRate / 8)); }),
            (std::vector<int32_t>{4, 8, 12, 16}));
  // Playing: once per quarter note (positions in eighths).
  Rig playing;
  EXPECT_EQ(Changes(playing, 9,
                    [&](int32_t b) {
                      playing.Play(b * 0.5);
                      return playing.Level(64);
                    }),
            (std::vector<int32_t>{2, 4, 6, 8}));
  EXPECT_EQ(playing.r().RandomClock, 0.0);  // the free clock only runs while in use
  // Speed 1 doubles the rate.
  Rig fast;
  Set(fast.r().Speed, 1.0);
  EXPECT_EQ(Changes(fast, 5,
                    [&](int32_t b) {
                      fast.Play(b * 0.5);
                      return fast.Level();
                    }),
            (std::vector<int32_t>{1, 2, 3, 4}));
  // SyncToLFO: twice per oscillator cycle (phase in quarters).
  Rig synced;
  synced.r().SyncToLFO = true;
  EXPECT_EQ(Changes(synced, 9,
                    [&](int32_t b) {
                      synced.lfo.LFOPhase = 1.0 + b * 0.25;
                      return synced.Level();
                    }),
            (std::vector<int32_t>{2, 4, 6, 8}));
}

TEST(ZLFORandomizer, SmoothInterpolatesBetweenTheStepValues) {
  Rig linear;
  Set(linear.r().Smoothness, 0.0);
  const double p1 = ZLFORandomizer::Hash(8), p2 = ZLFORandomizer::Hash(9);
  for (double f : {0.0, 0.25, 0.5, 0.75}) {
    linear.Play(7.0 + f);  // K = 7: p1 is the hash of K + 1
    EXPECT_NEAR(linear.Level(), p1 + f * (p2 - p1), 1e-12) << f;
  }
  // The cubic never goes below 0 (its overshoot is cut).
  Rig cubic;
  Set(cubic.r().Smoothness, 1.0);
  double lowest = 1.0;
  for (int32_t i = 0; i < 4000; ++i) {
    cubic.Play(i * 0.05);
    cubic.lfo.ProcessRandomizer(0.0, 0, 1, false, cubic.values);
    lowest = std::min(lowest, (cubic.values[0] + 1.0) / 2.0);
  }
  EXPECT_GE(lowest, 0.0);
  EXPECT_LT(lowest, 0.01);
}

TEST(ZLFORandomizer, EachTargetGetsItsOwnCurveUpTo64) {
  Rig rig;
  rig.Play(10.5);
  rig.r().RandomValue = 0.123;
  rig.lfo.ProcessRandomizer(0.0, 0, 70, true, rig.values);
  std::set<double> distinct(rig.values, rig.values + 64);
  EXPECT_EQ(distinct.size(), 64u);
  // Target i's curve uses the keys + 256 i.
  Set(rig.r().Smoothness, 0.0);
  rig.Play(10.0);
  rig.lfo.ProcessRandomizer(0.0, 0, 70, true, rig.values);
  EXPECT_NEAR((rig.values[5] + 1.0) / 2.0, ZLFORandomizer::Hash(11 + 256 * 5), 1e-12);
  // Without eachTarget only the first value is computed.
  rig.lfo.ProcessRandomizer(0.0, 0, 70, false, rig.values);
  EXPECT_EQ(rig.values[1], 0.123);
}

TEST(ZLFORandomizer, ChangeOnNoteIsAFunctionOfTheNoteValue) {
  Rig rig;
  rig.r().Mode = ZLFORandomizer::kChangeOnNote;
  rig.r().RandomValue = 0.25;
  rig.Play(1.0);
  EXPECT_DOUBLE_EQ(rig.Level(), 0.25);
  rig.Play(9.0);  // time does not move it
  EXPECT_DOUBLE_EQ(rig.Level(), 0.25);
  rig.lfo.ProcessRandomizer(0.0, 0, 3, true, rig.values);
  const uint64_t seed = uint64_t(int64_t(std::lrint(0.25 * 2147483647.0)));
  EXPECT_DOUBLE_EQ(rig.values[0], -0.5);
  EXPECT_DOUBLE_EQ((rig.values[2] + 1.0) / 2.0, ZLFORandomizer::Hash(seed + 512));
}

TEST(ZLFORandomizer, ProjectionAndOscillatorShare) {
  Rig rig;
  rig.r().Mode = ZLFORandomizer::kChangeOnNote;
  rig.r().RandomValue = 0.5;
  rig.r().Project = true;
  Set(rig.r().IntervalSize, 0.5);
  Set(rig.r().PhaseShift, 0.75);
  rig.lfo.Generator.Regenerate();
  const double projected = rig.lfo.ProcessRandomizer(0.0, 0, 1, false, rig.values);
  EXPECT_NEAR(projected, rig.lfo.ShapeAt(0.5 * 0.5 + 0.75), 1e-7);
  Set(rig.r().LFOModulation, 0.25);
  EXPECT_NEAR(rig.lfo.ProcessRandomizer(0.8, 0, 1, false, rig.values), projected + (0.8 - projected) * 0.25, 1e-12);
}

TEST(ZLFORandomizer, ShapeReadIsPeriodic) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.Generator.Regenerate();  // one sine period
  EXPECT_NEAR(lfo.ShapeAt(0.25), 1.0, 1e-6);
  EXPECT_NEAR(lfo.ShapeAt(1.25), 1.0, 1e-6);
  EXPECT_NEAR(lfo.ShapeAt(-0.75), lfo.ShapeAt(0.25), 1e-3);
  EXPECT_TRUE(std::isfinite(lfo.ShapeAt(std::nan(""))));
}

} // namespace
