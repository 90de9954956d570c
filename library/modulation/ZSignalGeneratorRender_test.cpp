// The Normal mode against direct references: the base layers, the shape operations,
// smoothing, normalisation, post-processing and inversion.
#include "library/modulation/ZSignalGenerator.h"

#include "library/modulation/testing/ZSignalGeneratorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t N = ZSignalGenerator::kTableSize;

std::vector<float> Rendered(ZSignalGenerator& g) {
  g.CopySettingsBlock();
  g.Regenerate();
  return TableOf(g);
}

// The renderer's normalisation of a period: scale to peak 1, at most by 10.
std::vector<float> Normalized(const float* w) {
  float m = 0.0f;
  for (int32_t i = 0; i < N; ++i) m = std::max(m, std::fabs(w[i]));
  const float k = 1.0f / std::max(m, 0.1f);
  std::vector<float> out(N);
  for (int32_t i = 0; i < N; ++i) out[size_t(i)] = w[i] * k;
  return out;
}

TEST(ZSignalGeneratorRender, TheMorphPositionIsLimitedAndWrittenBack) {
  struct Case {
    double position, stored;
    int32_t table;
  };
  for (const Case& c : {Case{5.0, 5.0, 5}, Case{-3.0, 0.0, 0}, Case{20.0, 15.0, 15}}) {
    ZSignalGenerator g;
    g.Settings.Shape = c.position;
    const std::vector<float> out = Rendered(g);
    EXPECT_EQ(g.Active.Shape, c.stored);
    EXPECT_EQ(out, Normalized(ZSignalGenerator::BuiltInTable(c.table))) << c.position;
  }
  ZSignalGenerator sine;
  EXPECT_EQ(TableOf(sine), std::vector<float>(ZSignalGenerator::BuiltInTable(5), ZSignalGenerator::BuiltInTable(5) + N))
      << "bit for bit";

  // Between two shapes: the float mix of both tables.
  ZSignalGenerator g;
  g.Normalize = false;
  g.Settings.Shape = 5.5;
  const std::vector<float> out = Rendered(g);
  const float* a = ZSignalGenerator::BuiltInTable(5);
  const float* b = ZSignalGenerator::BuiltInTable(6);
  for (int32_t i = 0; i < N; i += 7) ASSERT_EQ(out[size_t(i)], a[i] * 0.5f + b[i] * 0.5f) << i;
  EXPECT_EQ(g.GetMorphFraction(), 0.5);
}

TEST(ZSignalGeneratorRender, StepsFillThePeriodExactly) {
  // Eight flat steps 1, -1, ...: a square of 1024 values per step.
  ZSignalGenerator g;
  g.Settings.StepDepth = 1.0;
  const std::vector<float> square = Rendered(g);
  for (int32_t i = 0; i < N; ++i) ASSERT_EQ(square[size_t(i)], (i / 1024) % 2 == 0 ? 1.0f : -1.0f) << i;

  // Three steps split at trunc(8192 / 3) and trunc(16384 / 3).
  ZSignalGenerator three;
  three.Normalize = false;
  three.StepItemCount = 3;
  three.Settings.StepDepth = 1.0;
  three.Settings.StepValues[2] = 0.5;
  const std::vector<float> thirds = Rendered(three);
  EXPECT_EQ(thirds[2729], 1.0f);
  EXPECT_EQ(thirds[2730], -1.0f);
  EXPECT_EQ(thirds[5460], -1.0f);
  EXPECT_EQ(thirds[5461], 0.5f);

  // A "Linear up" step of value 1: from -1 with the lowest base, from 0 without.
  for (bool lowest : {true, false}) {
    ZSignalGenerator up;
    up.Normalize = false;
    up.StepItemCount = 1;
    up.StepTypes[0] = 1;
    up.StepBaseLowest = lowest;
    up.Settings.StepDepth = 1.0;
    const std::vector<float> ramp = Rendered(up);
    const float* shape = ZSignalGenerator::BuiltInTable(17);
    for (int32_t j = 0; j < N; ++j) {
      const float expected = lowest ? float(double(shape[j / 8]) * 2.0) - 1.0f : float(double(shape[j / 8]));
      ASSERT_EQ(ramp[size_t(j)], expected) << j;
    }
    EXPECT_EQ(ramp[0], lowest ? -1.0f : 0.0f);
    EXPECT_EQ(ramp[N - 1], 1.0f);
  }

  // A partial depth: the step layer holds value x depth, then mixes by the depth again.
  ZSignalGenerator half;
  half.Normalize = false;
  half.Settings.StepDepth = 0.5;
  const std::vector<float> mixed = Rendered(half);
  EXPECT_EQ(mixed[0], 0.25f) << "the sine is 0 there";
  std::vector<float> layer(N);
  half.RenderSteps(half.Settings, layer.data(), 1.0);
  EXPECT_EQ(layer[1024], -1.0f);
}

TEST(ZSignalGeneratorRender, EnvelopeAndCustomSampleLayers) {
  // The default envelope alone, sampled at k / 8192.
  ZSignalGenerator g;
  g.Normalize = false;
  g.Settings.EnvelopeDepth = 1.0;
  const std::vector<float> curve = Rendered(g);
  EXPECT_NEAR(curve[2048], 1.0f, 1e-6f);
  EXPECT_NEAR(curve[6144], -1.0f, 1e-6f);
  EXPECT_NEAR(curve[1024], 0.5f, 1e-3f);
  ZPointArrayEvaluator evaluator;
  evaluator.Build(g.Envelope, false, true);
  for (int32_t k = 0; k < N; k += 61) ASSERT_NEAR(curve[size_t(k)], evaluator.GetValue(k / 8192.0), 1e-5) << k;

  // A full custom sample ignores envelope and steps; without one its depth goes to 0.
  ZStageRig rig(Ramp());
  rig.generator.Settings.EnvelopeDepth = 0.7;
  rig.generator.Settings.StepDepth = 1.0;
  EXPECT_EQ(rig.Render(), Ramp());
  ZSignalGenerator none;
  none.Settings.Depth = 0.8;
  Rendered(none);
  EXPECT_EQ(none.Active.Depth, 0.0);
}

TEST(ZSignalGeneratorRender, NormalisationInversionAndSmoothing) {
  // A peak of 0.05 is raised by at most 10: to 0.5.
  ZSignalGenerator quiet;
  quiet.Settings.StepDepth = 1.0;
  for (double& v : quiet.Settings.StepValues) v = 0.05;
  EXPECT_NEAR(Rendered(quiet)[100], 0.5f, 1e-6f);
  // Invert flips the sign bit, so the sine's zeros turn into -0.
  ZSignalGenerator inverted;
  inverted.Invert = true;
  const std::vector<float> out = Rendered(inverted);
  EXPECT_EQ(out[2048], -1.0f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(std::signbit(out[0]));
  // Smoothness below 1/256 is a one-tap kernel: nothing changes.
  ZSignalGenerator faint;
  faint.Settings.Shape = 11.0;
  faint.Settings.Smoothness = 0.003;
  EXPECT_EQ(Rendered(faint), Normalized(ZSignalGenerator::BuiltInTable(11)));
  // Full smoothness rounds the rectangle's edges: a circular 513-tap average.
  ZSignalGenerator soft;
  soft.Normalize = false;
  soft.Settings.Shape = 11.0;
  soft.Settings.Smoothness = 1.0;
  const std::vector<float> smooth = Rendered(soft);
  // The rectangle is odd about -0.5 (T[k] = -T[8191 - k]); a symmetric kernel keeps that.
  for (int32_t k = 0; k < N; k += 31) ASSERT_NEAR(smooth[size_t(k)], -smooth[size_t(N - 1 - k)], 1e-5f) << k;
  EXPECT_LT(smooth[16], 0.5f);
  EXPECT_NEAR(smooth[2048], 1.0f, 1e-5f);
}

TEST(ZSignalGeneratorRender, PhaseDelaysTheShape) {
  const std::vector<float> ramp = Ramp();
  struct Case {
    double phase;
    int32_t shift;
  };
  for (const Case& c : {Case{0.25, 2048}, Case{1.0, 0}, Case{-1.0, 0}, Case{-0.25, 6144}, Case{0.75, 6144},
                        Case{0.00001, 0}}) {
    ZStageRig rig(ramp);
    rig.generator.Settings.Phase = c.phase;
    const std::vector<float> out = rig.Render();
    for (int32_t i = 0; i < N; i += 97) ASSERT_EQ(out[size_t(i)], ramp[size_t((i - c.shift + N) % N)]) << c.phase;
  }
}

// R(p): the wrapped linear read of the stage's input, in double, stored as float.
float Read(const std::vector<float>& c, double p) {
  const int32_t k = int32_t(p);
  const double f = p - k;
  return float(c[size_t(k)] + f * (double(c[size_t((k + 1) % N)]) - c[size_t(k)]));
}

TEST(ZSignalGeneratorRender, SkewAndFullSkewWarpTime) {
  const std::vector<float> ramp = Ramp();
  // Skew 1: end slopes 3, the middle flat.
  ZStageRig rig(ramp);
  rig.generator.Settings.Skew = 1.0;
  const std::vector<float> skewed = rig.Render();
  const double s = std::pow(2.0, 1.584962500721156);
  const auto y = [s](double u) { return ((2 * s - 2) * u + (3 - 3 * s)) * u * u + s * u; };
  EXPECT_NEAR(s, 3.0, 1e-12);
  EXPECT_NEAR((y(0.5 + 1e-6) - y(0.5 - 1e-6)) / 2e-6, 0.0, 1e-6) << "y'(0.5) = 0";
  for (int32_t i = 0; i < N; ++i) {
    const double u = i / 8191.0;
    const float yf = float((((2 * s - 2) * u + (3 - 3 * s)) * u + s) * u);
    const double p = std::clamp(8191.0 * double(yf), 0.0, 8191.999);
    ASSERT_EQ(skewed[size_t(i)], Read(ramp, p)) << i;
  }
  // Full skew 1 reads at 8191 u^10, -1 at 8191 - 8191 (1 - u)^10.
  for (double g : {1.0, -1.0}) {
    ZStageRig full(ramp);
    full.generator.Settings.FullSkew = g;
    const std::vector<float> out = full.Render();
    const double e = std::pow(2.0, 3.321928094887362);
    for (int32_t i = 0; i < N; i += 13) {
      const double u = i / 8191.0;
      const double p = g > 0 ? 8191.0 * std::pow(u, e) : 8191.0 - 8191.0 * std::pow(1.0 - u, e);
      ASSERT_EQ(out[size_t(i)], Read(ramp, std::clamp(p, 0.0, 8191.999))) << g << " " << i;
    }
  }
  // Beyond the offered range the warp is limited: Skew 5 renders as Skew 1.
  ZStageRig wild(ramp);
  wild.generator.Settings.Skew = 5.0;
  EXPECT_EQ(wild.Render(), skewed);
}

TEST(ZSignalGeneratorRender, HalveMovesTheBoundaryBetweenTheHalves) {
  const std::vector<float> ramp = Ramp();
  ZStageRig rig(ramp);
  rig.generator.Settings.Halve = 1.0;
  const std::vector<float> out = rig.Render();
  EXPECT_EQ(out[0], ramp[0]);
  EXPECT_EQ(out[8189], ramp[4095]);
  EXPECT_EQ(out[8190], ramp[4096]);
  EXPECT_EQ(out[8191], ramp[8191]);
  ZStageRig back(ramp);
  back.generator.Settings.Halve = -1.0;
  const std::vector<float> left = back.Render();
  EXPECT_EQ(left[0], ramp[0]);
  EXPECT_EQ(left[1], ramp[4095]);
  EXPECT_EQ(left[2], ramp[4096]);
  ZStageRig tiny(ramp);
  tiny.generator.Settings.Halve = 0.9 / 4094.0;
  EXPECT_EQ(tiny.Render(), ramp);
  ZStageRig beyond(ramp);
  beyond.generator.Settings.Halve = 40.0;
  EXPECT_EQ(beyond.Render(), out) << "limited to 1";
}

TEST(ZSignalGeneratorRender, HarmonicsOfTheShapeItself) {
  const std::vector<float> ramp = Ramp();
  struct Case {
    double fundamental, level, phase;
    int32_t offset;  // harmonic 2 read from here
  };
  for (const Case& c : {Case{0.0, 1.0, 0.0, 0}, Case{0.0, 1.0, 0.5, 4096}, Case{0.0, 1.0, 1.0, 0},
                        Case{0.0, 1.0, -0.5, 4096}}) {
    ZStageRig rig(ramp);
    rig.generator.Fundamental = c.fundamental;
    rig.generator.Settings.Harmonic[0] = c.level;
    rig.generator.Settings.HarmonicPhase[0] = c.phase;
    const std::vector<float> out = rig.Render();
    for (int32_t i = 0; i < N; i += 11) ASSERT_EQ(out[size_t(i)], ramp[size_t((c.offset + 2 * i) % N)]) << c.phase << " " << i;
  }
  // Without harmonic levels the Fundamental changes nothing.
  ZStageRig plain(ramp);
  plain.generator.Fundamental = 0.5;
  EXPECT_EQ(plain.Render(), ramp);
}

TEST(ZSignalGeneratorRender, TransformsAndPostProcessing) {
  const std::vector<float> ramp = Ramp();
  // The identity transform reproduces the shape (a value of 1 reads sample 0).
  ZStageRig identity(ramp);
  identity.generator.TransformEnable = true;
  const std::vector<float> same = identity.Render();
  for (int32_t j = 0; j < N - 1; j += 5) ASSERT_NEAR(same[size_t(j)], ramp[size_t(j)], 2e-4f) << j;
  EXPECT_EQ(same[N - 1], ramp[0]);
  // The amplitude transform maps values: the line from (-1, 1) to (1, -1) negates.
  ZStageRig flip(ramp);
  flip.generator.AmplitudeTransformEnable = true;
  flip.generator.AmplitudeTransform.SetLine(1.0, -1.0);
  const std::vector<float> negated = flip.Render();
  for (int32_t j = 0; j < N; j += 9) ASSERT_NEAR(negated[size_t(j)], -ramp[size_t(j)], 1e-6f) << j;

  // Post-processing adds (PostScale + 1) PostAdd; wrapping folds into -1..1, clipping cuts.
  struct Case {
    float input;
    double add;
    bool wrap;
    float output;
  };
  for (const Case& c : {Case{1.0f, 0.5, true, 0.0f}, Case{0.5f, 0.5, true, -0.5f}, Case{1.0f, 1.0, true, -1.0f},
                        Case{0.0f, 0.5, true, 1.0f}, Case{0.5f, 0.5, false, 1.0f}, Case{-1.0f, -0.5, false, -1.0f}}) {
    ZStageRig rig(std::vector<float>(N, c.input));
    rig.generator.Settings.PostEnable = true;
    rig.generator.Settings.PostWrap = c.wrap;
    rig.generator.Settings.PostAdd = c.add;
    EXPECT_EQ(rig.Render()[10], c.output) << c.input << " + " << 2 * c.add;
  }
}

} // namespace
