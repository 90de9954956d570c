// The Harmonics mode: synthesis levels and phases, the analysis round trip, the harmonics
// generator against a reference of its loop, the post-processor, randomisation.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/math/ZRandom.h"
#include "library/modulation/testing/ZSignalGeneratorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The tests drive ZSignalGenerator directly and compare its output with closed formulas or with a
// second, plain implementation. Synthesised renders a spectrum into its own vector, which the
// level and round-trip tests compare with sines or pass on to AnalyzeShape. ReferenceSpectrum
// repeats the seeded loop in double precision, so its draws must come in the same order as in
// ComputeHarmonics. PostProcessed sends a hand-written spectrum through ComputeHarmonics with at
// most one step switched on. The randomisation test rewinds the shared ZRandom state to replay the
// same draws.
constexpr double kPi = 3.141592653589793;
constexpr int32_t N = ZSignalGenerator::kTableSize;

// Leaves mode, count and normalisation set in g and renders whatever g.Harmonics holds at the
// call, so a test can edit the spectrum between calls.
std::vector<float> Synthesised(ZSignalGenerator& g, int32_t count, bool normalize) {
  g.Mode = ZSignalGenerator::kHarmonicsMode;
  g.Count = count;
  g.Normalize = normalize;
  std::vector<float> out(N);
  g.RenderHarmonics(out.data(), g.Harmonics);
  return out;
}

TEST(ZSignalGeneratorHarmonics, LevelsArePowersOfTheMagnitudes) {
  ZSignalGenerator g;
  const std::vector<float> sine = Synthesised(g, 1, false);
  for (int32_t j = 0; j < N; ++j) ASSERT_NEAR(sine[size_t(j)], std::sin(2 * kPi * j / 8192.0), 1e-6) << j;

  g.Harmonics.Magnitudes[0] = 0.5f;
  const std::vector<float> quarter = Synthesised(g, 1, false);
  // Index 2048 is a quarter of 8192, where the sine peaks, so the sample shows the level itself:
  // magnitude 0.5 gives 0.5 squared, 0.25.
  EXPECT_NEAR(quarter[2048], 0.25f, 1e-6f);
  EXPECT_NEAR(Synthesised(g, 1, true)[2048], 1.0f, 1e-6f) << "normalised";

  g.Harmonics.Magnitudes[0] = 1.0f;
  // Phases count in cycles: 0.25 advances the sine by a quarter period, which turns it into a
  // cosine.
  g.Harmonics.Phases[0] = 0.25f;
  const std::vector<float> cosine = Synthesised(g, 1, false);
  for (int32_t j = 0; j < N; j += 17) ASSERT_NEAR(cosine[size_t(j)], std::cos(2 * kPi * j / 8192.0), 2e-6) << j;

  g.Harmonics.Magnitudes[0] = 0.0f;
  // A silent spectrum has no peak to scale by, and must stay exactly 0 with normalisation on as
  // well.
  for (bool normalize : {false, true}) {
    for (float v : Synthesised(g, 1, normalize)) ASSERT_EQ(v, 0.0f);
  }
}

TEST(ZSignalGeneratorHarmonics, AnalysisGivesBackTheLevelsAndPhasesOfARenderedSpectrum) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t round = 0; round < 3; ++round) {
    ZSignalGenerator g;
    double levels[32], sum = 0.0;
    for (double& l : levels) sum += (l = unit(random));
    for (int32_t i = 0; i < 32; ++i) {
      // The synthesis squares the magnitudes, hence the root. The levels add up to 0.999, so the
      // rendered sum stays within -1..1.
      g.Harmonics.Magnitudes[i] = float(std::sqrt(levels[i] / sum * 0.999));
      g.Harmonics.Phases[i] = float(unit(random));
    }
    const ZHarmonicSettings rendered = g.Harmonics;
    const std::vector<float> period = Synthesised(g, 32, false);
    float magnitudes[256], phases[256];
    g.AnalyzeShape(period.data(), magnitudes, phases);
    EXPECT_EQ(g.Mode, ZSignalGenerator::kHarmonicsMode);
    EXPECT_EQ(g.Count, 256);
    for (int32_t i = 0; i < 256; ++i) {
      const double m = i < 32 ? rendered.Magnitudes[i] : 0.0;
      ASSERT_NEAR(magnitudes[i], m, 1e-3) << round << " " << i;
      // The phase of a nearly silent harmonic is only rounding noise, so it is not compared.
      if (m <= 0.001) continue;
      double d = std::fabs(phases[i] - rendered.Phases[i]);
      // Phases lie on a circle: 0.9996 and 0.0002 differ by 0.9994 directly, but by 0.0006 the
      // short way round.
      d = std::min(d, 1.0 - d);
      ASSERT_LT(d, 1e-3) << round << " " << i;
    }
  }
}

TEST(ZSignalGeneratorHarmonics, ConvertingAShapeAnalysesItsTable) {
  ZSignalGenerator g;  // a Sine, normalised
  g.ConvertToHarmonics();
  EXPECT_EQ(g.Mode, ZSignalGenerator::kHarmonicsMode);
  EXPECT_NEAR(g.Harmonics.Magnitudes[0], 1.0f, 1e-6f);
  for (int32_t i = 1; i < 256; ++i) ASSERT_LT(g.Harmonics.Magnitudes[i], 1e-2f) << i;
  // A sine's phase, up to the transform's rounding, which differs between kernel levels
  // (SSE2 leaves a few 1e-9 of a cycle); either side of 0 on the circle.
  const double phase = std::fabs(double(g.Harmonics.Phases[0]));
  EXPECT_LT(std::min(phase, 1.0 - phase), 1e-6);
  EXPECT_NEAR(g.Table()[2048], 1.0f, 1e-5f) << "the table is the harmonics rendering now";
  g.ConvertToHarmonics();  // not in the Normal mode: nothing
  EXPECT_EQ(g.Mode, ZSignalGenerator::kHarmonicsMode);
}

// The harmonics generator as the text gives it, for comparison.
void ReferenceSpectrum(const ZHarmonicSettings& r, uint64_t seed, float* m, float* p) {
  static const double w[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};
  // The product wraps modulo 2^64, which unsigned arithmetic defines; the largest seed in the test
  // relies on that.
  uint64_t s = 2882400018ull * seed * (seed + 1);
  const auto draw = [&] {
    s = s * 214013ull + 2531011ull;
    return double(s == ~0ull ? 0 : s) / 18446744073709551616.0;
  };
  m[0] = float(r.FundamentalMinimum + (1 - r.FundamentalMinimum) * draw());
  // The fundamental's phase takes no draw. The sequence is one draw for its magnitude, then a
  // phase and an amplitude draw for each further harmonic.
  p[0] = 0.0f;
  const double t = std::pow(1 - r.Fullness, 10);
  for (int32_t k = 1; k < 256; ++k) {
    p[k] = float(draw());
    // The distance from the fundamental in semitones. Harmonic 3 (k = 2) lies 19.02 above it, so
    // it rounds to 19 and takes weight 19 % 12 = 7, which is 0.8, less a small penalty for the
    // 0.02 it is off.
    const double d = 12 * std::log2(k + 1.0), e = std::round(d);
    const double c = std::max(w[int(e) % 12] - 4 * (d - e) * (d - e), 0.0);
    const double H = r.Harmonicity;
    // The pieces meet at their borders: H = 0.5 gives c from both sides, H = 0 gives 1 for every
    // harmonic, and H = -0.5 gives 1 - c. Beyond 0.5 either way the exponent grows from 1, to 3.4
    // at H = 0.8.
    const double h = H >= 0.5 ? std::pow(c, 8 * H - 3) : H >= 0 ? 2 * H * c + 1 - 2 * H : H > -0.5 ? 2 * H * c + 1
                                                                                              : std::pow(1 - c, -3 - 8 * H);
    // Low fullness silences harmonics: at 0, t is 1 and a draw below 1000 / 1201, about 0.83,
    // clamps to 0. At 1, t is 0 and the draw passes unchanged.
    const double a = std::clamp((1 + 1200 * t) * draw() - 1000 * t, 0.0, 1.0);
    // A positive slope favours high harmonics, a negative one low harmonics. Slope 0 makes the
    // exponent 0, so the factor is 1.
    const double x = r.Slope >= 0 ? k / 256.0 : 1 - k / 256.0;
    m[k] = float(a * h * std::pow(x, 10 * r.Slope * r.Slope));
  }
  float top = 0;
  for (int32_t k = 0; k < 256; ++k) top = std::max(top, m[k]);
  for (int32_t k = 0; k < 256; ++k) m[k] *= 1.0f / top;
}

TEST(ZSignalGeneratorHarmonics, TheGeneratorFollowsItsLoopAndItsSeed) {
  for (uint64_t seed : {1ull, 4242ull, 3000000000ull}) {
    ZSignalGenerator g;
    g.Seed = seed;
    // The three seeds also pick three branches of the harmonicity formula: a power of c, a power
    // of 1 - c, and the linear mix.
    g.Harmonics.Harmonicity = seed == 1 ? 0.8 : seed == 4242 ? -0.7 : 0.2;
    g.Harmonics.Slope = seed == 1 ? 0.4 : -0.3;
    g.Harmonics.Fullness = 0.7;
    g.ComputeHarmonics(g.Harmonics);
    float m[256], p[256];
    ReferenceSpectrum(g.Harmonics, seed, m, p);
    for (int32_t k = 0; k < 256; ++k) {
      // Magnitudes pass through pow and log2, so a few units in the last place are allowed. Phases
      // are plain draws and must match exactly.
      ASSERT_LE(UlpDistance(g.Harmonics.Magnitudes[k], m[k]), 4) << seed << " " << k;
      ASSERT_EQ(g.Harmonics.Phases[k], p[k]) << seed << " " << k;
    }
    // Starting from the finished spectrum must give the same result, so old magnitudes may not
    // leak into a new run.
    ZHarmonicSettings again = g.Harmonics;
    g.ComputeHarmonics(again);
    EXPECT_EQ(std::vector<float>(again.Magnitudes, again.Magnitudes + 256),
              std::vector<float>(g.Harmonics.Magnitudes, g.Harmonics.Magnitudes + 256));
  }
}

// The post-processor sees the sample spectrum alone when the sample ratio is 1.
ZHarmonicSettings PostProcessed(std::vector<float> magnitudes, void (*settings)(ZHarmonicSettings&)) {
  ZSignalGenerator g;
  g.SampleAvailable = true;
  // Entries beyond the given list stay 0; the list may hold at most 256 values.
  std::fill_n(g.SampleMagnitudes, 256, 0.0f);
  std::copy(magnitudes.begin(), magnitudes.end(), g.SampleMagnitudes);
  ZHarmonicSettings r = g.Harmonics;
  r.SampleRatio = 1.0;
  settings(r);
  g.ComputeHarmonics(r);
  return r;
}

TEST(ZSignalGeneratorHarmonics, PostProcessingSteps) {
  const ZHarmonicSettings clean = PostProcessed({1.0f, 0.44f, 0.47f, 0.5f}, [](ZHarmonicSettings& r) { r.Clean = 0.5; });
  // The threshold 0.5 has a soft edge starting at 0.45: 0.44 drops to 0, 0.47 becomes 0.02 times
  // 10, or 0.2, and 0.5 passes.
  const float lo = 0.89999998f * 0.5f;
  EXPECT_EQ(clean.Magnitudes[1], 0.0f);
  EXPECT_EQ(clean.Magnitudes[2], (0.47f - lo) * 9.999998f);
  EXPECT_NEAR(clean.Magnitudes[2], 0.2f, 1e-6f);
  EXPECT_EQ(clean.Magnitudes[3], 0.5f);

  const ZHarmonicSettings compress =
      PostProcessed({1.0f, 0.0005f, 0.5f}, [](ZHarmonicSettings& r) { r.Compress = 1.0; });
  // The two inputs differ by a factor of 1000; full compression leaves a factor of about 2.
  EXPECT_NEAR(compress.Magnitudes[1], 0.4995f, 1e-6f);
  EXPECT_NEAR(compress.Magnitudes[2], 0.9995f, 1e-6f);

  const ZHarmonicSettings harmonize = PostProcessed({1.0f}, [](ZHarmonicSettings& r) { r.Harmonize = 0.5; });
  // Harmonic h sits at index h - 1. Each octave gets half the level of the one below: harmonic 2
  // gets 0.5, harmonic 256 gets 1/256.
  for (int32_t h = 2, n = 1; h <= 256; h *= 2, ++n) EXPECT_EQ(harmonize.Magnitudes[h - 1], std::ldexp(1.0f, -n)) << h;
  EXPECT_EQ(harmonize.Magnitudes[2], 0.0f);

  const ZHarmonicSettings sharpen = PostProcessed({1.0f, 0.5f}, [](ZHarmonicSettings& r) { r.Sharpen = 0.5; });
  EXPECT_EQ(sharpen.Magnitudes[0], 1.0f);
  EXPECT_NEAR(sharpen.Magnitudes[1], 0.25f, 1e-7f);

  // Nothing active: no clamp either, so a value outside 0..1 stays.
  const ZHarmonicSettings none = PostProcessed({1.0f, -0.5f}, [](ZHarmonicSettings&) {});
  EXPECT_EQ(none.Magnitudes[1], -0.5f);
  const ZHarmonicSettings clamped = PostProcessed({1.0f, -0.5f}, [](ZHarmonicSettings& r) { r.Compress = 0.5; });
  EXPECT_EQ(clamped.Magnitudes[1], 0.0f);
}

TEST(ZSignalGeneratorHarmonics, RandomisationAtFullAndSmallAmounts) {
  ZSignalGenerator g;
  ZRandom::SetState(12345);
  g.RandomizeHarmonics(1.0);
  ZRandom::SetState(12345);
  const uint32_t harmonicity = ZRandom::Next32();
  EXPECT_NEAR(g.Harmonics.Harmonicity, 2 * std::sqrt(harmonicity * 2.3283064370807974e-10) - 1, 1e-12);
  // Harmonicity took the first draw; three more are skipped here, so the new seed must be the
  // fifth.
  for (int32_t i = 0; i < 3; ++i) ZRandom::Next32();
  EXPECT_EQ(g.Seed, ZRandom::Next32());

  // Amount 0 moves nothing inside the ranges, limits what is outside, and draws ten times.
  g.Harmonics.Fullness = 0.3;
  g.Harmonics.Slope = 4.0;
  const uint64_t seed = g.Seed;
  ZRandom::SetState(99);
  g.RandomizeHarmonics(0.0);
  const uint64_t after = ZRandom::GetState();
  ZRandom::SetState(99);
  for (int32_t i = 0; i < 10; ++i) ZRandom::Next32();
  EXPECT_EQ(after, ZRandom::GetState());
  EXPECT_EQ(g.Harmonics.Fullness, 0.3);
  EXPECT_EQ(g.Harmonics.Slope, 1.0);
  EXPECT_EQ(g.Seed, seed);
}

} // namespace
