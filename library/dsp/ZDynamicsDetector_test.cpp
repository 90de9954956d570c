#include "library/dsp/ZDynamicsDetector.h"

#include "library/core/string/ZException.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

ZDynamicsDetectorSettings Settings() {
  ZDynamicsDetectorSettings s;
  s.SampleRate = kRate;
  return s;
}

// A prepared channel of a detector set up from s.
struct Rig {
  explicit Rig(const ZDynamicsDetectorSettings& s) {
    detector.Setup(s);
    detector.PrepareChannel(channel);
  }
  std::vector<float> Run(std::vector<float> power) {
    detector.Process(channel, power.data(), int32_t(power.size()));
    return power;
  }
  ZDynamicsDetector detector;
  ZLevelDetector channel;
};

TEST(ZDynamicsDetectorTest, ZeroTimesFollowAtOnce) {
  ZDynamicsDetectorSettings s = Settings();
  s.Attack = 0.0;
  s.Release = 0.0;
  s.ReleaseMode = 1;  // "Slow": linear release
  Rig rig(s);
  const std::vector<float> y = rig.Run({0.25f, 1.0f, 0.04f, 0.0f});
  EXPECT_EQ(y, (std::vector<float>{0.5f, 1.0f, 0.2f, 0.0f}));
}

TEST(ZDynamicsDetectorTest, LogarithmicReleaseDecaysTowardsTheFloorOfItsLogarithm) {
  ZDynamicsDetectorSettings s = Settings();
  s.Release = 0.0001;  // "Fast": logarithmic release
  Rig rig(s);
  rig.Run({1.0f});
  const std::vector<float> y = rig.Run(std::vector<float>(4000, 0.0f));
  EXPECT_GT(y.back(), 0.0f);
  EXPECT_NEAR(std::log(double(y.back())), std::log(1e-15), 1e-3);
}

// "Fast" with a manual release runs its attack and release stretch-wise: the same
// envelope as the steps one sample at a time (linear attack, logarithmic release), over
// blocks longer and shorter than a stretch, bursts, silence, a NaN-free jump to a huge
// value and an infinity (which makes the envelope NaN, as the steps do).
TEST(ZDynamicsDetectorTest, StretchWiseFastModeFollowsTheSteps) {
  ZDynamicsDetectorSettings s = Settings();
  s.Attack = 0.0005;
  s.Release = 0.003;
  Rig rig(s);
  const double ca = rig.detector.AttackCoefficient, cr = rig.detector.ManualReleaseCoefficient;
  std::vector<float> power;
  for (int i = 0; i < 3000; ++i) {
    const double a = std::sin(0.013 * i) * (i % 700 < 350 ? 1.0 : 0.05);
    power.push_back(float(a * a * (i % 37 == 0 ? 4.0 : 1.0)));
  }
  for (int i = 1200; i < 1500; ++i) power[size_t(i)] = 0.0f;
  power[1700] = 1e30f;
  power[2990] = std::numeric_limits<float>::infinity();
  double e = 0.0, L = 0.0;
  bool stale = true;
  std::vector<float> want;
  for (const float p : power) {
    const float t = std::sqrt(std::max(p, 0.0f));
    if (e >= double(t)) {
      if (stale) L = std::log(e + 1e-15), stale = false;
      const double lambda = double(std::log(t + float(1e-15)));
      L = lambda + (L - lambda) * cr;
      e = std::exp(L);
    } else {
      e = (e - double(t)) * ca + double(t);
      stale = true;
    }
    want.push_back(float(e));
  }
  std::vector<float> got;
  for (size_t at = 0; at < power.size();) {
    const size_t n = std::min<size_t>(at % 3 == 0 ? 1000 : 7, power.size() - at);
    const std::vector<float> y = rig.Run(std::vector<float>(power.begin() + long(at), power.begin() + long(at + n)));
    EXPECT_EQ(rig.channel.BlockPeak, *std::max_element(y.begin(), y.end()));
    got.insert(got.end(), y.begin(), y.end());
    at += n;
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (!std::isfinite(want[i])) {
      EXPECT_EQ(std::isnan(got[i]), std::isnan(want[i])) << i;
      continue;
    }
    ASSERT_NEAR(got[i], want[i], 1e-5 * std::fabs(want[i]) + 1e-30) << i;
  }
}

TEST(ZDynamicsDetectorTest, HoldLengthsChooseTheHold) {
  struct Case {
    double holdSamples;
    bool trueHold;
    int32_t length;
    bool sliding;
  } cases[] = {{1.4, true, 1, false}, {2.5, true, 2, true}, {2.5, false, 2, false}, {3.5, true, 4, true}};
  for (const Case& c : cases) {
    ZDynamicsDetectorSettings s = Settings();
    s.PeakHold = c.holdSamples / kRate;
    s.TrueHold = c.trueHold;
    s.Attack = 0.0, s.Release = 0.0, s.ReleaseMode = 1;
    Rig rig(s);
    EXPECT_EQ(rig.detector.HoldLength, c.length) << c.holdSamples;
    EXPECT_EQ(rig.detector.SlidingHold, c.sliding) << c.holdSamples;
    const std::vector<float> y = rig.Run({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    if (c.sliding) {
      // The maximum of hold length + 1 values, then nothing.
      for (int32_t i = 0; i <= c.length; ++i) EXPECT_EQ(y[size_t(i)], 1.0f) << i;
      EXPECT_EQ(y[size_t(c.length + 1)], 0.0f);
    } else {
      // A decaying hold of the power: exp(-1 / t) per sample, then the square root.
      const double decay = std::exp(-1.0 / c.holdSamples);
      EXPECT_FLOAT_EQ(y[1], float(std::sqrt(decay)));
      EXPECT_FLOAT_EQ(y[2], float(std::sqrt(decay * decay)));
    }
  }
}

TEST(ZDynamicsDetectorTest, FloorWinsOverTheLimit) {
  ZDynamicsDetectorSettings s = Settings();
  s.FloorLevel = 0.5;
  s.LimitLevel = true;
  s.Attack = 0.0;
  Rig rig(s);
  const std::vector<float> y = rig.Run({4.0f, 0.0f, 0.0f, 0.01f});
  EXPECT_EQ(y[0], 2.0f);
  for (float v : y) EXPECT_GE(v, 0.5f);
  // Without a floor the limit holds the envelope at 1.
  s.FloorLevel = 0.0;
  Rig limited(s);
  EXPECT_EQ(limited.Run({4.0f})[0], 1.0f);
}

TEST(ZDynamicsDetectorTest, ReleaseTimeUpdatesEverySixteenSamples) {
  for (int32_t mode = 1; mode <= 5; ++mode) {
    ZDynamicsDetectorSettings s = Settings();
    s.ReleaseTimeMode = mode;
    s.Attack = 0.0;
    Rig rig(s);
    ZDynamicsDetector::Reset(rig.channel);
    rig.detector.PrepareChannel(rig.channel);
    EXPECT_EQ(rig.channel.ReleaseCoefficient, 0.0);
    std::vector<float> x(32, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = rig.Run(x);
    // Coefficient 0 (instant) for the first 16 samples, the computed one from the 17th.
    for (int i = 1; i < 16; ++i) EXPECT_EQ(y[size_t(i)], y[1]) << mode << " " << i;
    EXPECT_LT(y[1], 1e-6f) << mode;
    EXPECT_GT(rig.channel.ReleaseCoefficient, 0.0) << mode;
  }
}

TEST(ZDynamicsDetectorTest, AutomaticReleaseShortensBelowTheThreshold) {
  ZDynamicsDetectorSettings s = Settings();
  s.ReleaseTimeMode = 1;
  s.Release = 0.5, s.ReleaseMin = 0.05, s.Threshold = 0.3, s.AutoReleaseSpeed = 1000.0;
  Rig rig(s);
  rig.channel.AdaptiveReleaseTime = 0.5 * kRate;
  rig.Run(std::vector<float>(16 * 2000, 0.01f));
  EXPECT_DOUBLE_EQ(rig.channel.AdaptiveReleaseTime, 0.05 * kRate);
  rig.Run(std::vector<float>(16 * 20000, 1.0f));
  EXPECT_DOUBLE_EQ(rig.channel.AdaptiveReleaseTime, 0.5 * kRate);
}

TEST(ZDynamicsDetectorTest, OptoAndLinearTwoAboveTheThreshold) {
  struct Case {
    int32_t mode;
    double threshold, envelope, seconds;
  } cases[] = {
      {5, 0.3, 1.2, 0.0001},  // below the minimum release, bounded below
      {4, 0.3, 1.2, 0.01 + 0.9 * (0.5 - 0.01) / 0.7},  // above Release
      {5, 0.0, 0.5, 0.5 + 0.5 * (0.01 - 0.5)},  // threshold 0: from zero, no lower bound
  };
  for (const Case& c : cases) {
    ZDynamicsDetectorSettings s = Settings();
    s.ReleaseTimeMode = c.mode;
    s.Threshold = c.threshold;
    s.Release = 0.5, s.ReleaseMin = 0.01;
    ZDynamicsDetector d;
    d.Setup(s);
    ZLevelDetector channel;
    channel.UpdateCounter = 15;
    const double cr = d.UpdateReleaseTime(d, channel, c.envelope, 0.0);
    EXPECT_NEAR(-1.0 / std::log(cr) / kRate, c.seconds, 1e-9) << c.mode << " " << c.threshold;
  }
}

TEST(ZDynamicsDetectorTest, ModesOutsideTheTablesActAsDefaults) {
  ZDynamicsDetectorSettings bad = Settings(), fast = Settings();
  bad.AttackMode = 9, bad.ReleaseMode = -1, bad.ReleaseTimeMode = 7;
  Rig a(bad), b(fast);
  EXPECT_EQ(a.detector.AttackStep, b.detector.AttackStep);
  EXPECT_EQ(a.detector.ReleaseStep, b.detector.ReleaseStep);
  EXPECT_EQ(a.detector.ReleaseTimeMode, 0);
  const std::vector<float> x = {0.5f, 0.9f, 0.1f, 0.0f, 0.3f};
  EXPECT_EQ(a.Run(x), b.Run(x));
}

TEST(ZDynamicsDetectorTest, NegativeTimesNeverDiverge) {
  ZDynamicsDetectorSettings s = Settings();
  s.Attack = -1.0, s.Release = -0.5, s.RMSLength = -0.01, s.PeakHold = -1.0;
  EXPECT_EQ(ZDynamicsDetector::Coefficient(-5.0), 0.0);
  EXPECT_EQ(ZDynamicsDetector::Coefficient(NAN), 0.0);
  for (int32_t mode = 0; mode < 8; ++mode) {
    s.AttackMode = s.ReleaseMode = mode;
    Rig rig(s);
    std::vector<float> x(300);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float((i * 37) % 11) / 10.0f;
    for (float v : rig.Run(x)) ASSERT_TRUE(std::isfinite(v) && v <= 1.1f) << mode;
  }
}

// A drawn rate curve: s(d) = d / 2 over 0..4 (two points of a straight line).
void DrawRamp(ZPointArray& shape) {
  shape.Clear();
  shape.MinX = 0.0, shape.MaxX = 4.0, shape.MaxY = 2.0;
  shape.Append(new ZShapePoint(0.0, 0.0, 0.0));
  shape.Append(new ZShapePoint(4.0, 2.0, 0.0));
  shape.StepStamp();
}

TEST(ZDynamicsDetectorTest, CustomModesFollowTheirDrawnShapes) {
  ZDynamicsDetectorSettings s = Settings();
  s.Attack = 0.001, s.Release = 0.002;
  s.AttackMode = 6, s.ReleaseMode = 7;
  const double ca = std::exp(-1.0 / (0.001 * kRate)), cr = std::exp(-1.0 / (0.002 * kRate));

  // The default shapes are flat at 1: the custom attack is the linear one-pole.
  Rig flat(s);
  EXPECT_EQ(flat.detector.AttackShape.Count(), 2);
  EXPECT_EQ(flat.detector.AttackShape.MaxX, 4.0);
  EXPECT_FLOAT_EQ(flat.Run({1.0f})[0], float(1.0 - ca + 1e-10 * (1.0 - ca)));

  // Drawn shapes take effect at the next Setup; the lookup walks both ways.
  ZDynamicsDetector& d = flat.detector;
  DrawRamp(d.AttackShape);
  DrawRamp(d.ReleaseShape);
  d.Setup(s);
  ZDynamicsDetector::Reset(flat.channel);
  d.PrepareChannel(flat.channel);
  const std::vector<float> y = flat.Run({4.0f, 4.0f, 0.0f});  // target 2, then 0
  double e = 0.0;
  for (int i = 0; i < 2; ++i) {
    const double dist = 2.0 - e, k = std::min(1.0, ((dist / 2) * (dist / 2) + 1e-10) * (1.0 - ca));
    e += k * dist;
    EXPECT_NEAR(y[size_t(i)], e, 1e-6) << i;
  }
  // Logarithmic release with rate k from the release shape at distance e - 0.
  const double k = std::min(1.0, ((e / 2) * (e / 2) + 1e-10) * (1.0 - cr));
  const double L = std::log(e + 1e-15) + (std::log(double(float(1e-15))) - std::log(e + 1e-15)) * k;
  EXPECT_NEAR(y[2], std::exp(L), 1e-6);

  // A shape with a point type no evaluator knows is refused at Setup.
  d.AttackShape[0].Type = 40;
  d.AttackShape.StepStamp();
  EXPECT_THROW(d.Setup(s), ZException);
  d.ResetShapes();
  EXPECT_NO_THROW(d.Setup(s));
}

TEST(ZDynamicsDetectorTest, CurveRatiosDivideTheCurveByTheLevel) {
  ZDynamicsDetector d;
  EXPECT_EQ(d.CurveRatios[0], &ZDynamicsDetector::EvaluateCurveRatio<0>);
  EXPECT_EQ(d.CurveRatios[1], &ZDynamicsDetector::EvaluateCurveRatio<1>);
  EXPECT_FALSE(d.CurveRatiosEnabled);
  // Empty curves leave the level alone.
  EXPECT_EQ(d.CurveRatios[0](d, 0.5), 1.0);
  EXPECT_EQ(d.CurveRatios[1](d, 3.0), 1.0);
  // A knee: slope 1 up to 1, then 1/3.
  ZPointArray knee;
  knee.MinX = 0.0, knee.MaxX = 4.0, knee.MaxY = 2.0;
  knee.Append(new ZShapePoint(0.0, 0.0, 0.0));
  knee.Append(new ZShapePoint(1.0, 1.0, 0.0));
  knee.Append(new ZShapePoint(4.0, 2.0, 0.0));
  knee.StepStamp();
  d.TransferCurves[0].Build(knee, false, true);
  struct Case {
    double x, ratio;
  };
  const Case rising[] = {{0.5, 1.0}, {0.9, 1.0}, {2.0, (1.0 + 1.0 / 3.0) / 2.0}, {4.0, 0.5}};
  int32_t cursor = 0;
  for (const Case& c : rising) {
    EXPECT_NEAR(d.CurveRatios[0](d, c.x), c.ratio, 1e-12) << c.x;
    EXPECT_GE(d.TransferCurves[0].Cursor, cursor) << c.x;  // forward only
    cursor = d.TransferCurves[0].Cursor;
  }
  EXPECT_NEAR(d.CurveRatios[0](d, 0.25), 1.0, 1e-12);  // back to the first segment
  EXPECT_LT(d.TransferCurves[0].Cursor, cursor);
  // The second curve is its own; a level of 0 divides by 1e-15.
  EXPECT_EQ(d.CurveRatios[1](d, 2.0), 1.0);
  d.TransferCurves[1].Build(knee, false, true);
  EXPECT_NEAR(d.CurveRatios[1](d, 0.0), 0.0, 1e-12);
  EXPECT_NEAR(d.CurveRatios[1](d, 4.0), 0.5, 1e-12);
}

TEST(ZDynamicsDetectorTest, RMSWindowsAndNoAllocation) {
  ZDynamicsDetectorSettings s = Settings();
  s.RMSLength = 4.0 / kRate;
  s.Attack = 0.0, s.Release = 0.0, s.ReleaseMode = 1;
  Rig rig(s);
  EXPECT_EQ(rig.channel.RMSWindow.GetLength(), 4);
  const std::vector<float> y = rig.Run({1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(y[0], 0.5f);   // sqrt(0.25)
  EXPECT_FLOAT_EQ(y[3], 1.0f);
  EXPECT_FLOAT_EQ(y[4], std::sqrt(0.75f));
  // One-pole RMS: g = exp(-1 / 4).
  s.TrueRMS = false;
  Rig pole(s);
  const double g = std::exp(-0.25);
  EXPECT_FLOAT_EQ(pole.Run({1.0f})[0], float(std::sqrt(1.0 - g)));
  std::vector<float> block(2048, 0.3f);
  pole.Run(block);
  ZAllocationCounter counter;
  pole.detector.Process(pole.channel, block.data(), 2048);
  rig.detector.Process(rig.channel, block.data(), 2048);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
