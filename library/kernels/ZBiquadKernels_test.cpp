/*
 * Checks the recursive filter kernels at each instruction-set level the machine offers, by running
 * them beside a plain double-precision loop that serves as the reference. The usual path is to
 * force a level, draw filters and noise from fixed seeds, run the kernel and the reference from
 * the same starting history, then compare outputs and the history left behind. Later tests hold
 * each copy to a model of its level and watch the cached matrices, whose Changed and Stale flags
 * decide when they are rebuilt. The last tests share one pair between threads and check that its
 * lock guards the rebuild only.
 */
#include "library/kernels/ZBiquadKernels.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/testing/ZBiquadModels.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZRandomBiquad.h"
#include "library/platform/ZDenormalGuard.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

// These stand before the unnamed namespace on purpose: a function declared inside it would be a
// separate one with internal linkage and would not match a definition in another translation unit.
ZBIQUAD_KERNEL_COPIES(Avx512Emulated)
ZBIQUAD_AVX_KERNEL_COPIES(Avx512Emulated)
ZFILTER_CASCADE_COPIES(Avx512Emulated)

namespace {

// The clamp the kernels put on each output. 100000 is a whole number that float holds exactly, so
// tests may compare a limited float output with 100000.0f by equality.
constexpr double kLimit = 100000.0;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The same seed gives the same samples within a run, which lets the reference and the kernels be
// fed alike. A count of zero or less gives an empty vector instead of a huge size from the cast.
std::vector<float> Noise(int n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(size_t(n > 0 ? n : 0));
  for (float& x : v) x = d(random);
  return v;
}

// The equation as written, one sample at a time in double, limited.
double Reference(const ZBiquadFilter& f, BiquadState& h, double x) {
  // The feedback terms are added, so C1 and C2 carry the sign of the recursion itself: C1 = 0.5
  // makes the next output half of the last one plus the new input.
  double y = f.B0 * x + f.C1 * h.y1 + f.B1 * h.x1 + f.C2 * h.y2 + f.B2 * h.x2;
  y = y < kLimit ? y : kLimit;  // NaN fails the test: +limit
  // The upper test has to come first. It has already turned a NaN into +limit, so this line sees a
  // real number; with the order swapped a NaN would come out as -limit.
  y = y > -kLimit ? y : -kLimit;
  // The older values move before the newer ones are overwritten. The history keeps the limited y
  // but the raw x, so a NaN input stays in x1 and then x2 and spoils the next two sums as well,
  // while y1 and y2 remain numbers.
  h.y2 = h.y1, h.x2 = h.x1, h.y1 = y, h.x1 = x;
  return y;
}

// The tolerance is absolute for wanted values up to 1 in size and relative above: with 1e-12, a
// wanted 100000 allows an error of 1e-7. A NaN on either side makes the comparison false, so it
// fails the test instead of slipping through.
void ExpectRelative(double got, double want, double tolerance, const char* what) {
  EXPECT_LE(std::fabs(got - want), tolerance * std::max(1.0, std::fabs(want))) << what << ": " << got << " vs " << want;
}

// The outputs may differ by rounding, since a block form adds its terms in another order. The
// inputs are only copied, and widening float to double is exact, so x1 and x2 must match to the
// bit.
void ExpectHistory(const BiquadState& got, const BiquadState& want, double tolerance) {
  ExpectRelative(got.y1, want.y1, tolerance, "y1");
  ExpectRelative(got.y2, want.y2, tolerance, "y2");
  EXPECT_EQ(got.x1, want.x1);
  EXPECT_EQ(got.x2, want.x2);
}

// Writing the coefficients alone is not enough: Changed tells the kernels that the cached block
// matrix no longer fits. Without it a section that already has a matrix would go on filtering with
// the old feedback.
void SetSection(ZBiquadFilter& f, double b0, double b1, double b2, double c1, double c2) {
  f.B0 = b0, f.B1 = b1, f.B2 = b2, f.C1 = c1, f.C2 = c2;
  f.Changed = 1;
}

// Every composition of n into call lengths, as a bit mask of cut points.
std::vector<int> Split(int n, unsigned cuts) {
  // Bit i - 1 of the mask puts a cut in front of sample i. For n = 4 and cuts = 5 (binary 101) the
  // cuts fall before samples 1 and 3, which gives the lengths 1, 2, 1.
  std::vector<int> parts;
  int length = 1;
  for (int i = 1; i < n; ++i, ++length) {
    if (cuts & (1u << (i - 1))) {
      parts.push_back(length);
      // Zero, not one, because the loop's own increment runs straight after and counts the sample
      // that opens the new part.
      length = 0;
    }
  }
  // The last part has no cut behind it, so it is added here. This also makes n = 1, where the loop
  // does not run, give the single part 1.
  parts.push_back(length);
  return parts;
}

// A block of n samples has n - 1 places to cut, so there are 2^(n-1) ways to split it, 4096 for n
// = 13. Trying them all puts a call border at each position, so a history carried wrongly between
// the block steps and the single steps shows up.
TEST(ZBiquadKernelsTest, SectionsEqualTheSequentialEquationForEverySplitAtEveryLevel) {
  ZDenormalGuard guard;
  std::mt19937 random(11);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    // The level is held by a scoped object, so it applies to the kernel calls in this pass of the
    // loop and to nothing after it. The kernels take no level argument of their own.
    const ZForcedKernelLevel forced(level);
    for (int trial = 0; trial < 3; ++trial) {
      ZBiquadFilter f;
      RandomStable(f, random);
      for (int n = 1; n <= 13; ++n) {
        const std::vector<float> x = Noise(n, uint32_t(n * 7 + trial));
        // The order is y1, y2, x1, x2. Four different non-zero values make the first outputs
        // depend on each field, so two fields swapped in a kernel would be noticed.
        BiquadState start{0.25, -0.5, 0.125, 0.75};
        BiquadState want = start;
        std::vector<double> r(static_cast<size_t>(n));
        // One reference run serves all splits of this block, since the way a signal is cut into
        // calls must not alter the result. Afterwards want holds the history expected at the end.
        for (int i = 0; i < n; ++i) r[size_t(i)] = Reference(f, want, x[size_t(i)]);
        for (unsigned cuts = 0; cuts < (1u << (n - 1)); ++cuts) {
          BiquadState hf = start, hd = start;
          std::vector<float> yf(static_cast<size_t>(n));
          // The double input is widened from the float one, so both kernels see the same numbers
          // and can be held to one reference.
          std::vector<double> xd(x.begin(), x.end()), yd(static_cast<size_t>(n));
          int at = 0;
          for (const int part : Split(n, cuts)) {
            BiquadFloat(&f, &hf, x.data() + at, yf.data() + at, part);
            BiquadDouble(&f, &hd, xd.data() + at, yd.data() + at, part);
            at += part;
          }
          for (int i = 0; i < n; ++i) {
            ExpectRelative(yd[size_t(i)], r[size_t(i)], 1e-12, "double output");
            // Looser than the double check because the output is stored as float, whose rounding
            // is about 6e-8 of the value. The history below is double in both kernels and is held
            // to 1e-12.
            EXPECT_NEAR(yf[size_t(i)], float(r[size_t(i)]), 1e-6 * std::max(1.0, std::fabs(r[size_t(i)])));
          }
          ExpectHistory(hf, want, 1e-12);
          ExpectHistory(hd, want, 1e-12);
          // The checks above do not stop the test by themselves. This ends it at the first bad
          // split and names it, instead of printing thousands of failures.
          if (HasFailure()) FAIL() << "level " << level << ", count " << n << ", cuts " << cuts;
        }
      }
    }
  }
}

TEST(ZBiquadKernelsTest, LongBlocksInPlaceEqualTheReferenceAtEveryLevel) {
  // Counts around the block and chunk sizes, in place, with the odd tail.
  ZDenormalGuard guard;
  std::mt19937 random(5);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    // Counts 255, 256 and 257 lie on both sides of one chunk, and 1031 is four chunks of 256 and 7
    // samples over, a rest too short for the eight-sample path.
    for (const int n : {8, 12, 13, 255, 256, 257, 1031}) {
      ZBiquadFilter f;
      RandomStable(f, random);
      // The input is kept apart from y, because the kernel overwrites y and the reference below
      // still needs the original samples.
      const std::vector<float> x = Noise(n, uint32_t(n));
      BiquadState want, got;
      std::vector<float> y = x;
      // The same buffer is input and output, so a kernel has to load the inputs of a step before
      // it stores that step's outputs.
      BiquadFloat(&f, &got, y.data(), y.data(), n);
      for (int i = 0; i < n; ++i) {
        const double r = Reference(f, want, x[size_t(i)]);
        ASSERT_NEAR(y[size_t(i)], float(r), 1e-6) << level << " " << n << " " << i;
      }
      ExpectHistory(got, want, 1e-9);
    }
  }
}

// 4000 samples of noise through random stable stages in random call lengths: float within
// 1e-6 of the peak, double within 1e-12 relative, the histories carried exactly.
TEST(ZBiquadKernelsTest, LongNoiseInRandomCallLengthsFollowsTheReference) {
  ZDenormalGuard guard;
  std::mt19937 random(17);
  // Zero is a possible length, so now and then a call gets no samples and must leave the history
  // as it was. The loop below still ends, since later draws move it forward.
  std::uniform_int_distribution<int> length(0, 300);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (int trial = 0; trial < 4; ++trial) {
      ZBiquadFilter f;
      RandomStable(f, random);
      const std::vector<float> x = Noise(4000, uint32_t(100 + trial));
      const std::vector<double> xd(x.begin(), x.end());
      BiquadState want;
      std::vector<double> r(4000);
      double peak = 0.0;
      // Stores each reference sample and takes the peak in one go. The float check is scaled by
      // this peak because a resonant stage can rise well above the input's range of 1.
      for (int i = 0; i < 4000; ++i) peak = std::max(peak, std::fabs(r[size_t(i)] = Reference(f, want, x[size_t(i)])));
      BiquadState hf, hd;
      std::vector<float> yf(4000);
      std::vector<double> yd(4000);
      for (int at = 0; at < 4000;) {
        // The last draw is cut to what is left, so the calls add up to exactly 4000 samples and do
        // not run past the buffers.
        const int n = std::min(length(random), 4000 - at);
        BiquadFloat(&f, &hf, x.data() + at, yf.data() + at, n);
        BiquadDouble(&f, &hd, xd.data() + at, yd.data() + at, n);
        at += n;
      }
      for (int i = 0; i < 4000; ++i) {
        ASSERT_NEAR(yf[size_t(i)], r[size_t(i)], 1e-6 * peak) << "level " << level << ", sample " << i;
        ExpectRelative(yd[size_t(i)], r[size_t(i)], 1e-12, "double output");
      }
      ExpectHistory(hf, want, 1e-12);
      ExpectHistory(hd, want, 1e-12);
    }
  }
}

// A NaN input at any position of a block, in the block steps and the tails alike: +limit
// there (and while it is x1 and x2 of a feed-forward stage), never NaN in the history.
TEST(ZBiquadKernelsTest, ANaNInputGivesThePositiveLimitAtEveryBlockPosition) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    // Seven samples take the short path only, 13 mix block steps and a tail, and 300 crosses the
    // chunk border at 256.
    for (const int n : {7, 13, 300}) {
      for (int at = 0; at < std::min(n, 13); ++at) {
        ZBiquadFilter f;
        // B1 and B2 are zero, yet zero times NaN is still NaN, so in the written equation the two
        // samples after the bad one are limited too. That is why only the output at the bad
        // position is checked for its value.
        SetSection(f, 0.5, 0.0, 0.0, 0.5, 0.0);
        std::vector<float> x(static_cast<size_t>(n), 0.25f), y(static_cast<size_t>(n));
        x[size_t(at)] = kNaN;
        std::vector<double> xd(x.begin(), x.end()), yd(static_cast<size_t>(n));
        BiquadState hf, hd;
        BiquadFloat(&f, &hf, x.data(), y.data(), n);
        BiquadDouble(&f, &hd, xd.data(), yd.data(), n);
        EXPECT_EQ(y[size_t(at)], 100000.0f) << "level " << level << ", count " << n << ", at " << at;
        EXPECT_EQ(yd[size_t(at)], kLimit) << "level " << level << ", count " << n << ", at " << at;
        // Only the output history is looked at. The input history may rightly hold the NaN when it
        // arrived in one of the last two samples.
        for (const double v : {hf.y1, hf.y2, hd.y1, hd.y2}) EXPECT_FALSE(std::isnan(v));
      }
    }
  }
}

// With B0 at 1 and the other terms zero the sum has nothing to round, and a float widened to
// double comes back unchanged, so outputs and history can be compared by equality.
TEST(ZBiquadKernelsTest, IdentityStagePassesTheInputAndRecordsTheHistory) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter f;
    f.B0 = 1.0;
    const std::vector<float> x = Noise(21, 3);
    std::vector<float> y(21);
    BiquadState h;
    BiquadFloat(&f, &h, x.data(), y.data(), 21);
    EXPECT_EQ(y, x) << level;
    EXPECT_EQ(h.x1, x[20]);
    EXPECT_EQ(h.x2, x[19]);
    EXPECT_EQ(h.y1, x[20]);
    EXPECT_EQ(h.y2, x[19]);
  }
}

TEST(ZBiquadKernelsTest, UnstableStageSettlesAtTheLimitAndNaNInputsRecover) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter grow;
    // y = x + 1.9 y1 + 0.5 y2 with x = 1 runs 1, 2.9, 7.01 and so on up to the clamp. There the
    // next sum is 1 + 190000 + 50000 = 240001, which is clamped again, so the limit is where it
    // stays.
    grow.B0 = 1.0;
    grow.C1 = 1.9;
    grow.C2 = 0.5;
    std::vector<float> x(300, 1.0f), y(300);
    BiquadState h;
    BiquadFloat(&grow, &h, x.data(), y.data(), 300);
    EXPECT_EQ(y[299], 100000.0f) << level;
    EXPECT_EQ(h.y1, kLimit);
    EXPECT_EQ(h.y2, kLimit);
    // The same stage fed with -1 checks the lower clamp, which is a separate comparison in the
    // kernel's equation.
    std::vector<double> xd(300, -1.0), yd(300);
    BiquadState hd;
    BiquadDouble(&grow, &hd, xd.data(), yd.data(), 300);
    EXPECT_EQ(yd[299], -kLimit);
    EXPECT_EQ(hd.y1, -kLimit);

    // A decaying stage fed one NaN: it and the two samples after it (while the NaN is in
    // x1 and x2) give +limit; then the output decays from the limit, never NaN.
    ZBiquadFilter decay;
    decay.B0 = 0.5;
    decay.B1 = 0.25;
    decay.B2 = 0.125;
    decay.C1 = 0.5;
    std::vector<float> in(40, 0.0f), out(40);
    in[9] = kNaN;
    BiquadState hn;
    BiquadFloat(&decay, &hn, in.data(), out.data(), 40);
    for (int i = 9; i < 12; ++i) EXPECT_EQ(out[size_t(i)], 100000.0f) << level << " " << i;
    // The inputs are zero again and the NaN has left x1 and x2, so only the feedback remains: 0.5
    // times 100000.
    EXPECT_FLOAT_EQ(out[12], 50000.0f);
    // Each output is half of the one before. The last, sample 39, is 100000 times 0.5^28, about
    // 0.0004, still far above the smallest normal float, so the fall is strict to the end.
    for (int i = 13; i < 40; ++i) EXPECT_LT(out[size_t(i)], out[size_t(i - 1)]);
    EXPECT_FALSE(std::isnan(hn.y1) || std::isnan(hn.y2));

    // A NaN coefficient: every output at the limit, no NaN in the output history.
    ZBiquadFilter broken;
    broken.B0 = 1.0;
    // The first output is hit as well, although x1 is still zero then, because NaN times zero is
    // NaN.
    broken.B1 = std::nan("");
    const std::vector<float> noise = Noise(37, 2);
    std::vector<float> held(37);
    BiquadState hb;
    BiquadFloat(&broken, &hb, noise.data(), held.data(), 37);
    for (const float v : held) EXPECT_EQ(v, 100000.0f) << level;
    EXPECT_EQ(hb.y1, kLimit);
    EXPECT_EQ(hb.y2, kLimit);
  }
}

// The curve changes form at 2.65, so it is checked at that point and at the double just below it,
// where a mismatch would be a step in the sound. From there to 5 it rises by 0.0391112 over 2.35,
// a slope of about 0.0166, and therefore passes 1 instead of levelling off below it.
TEST(ZBiquadKernelsTest, SoftClipCurveMeetsItsLine) {
  EXPECT_NEAR(SoftClipCurve(2.65), 0.9902065, 5e-8);
  EXPECT_NEAR(SoftClipCurve(std::nextafter(2.65, 0.0)), 0.9902065, 5e-8);
  EXPECT_NEAR(SoftClipCurve(1.0), 0.7618539, 5e-8);
  EXPECT_NEAR(SoftClipCurve(5.0), 1.0293177, 5e-8);
  EXPECT_EQ(SoftClipCurve(0.0), 0.0);
}

TEST(ZBiquadKernelsTest, SaturatedSectionClipsOnlyTheFedBackValue) {
  std::mt19937 random(2);
  ZBiquadFilter f;
  RandomStable(f, random);
  std::vector<float> x = Noise(64, 9);
  // Four times the usual level, so that feedback values go where the curve bends strongly. Amount
  // 0 must still give the plain section's result, which a kernel that clips regardless of the
  // amount would miss.
  for (float& v : x) v *= 4.0f;
  std::vector<float> plain(64), saturated(64);
  BiquadState hp, hs;
  BiquadFloat(&f, &hp, x.data(), plain.data(), 64);
  // The return value is the number of samples processed, which is the count passed in, and 0 for
  // an empty call as checked at the end of this test.
  EXPECT_EQ(BiquadFloatSaturated(&f, &hs, x.data(), saturated.data(), 64, 0.0), 64);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(saturated[size_t(i)], plain[size_t(i)], 1e-5) << i;
  ExpectHistory(hs, hp, 1e-9);

  // Amount 1: the output is the limited linear value of the clipped history.
  ZBiquadFilter hold;
  // With B0 and C1 at 1 the stage is y = x + y1, so each output shows directly what was stored for
  // the feedback.
  hold.B0 = 1.0;
  hold.C1 = 1.0;
  BiquadState h;
  const float in[3] = {3.0f, 0.0f, -10.0f};
  float out[3];
  BiquadFloatSaturated(&hold, &h, in, out, 3, 1.0);
  EXPECT_EQ(out[0], 3.0f);  // not SoftClipCurve(3)
  EXPECT_FLOAT_EQ(out[1], float(SoftClipCurve(3.0)));
  // Traced with S for the curve: input 3 gives 3 and stores S(3), about 0.996; input 0 gives 0.996
  // and stores S of that, about 0.76; input -10 gives about -9.24. The clip is applied to what is
  // fed back, not to what is sent out.
  EXPECT_FLOAT_EQ(out[2], float(SoftClipCurve(SoftClipCurve(3.0)) - 10.0));
  // The stored value is S of the last output. It is written as minus S of the positive number
  // because the curve is odd.
  EXPECT_DOUBLE_EQ(h.y1, -SoftClipCurve(10.0 - SoftClipCurve(SoftClipCurve(3.0))));
  EXPECT_EQ(h.x1, -10.0);
  EXPECT_EQ(BiquadFloatSaturated(&hold, &h, in, out, 0, 1.0), 0);
}

// The arguments after the count are the input weight, the feedback weight and the previous output.
// The result is the last output in double, which the caller passes in again as the previous output
// of the next block.
TEST(ZBiquadKernelsTest, OnePoleFollowsItsRecursion) {
  const std::vector<float> x = Noise(11, 4);
  std::vector<float> y(11), r(11);
  const double last = OnePoleFloat(y.data(), x.data(), 11, 0.3, 0.7, 0.5);
  const double want = OnePoleFloatScalar(r.data(), x.data(), 11, 0.3, 0.7, 0.5);
  EXPECT_NEAR(last, want, 1e-14);
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(y[size_t(i)], r[size_t(i)], 1e-7);
  // With no samples, or a negative count, the previous output comes back unchanged, so a caller
  // can chain calls without testing for empty blocks.
  EXPECT_EQ(OnePoleFloat(y.data(), x.data(), 0, 0.3, 0.7, 0.5), 0.5);
  EXPECT_EQ(OnePoleFloat(y.data(), x.data(), -4, 0.3, 0.7, -2.0), -2.0);
}

// The two stages one after the other, in double.
void Series(const ZBiquadFilter& a, const ZBiquadFilter& b, std::vector<double>& v) {
  // Both histories start at zero on each call, so results compare only with a pair that also
  // starts from a zeroed history. The second stage receives the limited output of the first.
  BiquadState ha, hb;
  for (double& x : v) x = Reference(b, hb, Reference(a, ha, x));
}

TEST(ZBiquadKernelsTest, PairEqualsItsStagesInSeriesAtEveryLevel) {
  std::mt19937 random(8);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (int trial = 0; trial < 4; ++trial) {
      ZBiquadFilter a, b;
      RandomStable(a, random);
      RandomStable(b, random);
      // Filled with non-zero values so that the check below can tell that reserving a new pair
      // state clears both histories.
      BiquadState ha{1, 1, 1, 1}, hb{2, 2, 2, 2};
      // GetBlockMatrices does not create the state; it returns null until ReservePairState has
      // done so. Code that must not allocate can therefore call it and fall back to single stages.
      EXPECT_EQ(a.GetBlockMatrices(&b), nullptr) << "no state until it is reserved";
      ZFilterPairState* pair = a.ReservePairState(&b, &ha, &hb);
      ASSERT_NE(pair, nullptr);
      EXPECT_EQ(a.PairState, pair);
      for (const double v : {ha.y1, ha.x1, ha.y2, ha.x2, hb.y1, hb.x1, hb.y2, hb.x2}) EXPECT_EQ(v, 0.0);
      for (const int n : {1, 3, 8, 12, 13, 257}) {
        const std::vector<float> x = Noise(n, uint32_t(n + trial));
        std::vector<double> want(x.begin(), x.end()), got(x.begin(), x.end()), scalar(x.begin(), x.end());
        Series(a, b, want);
        // The pair's history is eight doubles, the two inputs and outputs of both stages together.
        // It starts at zero for each count to match Series, which starts afresh as well.
        double h8[8] = {}, s8[8] = {};
        BiquadPairDouble(pair, h8, got.data(), n);
        BiquadPairDoubleScalar(pair, s8, scalar.data(), n);
        for (int i = 0; i < n; ++i) {
          ExpectRelative(got[size_t(i)], want[size_t(i)], 1e-9, "pair vs series");
          // The pair is compared twice: with the two stages in series, which tests the combined
          // coefficients, and with the sample-by-sample pair, which tests the block form alone.
          ExpectRelative(got[size_t(i)], scalar[size_t(i)], 1e-9, "block vs sample form");
        }
        for (int k = 0; k < 8; ++k) ExpectRelative(h8[k], s8[k], 1e-9, "pair history");
        if (HasFailure()) FAIL() << "level " << level << ", count " << n;
      }
    }
  }
}

TEST(ZBiquadKernelsTest, BlockMatricesAreCachedUntilAStageIsRedesigned) {
  std::mt19937 random(6);
  ZBiquadFilter a, b;
  RandomStable(a, random);
  RandomStable(b, random);
  BiquadState ha, hb;
  ZFilterPairState* pair = a.ReservePairState(&b, &ha, &hb);
  // Reserving has built the matrices of both stages, so their flags are cleared. The matrix of the
  // pair itself is still owed, which is what Stale = 1 below says; it is built when a kernel first
  // needs it.
  EXPECT_EQ(a.Changed, 0);
  EXPECT_EQ(b.Changed, 0);
  ASSERT_NE(a.BlockMatrices, nullptr);
  // 32 bytes is one 256-bit vector of four doubles, so aligned loads of a whole matrix column are
  // possible.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.BlockMatrices) % 32, 0u);
  EXPECT_EQ(pair->Stale, 1);
  const double b0 = pair->B0;

  // Unchanged: the same pointer, nothing touched (histories, flags, coefficients).
  ha = {1, 2, 3, 4};
  pair->B0 = 42.0;  // a recombination would overwrite it
  EXPECT_EQ(a.GetBlockMatrices(&b), pair);
  // Reserving again for the same partner returns the existing state and, unlike the first time,
  // leaves the histories alone, so it does not interrupt a running filter.
  EXPECT_EQ(a.ReservePairState(&b, &ha, &hb), pair);
  EXPECT_EQ(ha.y1, 1.0);
  EXPECT_EQ(pair->B0, 42.0);
  pair->B0 = b0;

  // Redesigning the second stage rebuilds only its matrix and recombines the pair.
  a.BlockMatrices[0] = 7.0;  // a rebuild of the first stage's matrix would overwrite it
  // The fields are written directly, so Changed has to be set by hand afterwards. Otherwise the
  // next GetBlockMatrices would take the old matrix of this stage for current.
  b.C1 = 0.1;
  b.C2 = -0.2;
  b.Changed = 1;
  EXPECT_EQ(a.GetBlockMatrices(&b), pair);
  EXPECT_EQ(a.BlockMatrices[0], 7.0);
  EXPECT_EQ(b.Changed, 0);
  EXPECT_DOUBLE_EQ(b.BlockMatrices[4], 0.1);  // y1 column: a1
  // The pair's first feedback weight is the sum of the two stages' own, because the feedback
  // polynomials of stages in series multiply: (1 - a z)(1 - c z) has a + c in front of z.
  EXPECT_DOUBLE_EQ(pair->A1, a.C1 + 0.1);
  EXPECT_EQ(ha.y1, 1.0);
}

TEST(ZBiquadKernelsTest, StageBlockMatrixIsTheFeedbackImpulseResponse) {
  ZBiquadFilter f;
  f.C1 = 0.5;
  f.C2 = -0.25;
  // The 24 entries are six columns of four: the weight of y2, of y1, and of the block's four
  // inputs on the four outputs. With h = 1, 0.5, 0, -0.125 the y2 column is -0.25 times h, the y1
  // column is h from its second value on, and each input column is h moved down one row more.
  BuildBiquadBlockMatrix(&f);
  // h = 1, 0.5, 0, -0.125, -0.0625
  const double want[24] = {-0.25, -0.125, 0, 0.03125, 0.5, 0, -0.125, -0.0625, 1, 0.5, 0, -0.125,
                           0,     1,      0.5, 0,     0,   0, 1,      0.5,     0, 0,   0, 1};
  for (int i = 0; i < 24; ++i) EXPECT_DOUBLE_EQ(f.BlockMatrices[i], want[i]) << i;
}

TEST(ZBiquadKernelsTest, UnstablePairSettlesAtTheLimit) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter a, b;
    // One growing stage, one decaying: at a constant the pair's feedback sums to 1.25.
    a.B0 = b.B0 = 1.0;
    // Together the stages have the feedback weights 2.0 and -0.75, which sum to 1.25. At the limit
    // the next value is 125000 plus the input and is clamped again, so the pair stays there.
    a.C1 = 1.5;
    b.C1 = 0.5;
    // Null histories are accepted here: the pair kernel works on the eight values passed to it, so
    // there are no stage histories to clear.
    ZFilterPairState* pair = a.ReservePairState(&b, nullptr, nullptr);
    std::vector<double> v(200, 1.0);
    double h8[8] = {};
    BiquadPairDouble(pair, h8, v.data(), 200);
    EXPECT_EQ(v[199], kLimit) << level;
    // Entries 4 to 7 of the history hold past outputs. Checking the first and last shows that the
    // limited values were stored, not the sums before the clamp.
    EXPECT_EQ(h8[4], kLimit);
    EXPECT_EQ(h8[7], kLimit);
  }
}

// ---- Cascades

// With pairs, their states are made as a designer makes them at set-up (unless not
// `prepared`).
struct Chain {
  explicit Chain(int n, uint32_t seed, bool pairs, bool prepared = true) : stages(static_cast<size_t>(n)) {
    std::mt19937 random(seed);
    for (ZBiquadFilter& f : stages) RandomStable(f, random);
    // The mode is set on the first stage alone and speaks for the whole chain. An empty chain has
    // no first stage, hence the test.
    if (n > 0) stages[0].PairedProcessing = pairs;
    // Runs after the coefficients are drawn, since the pair states are worked out from them.
    if (pairs && prepared) PrepareFilterPairs(stages.data(), n);
  }
  std::vector<ZBiquadFilter> stages;
};

// The stages one after the other over the whole block, in double.
std::vector<float> CascadeReference(const ZBiquadFilter* stages, int count, const std::vector<float>& x) {
  // The signal stays in double from stage to stage and is rounded to float once at the end.
  // Rounding after each stage would add errors that have nothing to do with the kernels.
  std::vector<double> v(x.begin(), x.end());
  for (int k = 0; k < count; ++k) {
    BiquadState h;
    for (double& s : v) s = Reference(stages[k], h, s);
  }
  return std::vector<float>(v.begin(), v.end());
}

TEST(ZFilterCascadeKernelsTest, AnySplitAndEitherModeGiveTheSeriesOfStages) {
  ZDenormalGuard guard;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    // Odd counts leave a last stage without a partner, so pair mode has to finish with a single
    // section.
    for (const int stageCount : {2, 3, 5, 10}) {
      for (const bool pairs : {false, true}) {
        Chain c(stageCount, uint32_t(stageCount), pairs);
        const std::vector<float> x = Noise(600, 1);
        const std::vector<float> want = CascadeReference(c.stages.data(), int(c.stages.size()), x);
        // Calls of 7 samples stay below the eight-sample path, 8 and 9 sit at its edge, 13 leaves
        // a longer tail, and 600 in one call spans three chunks.
        for (const int split : {7, 8, 9, 13, 600}) {
          // A fresh history for each split. The filters are shared by all splits, so nothing of
          // one run may remain in them.
          std::vector<BiquadState> h(static_cast<size_t>(stageCount));
          std::vector<float> y = x;
          for (int at = 0; at < 600; at += split) {
            const int n = std::min(split, 600 - at);
            ProcessFilterCascade(c.stages.data(), h.data(), stageCount, y.data() + at, y.data() + at, n, true);
          }
          for (int i = 0; i < 600; ++i)
            ASSERT_NEAR(y[size_t(i)], want[size_t(i)], 2e-5 * std::max(1.0f, std::fabs(want[size_t(i)])))
                << "level " << level << ", stages " << stageCount << ", pairs " << pairs << ", split " << split
                << ", sample " << i;
        }
      }
    }
  }
}

// Pairs and single stages differ only in double rounding: 600 samples (chunks of 256,
// 256 and 88) through ten stages agree to the float rounding of their outputs.
TEST(ZFilterCascadeKernelsTest, PairModeOnAndOffAgreeToTheFloatRounding) {
  ZDenormalGuard guard;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    // Both chains are drawn from the same seed and have equal coefficients; only the pair flag and
    // the prepared states differ.
    Chain paired(10, 21, true), plain(10, 21, false);
    const std::vector<float> x = Noise(600, 4);
    std::vector<BiquadState> hp(10), hs(10);
    std::vector<float> yp(600), ys(600);
    ProcessFilterCascade(paired.stages.data(), hp.data(), 10, x.data(), yp.data(), 600, true);
    ProcessFilterCascade(plain.stages.data(), hs.data(), 10, x.data(), ys.data(), 600, true);
    // The allowed error is 2^-22 of the peak, which is two steps of float precision at 1.0 (2^-23
    // each). It is taken from the peak because a small sample may come from large values that
    // cancel.
    float peak = 0.0f;
    for (const float v : ys) peak = std::max(peak, std::fabs(v));
    for (int i = 0; i < 600; ++i)
      ASSERT_NEAR(yp[size_t(i)], ys[size_t(i)], 0x1p-22f * peak) << "level " << level << ", sample " << i;
  }
}

TEST(ZFilterCascadeKernelsTest, OneStageIsTheSectionAndIndirectIsContiguous) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    // Pair mode is on, but one stage has no partner, so the cascade has to come down to the plain
    // section and give equal bits, history included.
    Chain one(1, 4, true);
    const std::vector<float> x = Noise(5, 2);
    std::vector<float> a(5), b(5);
    BiquadState ha{0.1, 0.2, 0.3, 0.4}, hb = ha;
    ProcessFilterCascade(one.stages.data(), &ha, 1, x.data(), a.data(), 5, true);
    BiquadFloat(&one.stages[0], &hb, x.data(), b.data(), 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ha.y1, hb.y1);

    for (const bool pairs : {false, true}) {
      Chain c(5, 9, pairs), d(5, 9, pairs);
      std::vector<BiquadState> hc(5), hd(5);
      std::vector<ZBiquadFilter*> sp;
      std::vector<BiquadState*> hp;
      // The pointers are taken after both vectors have their full size, so no later growth can
      // move what they point to.
      for (int s = 0; s < 5; ++s) sp.push_back(&d.stages[size_t(s)]), hp.push_back(&hd[size_t(s)]);
      const std::vector<float> in = Noise(263, 5);
      std::vector<float> yc(263), yd(263);
      // Steps of 131 split 263 samples into 131, 131 and 1, so the last call is a single sample.
      for (int at = 0; at < 263; at += 131) {
        const int n = std::min(131, 263 - at);
        ProcessFilterCascade(c.stages.data(), hc.data(), 5, in.data() + at, yc.data() + at, n, true);
        ProcessFilterCascadeIndirect(sp.data(), hp.data(), 5, in.data() + at, yd.data() + at, n, true);
      }
      EXPECT_EQ(yc, yd) << level << " " << pairs;
      for (int s = 0; s < 5; ++s) EXPECT_EQ(hc[size_t(s)].y1, hd[size_t(s)].y1);
    }
  }
}

// Chains run side by side give what each gives run alone, one after the other, bit for bit:
// in lone stages or pairs, of equal or unequal lengths, short and long blocks, stages
// that hit the limit, outputs written over their own input and over an earlier chain's.
TEST(ZFilterCascadeKernelsTest, AGroupOfChainsEqualsTheChainsOneAfterAnother) {
  // The growing flag is set only in a case without pairs. The stage is replaced after the chain is
  // built, and a pair state prepared earlier would still hold the old coefficients.
  struct Case {
    const char* what;
    std::vector<int> stageCounts;
    bool pairs;
    bool growing;  // the first chain's first stage rises to the limit
  } const cases[] = {
      {"two lone stages", {1, 1}, false, false},
      {"four chains of three", {3, 3, 3, 3}, false, false},
      {"nine chains of one, in groups", {1, 1, 1, 1, 1, 1, 1, 1, 1}, false, false},
      {"a stage at the limit", {1, 1, 1}, false, true},
      {"unequal lengths", {2, 1, 3}, false, false},
      {"pairs", {4, 4}, true, false},
  };
  ZDenormalGuard guard;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const Case& c : cases) {
      // 5 stays below a block of 8, 263 is one chunk and 7 samples over, and 600 is two full
      // chunks and 88 samples.
      for (const int count : {5, 8, 13, 256, 263, 600}) {
        const int chains = int(c.stageCounts.size());
        struct Run {
          std::vector<Chain> filters;
          std::vector<std::vector<BiquadState>> histories;
          std::vector<std::vector<float>> buffers;  // one a chain; chains read and write them below
        } alone, together;
        for (Run* r : {&alone, &together}) {
          for (int k = 0; k < chains; ++k) {
            // Both runs use the same seeds and so get equal but separate filters. Growth of the
            // outer vector moves the inner ones without moving their elements, and the pointers
            // are taken only after this loop.
            r->filters.emplace_back(c.stageCounts[size_t(k)], uint32_t(7 * k + 1), c.pairs);
            if (c.growing && k == 0) SetSection(r->filters[0].stages[0], 1.0, 0.0, 0.0, 1.9, 0.5);
            r->histories.emplace_back(size_t(c.stageCounts[size_t(k)]), BiquadState{0.25, -0.5, 0.125, 1.0});
            r->buffers.push_back(Noise(count, uint32_t(k + 3)));
          }
        }
        // Chain k reads buffer k; the even chains write over their own input, the odd ones
        // over the input of the chain before them.
        auto in = [&](Run& r, int k) { return r.buffers[size_t(k)].data(); };
        // Chains 0 and 1 both write buffer 0, and buffer 1 keeps its input. The final content of
        // buffer 0 must be the output of chain 1, so a group that stored its results in another
        // order would fail.
        auto out = [&](Run& r, int k) { return r.buffers[size_t(k % 2 ? k - 1 : k)].data(); };
        for (int k = 0; k < chains; ++k) {
          std::vector<ZBiquadFilter*> sp;
          std::vector<BiquadState*> hp;
          for (int s = 0; s < c.stageCounts[size_t(k)]; ++s) {
            sp.push_back(&alone.filters[size_t(k)].stages[size_t(s)]);
            hp.push_back(&alone.histories[size_t(k)][size_t(s)]);
          }
          ProcessFilterCascadeIndirect(sp.data(), hp.data(), c.stageCounts[size_t(k)], in(alone, k), out(alone, k),
                                       count, true);
        }
        // Given its full size at once. The group call receives pointers to the inner arrays, and
        // these are read only after each inner vector has been filled.
        std::vector<std::vector<ZBiquadFilter*>> sp(static_cast<size_t>(chains));
        std::vector<std::vector<BiquadState*>> hp(static_cast<size_t>(chains));
        std::vector<ZBiquadFilter* const*> stages;
        std::vector<BiquadState* const*> histories;
        std::vector<const float*> ins;
        std::vector<float*> outs;
        for (int k = 0; k < chains; ++k) {
          for (int s = 0; s < c.stageCounts[size_t(k)]; ++s) {
            sp[size_t(k)].push_back(&together.filters[size_t(k)].stages[size_t(s)]);
            hp[size_t(k)].push_back(&together.histories[size_t(k)][size_t(s)]);
          }
          stages.push_back(sp[size_t(k)].data());
          histories.push_back(hp[size_t(k)].data());
          ins.push_back(in(together, k));
          outs.push_back(out(together, k));
        }
        ProcessFilterCascadeGroup(stages.data(), histories.data(), c.stageCounts.data(), chains, ins.data(),
                                  outs.data(), count, true);
        // Compares bytes instead of values, so that even a zero of the other sign counts as a
        // difference. The buffers that served only as input are covered too and must be untouched.
        for (size_t b = 0; b < alone.buffers.size(); ++b)
          ASSERT_EQ(std::memcmp(alone.buffers[b].data(), together.buffers[b].data(), sizeof(float) * size_t(count)), 0)
              << "level " << level << ", " << c.what << ", count " << count << ", buffer " << b;
        for (int k = 0; k < chains; ++k)
          for (int s = 0; s < c.stageCounts[size_t(k)]; ++s) {
            const BiquadState& a = alone.histories[size_t(k)][size_t(s)];
            const BiquadState& t = together.histories[size_t(k)][size_t(s)];
            ASSERT_TRUE(a.y1 == t.y1 && a.y2 == t.y2 && a.x1 == t.x1 && a.x2 == t.x2)
                << "level " << level << ", " << c.what << ", count " << count << ", chain " << k << ", stage " << s;
          }
      }
    }
  }
}

// Pair mode without pair states made at set-up (a copied design, a designer that did not
// prepare them): the stages run one by one, nothing is allocated, the result is the
// series of stages; an odd last stage runs alone either way.
TEST(ZFilterCascadeKernelsTest, UnreservedPairsRunAsTheirStagesWithoutAllocating) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const int count : {7, 300}) {
      Chain c(3, 12, true, false);
      std::vector<BiquadState> h(3);
      const std::vector<float> x = Noise(count, 3);
      std::vector<float> y(static_cast<size_t>(count), 0.0f);
      // Created after the vectors have their memory, so that it counts what the cascade call
      // allocates and not the set-up of the test.
      ZAllocationCounter counter;
      ProcessFilterCascade(c.stages.data(), h.data(), 3, x.data(), y.data(), count, true);
      EXPECT_EQ(counter.Count(), 0) << level << " " << count;
      // Still null after the run: the cascade uses pair states that exist but does not create
      // them, which is left to set-up code.
      EXPECT_EQ(c.stages[0].PairState, nullptr);
      const std::vector<float> want = CascadeReference(c.stages.data(), 3, x);
      for (int i = 0; i < count; ++i)
        ASSERT_NEAR(y[size_t(i)], want[size_t(i)], 2e-5 * std::max(1.0f, std::fabs(want[size_t(i)]))) << i;
    }
  }
}

TEST(ZFilterCascadeKernelsTest, NoStageCopiesAndNoCountDoesNothing) {
  const std::vector<float> x = {1, 2, 3};
  std::vector<float> y(3, 9.0f);
  // No stage means that the output is the input, and null arrays are allowed then because there is
  // nothing to read from them.
  ProcessFilterCascade(nullptr, nullptr, 0, x.data(), y.data(), 3, true);
  EXPECT_EQ(y, x);
  ProcessFilterCascade(nullptr, nullptr, 0, y.data(), y.data(), 3, true);
  EXPECT_EQ(y, x);
  // Non-zero histories and the old content of y serve as marks: a count of zero or below has to
  // leave both alone.
  Chain c(2, 1, false);
  BiquadState h[2] = {{1, 1, 1, 1}, {2, 2, 2, 2}};
  ProcessFilterCascade(c.stages.data(), h, 2, x.data(), y.data(), 0, true);
  ProcessFilterCascade(c.stages.data(), h, 2, x.data(), y.data(), -5, true);
  EXPECT_EQ(h[0].y1, 1.0);
  EXPECT_EQ(h[1].x2, 2.0);
  EXPECT_EQ(y, x);
}

TEST(ZFilterCascadeKernelsTest, PreparedPairsKeepTheHistoriesAndAllocateNothingLater) {
  Chain c(4, 3, true, false);
  PrepareFilterPairs(c.stages.data(), 4);
  ZFilterPairState* first = c.stages[0].PairState;
  ASSERT_NE(first, nullptr);
  // Each pair's state hangs on its first stage, so four stages have theirs at 0 and 2.
  ASSERT_NE(c.stages[2].PairState, nullptr);
  // PrepareFilterPairs also builds the pair matrix, whereas ReservePairState leaves it stale. The
  // first audio block therefore does not have to pay for the build.
  EXPECT_EQ(first->Stale, 0);
  std::vector<BiquadState> h(4);
  const std::vector<float> x = Noise(100, 8);
  std::vector<float> y(100);
  ProcessFilterCascade(c.stages.data(), h.data(), 4, x.data(), y.data(), 100, true);
  EXPECT_EQ(c.stages[0].PairState, first);
  const std::vector<float> want = CascadeReference(c.stages.data(), int(c.stages.size()), x);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(y[size_t(i)], want[size_t(i)], 2e-5) << i;
}


// The small kernels' AVX copies against their levels' models, through the kernel pointer.
TEST(ZBiquadKernelsTest, SoftFeedbackAndOnePoleCopiesEqualTheirLevelModels) {
  using Saturated = ZBiquadFloatSaturatedFn;
  using OnePole = ZOnePoleFloatFn;
  const ZLevelModels<Saturated> saturated{BiquadFloatSaturatedModel, BiquadFloatSaturatedModel,
                                          BiquadFloatSaturatedAvx512Emulated};
  // The one-pole groups weigh later inputs by 0 in earlier lanes: an infinity there gives
  // NaN where the sequential form does not, so its models are held to it on finite noise
  // below instead.
  const ZLevelModels<OnePole> onePole{OnePoleFloatModel, OnePoleFloatModel, OnePoleFloatAvx512Emulated, false};
  // Returns a runner for the given amount. Filter and history are made anew inside it, so each
  // copy under test starts from the same state.
  auto section = [](double amount) {
    return [amount](Saturated f, ZKernelArrays& a, int n) {
      ZBiquadFilter stage;
      stage.B0 = 0.6, stage.B1 = -0.3, stage.B2 = 0.2, stage.C1 = 1.2, stage.C2 = -0.5;
      BiquadState h{0.25, -0.5, 0.125, 1.0};
      f(&stage, &h, a.F(0), a.F(1), n, amount);
      return h.y1 + 2.0 * h.y2 + 4.0 * h.x1;  // the history the next call starts from
    };
  };
  RunKernelCopyTests({
      LevelKernelCase("BiquadFloatSaturated amount 0", g_BiquadFloatSaturated, BiquadFloatSaturatedScalar, saturated,
                      section(0.0), Fused(100000.0)),
      LevelKernelCase("BiquadFloatSaturated amount 1", g_BiquadFloatSaturated, BiquadFloatSaturatedScalar, saturated,
                      section(1.0), Fused(100000.0)),
      LevelKernelCase("BiquadFloatSaturated in place", g_BiquadFloatSaturated, BiquadFloatSaturatedScalar, saturated,
                      [](Saturated f, ZKernelArrays& a, int n) {
                        ZBiquadFilter stage;
                        // A strongly resonant stage, with poles of radius about 0.975, whose
                        // output keeps the clipped feedback busy at half amount.
                        stage.B0 = 1.0, stage.C1 = 1.9, stage.C2 = -0.95;
                        BiquadState h;
                        f(&stage, &h, a.F(0), a.F(0), n, 0.5);
                        return h.y1;
                      },
                      Fused(100000.0)),
      LevelKernelCase("OnePoleFloat", g_OnePoleFloat, OnePoleFloatPairs, onePole,
                      [](OnePole f, ZKernelArrays& a, int n) { return f(a.F(1), a.F(0), n, 0.3, 0.7, 0.5); }),
      LevelKernelCase("OnePoleFloat in place", g_OnePoleFloat, OnePoleFloatPairs, onePole,
                      [](OnePole f, ZKernelArrays& a, int n) { return f(a.F(0), a.F(0), n, 0.9, -0.1, -1.0); }),
  });
}

TEST(ZBiquadKernelsTest, OnePoleModelsFollowTheRecursionOnNoise) {
  const std::vector<float> x = Noise(67, 12);
  // Small counts around 4 and 8, and 67 for a longer run with an odd rest.
  for (const int n : {1, 2, 3, 4, 7, 8, 67}) {
    std::vector<float> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
    const double last = OnePoleFloatModel(got.data(), x.data(), n, 0.25, 0.75, -0.5);
    EXPECT_NEAR(last, OnePoleFloatScalar(want.data(), x.data(), n, 0.25, 0.75, -0.5), 1e-14) << n;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 2e-7) << n << " " << i;
  }
  // The worked cases: b 0 gives a x; one sample gives a x + b y.
  float out[5];
  const float in[5] = {1.0f, -2.0f, 4.0f, 0.5f, 8.0f};
  // With feedback weight 0 the previous output of 3 has no effect, and the last result is 0.5
  // times 8. All numbers are sums of powers of two, so equality is fair.
  EXPECT_EQ(OnePoleFloatModel(out, in, 5, 0.5, 0.0, 3.0), 4.0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 0.5f * in[i]);
  // 0.5 times 1 plus 0.25 times 2 is exactly 1.
  EXPECT_EQ(OnePoleFloatModel(out, in, 1, 0.5, 0.25, 2.0), 1.0);
}

// The combine and the stage matrix of every level: the copy the pointer holds, the
// AVX-512 body on 256-bit halves, and the written-out reference.
struct ZCombineLevel {
  const char* name;
  ZCombineBiquadPairFn combine;
  ZBuildBiquadBlockMatrixFn stageMatrix;
  ZBuildBiquadPairBlockMatrixFn pairMatrix;
  int model;  // 0: AVX2, 1: AVX-512, -1: the reference
};

// The written-out reference comes first and needs no special instructions. The AVX-512 body on
// halves asks only for AVX2, so its arithmetic is tested on machines without AVX-512 too.
std::vector<ZCombineLevel> CombineLevels() {
  std::vector<ZCombineLevel> levels{{"reference", CombineBiquadPairScalar, BuildBiquadBlockMatrixScalar,
                                     BuildBiquadPairBlockMatrixScalar, -1}};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    if (level < kInstructionSetAvx2) continue;
    const ZKernelCopy copy = KernelCopyForLevel(level);
    const bool wide = copy == ZKernelCopy::Avx512;
    levels.push_back({wide ? "AVX-512" : "AVX2", g_CombineBiquadPair.Copy(copy), g_BuildBiquadBlockMatrix.Copy(copy),
                      g_BuildBiquadPairBlockMatrix.Copy(copy), wide ? 1 : 0});
  }
  if (DetectInstructionSet() >= kInstructionSetAvx2)
    levels.push_back({"AVX-512 body", CombineBiquadPairAvx512Emulated, BuildBiquadBlockMatrixAvx512Emulated,
                      BuildBiquadPairBlockMatrixAvx512Emulated, 1});
  return levels;
}

TEST(ZBiquadKernelsTest, CombineAndMatricesEqualTheirLevelModels) {
  std::mt19937 random(31);
  for (const ZCombineLevel& level : CombineLevels()) {
    for (int trial = 0; trial < 20; ++trial) {
      ZBiquadFilter a, b;
      RandomStable(a, random);
      RandomStable(b, random);
      ZFilterPairState got, want;
      // The combine returns the state it was given and marks it stale, since new coefficients make
      // its matrix outdated.
      EXPECT_EQ(level.combine(&got, &a, &b), &got);
      EXPECT_EQ(got.Stale, 1);
      CombineBiquadPairScalar(&want, &a, &b);
      ZFilterPairState model;
      if (level.model >= 0) CombineBiquadPairModel(model, a, b, level.model == 1);
      else CombineBiquadPairScalar(&model, &a, &b);
      // Reads B0 to B4 and then A1 to A4 as nine doubles in a row, so these fields have to stay
      // adjacent and in this order.
      const double* g = &got.B0;
      const double* w = &want.B0;
      const double* m = &model.B0;
      for (int k = 0; k < 9; ++k) {
        // Two steps: the copy must equal the model of its level to the bit, and the model may
        // differ from the reference by rounding only. A failure thus tells a wrong instruction
        // from a wrong formula.
        EXPECT_EQ(g[k], m[k]) << level.name << " coefficient " << k;
        ExpectRelative(m[k], w[k], 1e-14, "model vs reference");
      }

      // The stage matrix: exact against the level's model, aligned, published.
      a.Changed = 1;
      level.stageMatrix(&a);
      EXPECT_EQ(a.Changed, 0);
      ASSERT_NE(a.BlockMatrices, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(a.BlockMatrices) % 32, 0u);
      double stageWant[24], stageModel[24];
      ZBiquadFilter r;
      // Only the feedback weights are copied, because the stage matrix does not depend on B0, B1
      // or B2.
      r.C1 = a.C1, r.C2 = a.C2;
      BuildBiquadBlockMatrixScalar(&r);
      for (int i = 0; i < 24; ++i) stageWant[i] = r.BlockMatrices[i];
      // For the reference level, which has no model, the expected matrix is the reference itself;
      // the other levels overwrite it on the next line.
      std::copy(stageWant, stageWant + 24, stageModel);
      if (level.model >= 0) BiquadBlockMatrixModel(stageModel, a.C1, a.C2, level.model == 1);
      for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(a.BlockMatrices[i], stageModel[i]) << level.name << " stage entry " << i;
        ExpectRelative(stageModel[i], stageWant[i], 1e-14, "stage model vs reference");
      }

      // The pair matrix: within rounding of the impulse responses, structural zeros exact.
      level.pairMatrix(&got);
      EXPECT_EQ(got.Stale, 0);
      EXPECT_EQ(got.Matrix, got.MatrixArea);
      BuildBiquadPairBlockMatrixScalar(&want);
      for (int i = 0; i < 48; ++i) ExpectRelative(got.MatrixArea[i], want.MatrixArea[i], 1e-13, "pair entry");
      // Read as columns of four, these are the entries above the staircase of the later inputs:
      // one zero at 20, two from 24, three from 28. An input cannot affect outputs before it, so
      // rounding has no place there.
      for (const int zero : {20, 24, 25, 28, 29, 30}) EXPECT_EQ(got.MatrixArea[zero], 0.0) << level.name << zero;
      if (HasFailure()) FAIL() << level.name << ", trial " << trial;
    }
  }
}

TEST(ZBiquadKernelsTest, PassThroughPartnerLeavesASectionAsItIs) {
  ZBiquadFilter section, through;
  section.B0 = 0.7, section.B1 = -0.45, section.B2 = 0.3, section.C1 = 1.1, section.C2 = -0.6;
  // A stage that passes its input through is the neutral partner, so combining in either order
  // must return the section's five weights unchanged and zeros elsewhere, with no rounding.
  through.B0 = 1.0;
  for (const ZCombineLevel& level : CombineLevels()) {
    for (const bool throughFirst : {false, true}) {
      ZFilterPairState p;
      if (throughFirst) level.combine(&p, &through, &section);
      else level.combine(&p, &section, &through);
      const double want[9] = {0.7, -0.45, 0.3, 0.0, 0.0, 1.1, -0.6, 0.0, 0.0};
      const double* got = &p.B0;
      for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], want[k]) << level.name << (throughFirst ? " after" : " before") << k;
    }
    // The documents' closed forms of the feedback: A2 = a2 + c2 - a1 c1, A4 = -a2 c2.
    ZBiquadFilter second;
    // In numbers: A2 = -0.6 - 0.25 - 0.55 = -1.4 and A4 = -(0.6 times 0.25) = -0.15.
    second.B0 = 1.0, second.C1 = 0.5, second.C2 = -0.25;
    ZFilterPairState p;
    level.combine(&p, &section, &second);
    EXPECT_DOUBLE_EQ(p.A2, -0.6 - 0.25 - 1.1 * 0.5) << level.name;
    EXPECT_DOUBLE_EQ(p.A4, -(-0.6 * -0.25)) << level.name;
    // A stage matrix of dyadic coefficients is exact everywhere (h = 1, 0.5, 0, -0.125).
    ZBiquadFilter f;
    f.C1 = 0.5, f.C2 = -0.25;
    level.stageMatrix(&f);
    const double matrix[24] = {-0.25, -0.125, 0, 0.03125, 0.5, 0, -0.125, -0.0625, 1, 0.5, 0, -0.125,
                               0,     1,      0.5, 0,     0,   0, 1,      0.5,     0, 0,   0, 1};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(f.BlockMatrices[i], matrix[i]) << level.name << " " << i;
  }
}

TEST(ZBiquadKernelsTest, StalePairMatrixIsRebuiltOnceAlsoForNoSamples) {
  std::mt19937 random(41);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    if (level < kInstructionSetAvx2) continue;  // the SSE2 copy runs the pair sample by sample
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter a, b;
    RandomStable(a, random);
    RandomStable(b, random);
    BiquadState ha, hb;
    ZFilterPairState* pair = a.ReservePairState(&b, &ha, &hb);
    ASSERT_EQ(pair->Stale, 1);
    // Eight different values, so a history that is shifted by a call without samples is noticed at
    // its ends.
    double h8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double buffer[4] = {0.5, -0.5, 0.25, 1.0};
    BiquadPairDouble(pair, h8, buffer, 0);  // no samples: nothing moves, the matrix is made current
    EXPECT_EQ(pair->Stale, 0);
    EXPECT_EQ(h8[0], 1.0);
    EXPECT_EQ(h8[7], 8.0);
    EXPECT_EQ(buffer[1], -0.5);
    // The last entry is kept, then replaced by a mark. The mark must survive a call with a current
    // matrix and give way to this same value after the next combine.
    const double built = pair->MatrixArea[47];
    pair->MatrixArea[47] = 1e-3;  // a second rebuild would overwrite it
    BiquadPairDouble(pair, h8, buffer, 4);
    EXPECT_EQ(pair->MatrixArea[47], 1e-3) << "rebuilt with unchanged coefficients";
    // The coefficients are the same as before, but a combine sets Stale without comparing them, so
    // the next call rebuilds.
    CombineBiquadPair(pair, &a, &b);
    BiquadPairDouble(pair, h8, buffer, 4);
    EXPECT_EQ(pair->MatrixArea[47], built) << "not rebuilt after a combine";
    EXPECT_EQ(pair->Stale, 0);
  }
}

// The AVX levels' double section makes a stale matrix current also for no samples, and
// leaves the history alone.
TEST(ZBiquadKernelsTest, StaleStageMatrixIsRebuiltByTheDoubleSectionAlsoForNoSamples) {
  // Each level's section with the matrix builder it calls resolved at that level (-1: the
  // AVX-512 body on halves, with the builder's body on halves).
  std::vector<int32_t> levels;
  for (const int32_t level : KernelLevelsOnThisMachine())
    if (level >= kInstructionSetAvx2) levels.push_back(level);
  if (DetectInstructionSet() >= kInstructionSetAvx2) levels.push_back(-1);
  for (const int32_t level : levels) {
    const ZForcedKernelLevel forced(level < 0 ? kInstructionSetAvx2 : level);
    if (level < 0) g_BuildBiquadBlockMatrix.InstallForTesting(BuildBiquadBlockMatrixAvx512Emulated);
    const ZBiquadDoubleFn section =
        level < 0 ? BiquadDoubleAvx512Emulated : g_BiquadDouble.Copy(KernelCopyForLevel(level));
    const char* name = level < 0 ? "AVX-512 body" : "level";
    ZBiquadFilter f;
    SetSection(f, 0.6, -0.3, 0.2, 1.2, -0.5);
    ASSERT_EQ(f.Changed, 1);
    BiquadState h{0.5, -0.25, 0.125, 1.0};
    // The 9s mark the output: a call without samples must not store anything there.
    double in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    section(&f, &h, in, out, 0);
    EXPECT_EQ(f.Changed, 0) << name;
    ASSERT_NE(f.BlockMatrices, nullptr) << name;
    EXPECT_EQ(h.y1, 0.5) << name;
    EXPECT_EQ(h.x2, 1.0) << name;
    EXPECT_EQ(out[0], 9.0) << name;
    // Current now: a later call does not rebuild it.
    f.BlockMatrices[23] = 7.0;
    section(&f, &h, in, out, 0);
    EXPECT_EQ(f.BlockMatrices[23], 7.0) << name;
  }
}

// ---- The section, pair and cascade kernels against their levels' models

double Signature(const BiquadState& h) { return h.y1 + 2.0 * h.y2 + 4.0 * h.x1 + 8.0 * h.x2; }

// Every count from 0 to 1031 the tester runs crosses the block, chunk (256) and tail
// borders; a resonant stage with a growing one exercises the limit's redone blocks.
TEST(ZBiquadKernelsTest, SectionPairAndCascadeCopiesEqualTheirLevelModels) {
  using Float = ZBiquadFloatFn;
  using Double = ZBiquadDoubleFn;
  using Pair = ZBiquadPairDoubleFn;
  using Cascade = ZFilterCascadeFn;
  // The sections refresh their matrices, and the cascade runs its stages and pairs,
  // through the kernel pointers: on halves, their bodies on halves.
  const auto matricesOnHalves = [] {
    // All three builders are replaced together. The bodies under test reach them through these
    // pointers, and a native builder could round a matrix entry differently and break the
    // bit-exact comparison.
    g_CombineBiquadPair.InstallForTesting(CombineBiquadPairAvx512Emulated);
    g_BuildBiquadBlockMatrix.InstallForTesting(BuildBiquadBlockMatrixAvx512Emulated);
    g_BuildBiquadPairBlockMatrix.InstallForTesting(BuildBiquadPairBlockMatrixAvx512Emulated);
  };
  const ZLevelModels<Float> floatModels{BiquadFloatModel<false>, BiquadFloatModel<true>, BiquadFloatAvx512Emulated,
                                        true, matricesOnHalves};
  const ZLevelModels<Double> doubleModels{BiquadDoubleModel<false>, BiquadDoubleModel<true>,
                                          BiquadDoubleAvx512Emulated, true, matricesOnHalves};
  const ZLevelModels<Pair> pairModels{BiquadPairDoubleModel<false>, BiquadPairDoubleModel<true>,
                                      BiquadPairDoubleAvx512Emulated, true, matricesOnHalves};
  const ZLevelModels<Cascade> cascadeModels{CascadeModel<false>, CascadeModel<true>, ProcessFilterCascadeAvx512Emulated,
                                            true, [matricesOnHalves] {
                                              matricesOnHalves();
                                              // The cascade calls the section and pair kernels
                                              // through their pointers as well, so these are
                                              // exchanged too. The builders alone would leave the
                                              // stages running in another level's form.
                                              g_BiquadFloat.InstallForTesting(BiquadFloatAvx512Emulated);
                                              g_BiquadDouble.InstallForTesting(BiquadDoubleAvx512Emulated);
                                              g_BiquadPairDouble.InstallForTesting(BiquadPairDoubleAvx512Emulated);
                                            }};
  auto section = [](bool growing) {
    return [growing](Float f, ZKernelArrays& a, int n) {
      ZBiquadFilter stage;
      // The growing stage reaches the clamp within a few blocks, so blocks computed without the
      // limit have to be redone sample by sample; the other one stays stable.
      if (growing) SetSection(stage, 1.0, 0.0, 0.0, 1.9, 0.5);
      else SetSection(stage, 0.6, -0.3, 0.2, 1.2, -0.5);
      BiquadState h{0.25, -0.5, 0.125, 1.0};
      f(&stage, &h, a.F(0), a.F(1), n);
      return Signature(h);
    };
  };
  auto pair = [](Pair f, ZKernelArrays& a, int n) {
    ZBiquadFilter first, second;
    SetSection(first, 0.6, -0.3, 0.2, 1.2, -0.5);
    SetSection(second, 0.9, 0.4, -0.1, -0.7, -0.3);
    ZFilterPairState p;
    // Combined anew for each call, so the state arrives stale and the copies that use a matrix
    // have to build it before filtering.
    CombineBiquadPairScalar(&p, &first, &second);
    double h8[8] = {0.5, -0.25, 0.125, 1.0, -0.5, 0.75, 0.25, -1.0};
    f(&p, h8, a.D(0), n);
    double signature = 0.0;
    // Weights from 1 to 8 fold the history into one number that also changes when two entries
    // trade places.
    for (int k = 0; k < 8; ++k) signature += double(k + 1) * h8[k];
    return signature;
  };
  auto cascade = [](int stageCount, bool pairs, bool inPlace) {
    return [=](Cascade f, ZKernelArrays& a, int n) {
      // Seeded by the stage count alone, so the kernel, its model and each sample count meet the
      // same filters.
      std::mt19937 random{uint32_t(stageCount)};
      std::vector<ZBiquadFilter> stages(static_cast<size_t>(stageCount));
      for (ZBiquadFilter& s : stages) RandomStable(s, random);
      stages[0].PairedProcessing = pairs;
      if (pairs) PrepareFilterPairs(stages.data(), stageCount);
      std::vector<BiquadState> h(static_cast<size_t>(stageCount), BiquadState{0.5, -0.5, 0.25, 0.125});
      f(stages.data(), h.data(), stageCount, a.F(0), inPlace ? a.F(0) : a.F(1), n, true);
      double signature = 0.0;
      // Halving the sum before each stage gives every stage its own weight, so histories stored
      // under the wrong stage alter the result.
      for (const BiquadState& s : h) signature = 0.5 * signature + Signature(s);
      return signature;
    };
  };
  RunKernelCopyTests({
      LevelKernelCase("BiquadFloat", g_BiquadFloat, BiquadFloatSse2, floatModels, section(false), Fused(100000.0)),
      LevelKernelCase("BiquadFloat growing", g_BiquadFloat, BiquadFloatSse2, floatModels, section(true),
                      Fused(100000.0)),
      LevelKernelCase("BiquadFloat in place", g_BiquadFloat, BiquadFloatSse2, floatModels,
                      [](Float f, ZKernelArrays& a, int n) {
                        ZBiquadFilter stage;
                        SetSection(stage, 0.3, 0.6, 0.3, 1.6, -0.8);
                        BiquadState h;
                        f(&stage, &h, a.F(0), a.F(0), n);
                        return Signature(h);
                      },
                      Fused(100000.0)),
      LevelKernelCase("BiquadDouble", g_BiquadDouble, BiquadDoubleSse2, doubleModels,
                      [](Double f, ZKernelArrays& a, int n) {
                        if (n < 0) return 0.0;  // outside the contract: a debug assert
                        ZBiquadFilter stage;
                        SetSection(stage, 0.6, -0.3, 0.2, 1.2, -0.5);
                        BiquadState h{0.25, -0.5, 0.125, 1.0};
                        f(&stage, &h, a.D(0), a.D(1), n);
                        return Signature(h);
                      },
                      Fused(100000.0)),
      LevelKernelCase("BiquadPairDouble", g_BiquadPairDouble, BiquadPairDoubleSse2, pairModels, pair,
                      Fused(100000.0)),
      LevelKernelCase("ProcessFilterCascade 3 stages", g_ProcessFilterCascade, ProcessFilterCascadeSse2,
                      cascadeModels, cascade(3, false, false), Fused(100000.0)),
      LevelKernelCase("ProcessFilterCascade 5 stages paired", g_ProcessFilterCascade, ProcessFilterCascadeSse2,
                      cascadeModels, cascade(5, true, false), Fused(100000.0)),
      LevelKernelCase("ProcessFilterCascade 10 stages paired in place", g_ProcessFilterCascade,
                      ProcessFilterCascadeSse2, cascadeModels, cascade(10, true, true), Fused(100000.0)),
  });
}

// Fewer than 8 samples run the single step and leave a stale matrix alone; 8 or more
// rebuild it first (the AVX levels; the SSE2 copy has no matrix).
TEST(ZBiquadKernelsTest, ShortFloatCallsLeaveTheMatrixAlone) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    if (level < kInstructionSetAvx2) continue;
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter f;
    SetSection(f, 0.6, -0.3, 0.2, 1.2, -0.5);
    const std::vector<float> x = Noise(8, 3);
    std::vector<float> y(8);
    BiquadState h;
    // Seven samples and then eight, with the history carried on. The first call leaves Changed
    // set, which is correct: the matrix is still owed and the second call builds it.
    BiquadFloat(&f, &h, x.data(), y.data(), 7);
    EXPECT_EQ(f.Changed, 1) << level;
    EXPECT_EQ(f.BlockMatrices, nullptr) << level;
    BiquadFloat(&f, &h, x.data(), y.data(), 8);
    EXPECT_EQ(f.Changed, 0) << level;
    EXPECT_NE(f.BlockMatrices, nullptr) << level;
  }
}

// A block's first outputs past the limit: the redone block gives the sequential values,
// the same at every level.
TEST(ZBiquadKernelsTest, AStepPastTheLimitIsRedoneSampleBySample) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZBiquadFilter f;
    // y = x + y1, so each output is the running sum of the inputs, with the clamp applied on the
    // way.
    SetSection(f, 1.0, 0.0, 0.0, 1.0, 0.0);  // an accumulator
    std::vector<float> x(16, 0.0f), y(16);
    x[1] = 99999.0f;
    x[2] = 3.0f;
    x[3] = -5.0f;
    BiquadState h;
    BiquadFloat(&f, &h, x.data(), y.data(), 16);
    // Sequentially: 0, 99999, 100000 (limited), 99995, then held.
    EXPECT_EQ(y[1], 99999.0f) << level;
    EXPECT_EQ(y[2], 100000.0f) << level;
    // This value tells the two forms apart. The unlimited sum would be 99999 + 3 - 5 = 99997,
    // whereas the clamped 100000 fed back gives 99995.
    EXPECT_EQ(y[3], 99995.0f) << level;
    EXPECT_EQ(y[15], 99995.0f) << level;
    EXPECT_EQ(h.y1, 99995.0);
  }
}

// The rebuild hooks: one that fails, and one that notes whether the lock is held meanwhile.
void ThrowingRebuild(ZFilterPairState*) { throw std::runtime_error("rebuild failed"); }
// The rebuild hook is a plain function without captures, so it reports through globals. A test has
// to reset the counter before it uses it.
int g_rebuilds = 0;
bool g_heldDuringRebuild = false;
void WatchedRebuild(ZFilterPairState* pair) {
  ++g_rebuilds;
  // A failed try means the caller holds the lock, as it should. If the try succeeds the lock has
  // just been taken here and must be given back, or the pair would stay locked.
  g_heldDuringRebuild = !pair->Lock.try_lock();
  if (!g_heldDuringRebuild) pair->Lock.unlock();
  // Does the real work, which also clears Stale; otherwise the second refresh in the test would
  // find the matrix outdated again.
  BuildBiquadPairBlockMatrixScalar(pair);
}

TEST(ZBiquadKernelsTest, PairLockIsHeldOnlyForTheRebuildAndReleasedOnEveryPath) {
  std::mt19937 random(43);
  ZBiquadFilter a, b;
  RandomStable(a, random);
  RandomStable(b, random);
  ZFilterPairState pair;
  CombineBiquadPair(&pair, &a, &b);

  EXPECT_THROW(RefreshPairMatrix(&pair, ThrowingRebuild), std::runtime_error);
  ASSERT_TRUE(pair.Lock.try_lock()) << "a failed rebuild kept the lock";
  pair.Lock.unlock();
  // After a failed rebuild the matrix still counts as outdated, so a later call tries again
  // instead of using a half-built one.
  EXPECT_EQ(pair.Stale, 1);

  g_rebuilds = 0;
  EXPECT_TRUE(RefreshPairMatrix(&pair, WatchedRebuild));
  // The second call finds the matrix current and returns true without running the hook, so the
  // count stays at 1.
  EXPECT_TRUE(RefreshPairMatrix(&pair, WatchedRebuild));
  EXPECT_EQ(g_rebuilds, 1);
  EXPECT_TRUE(g_heldDuringRebuild);
  EXPECT_EQ(pair.Stale, 0);
}

// Another thread holds a stale pair's lock (as a channel rebuilding it would). The kernel
// does not wait for it: it filters from the coefficients, leaves the rebuild to the
// holder, and rebuilds itself once the lock is free. Synchronised on events, not time.
TEST(ZBiquadKernelsThreadsTest, APairLockHeldElsewhereIsNotWaitedFor) {
  std::mt19937 random(44);
  ZBiquadFilter a, b;
  RandomStable(a, random);
  RandomStable(b, random);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZFilterPairState pair;
    CombineBiquadPair(&pair, &a, &b);
    // One promise reports that the lock is taken, the other tells the holder to let go. Without
    // the first wait the kernel might run before the lock is held and test nothing.
    std::promise<void> held, release;
    std::thread holder([&] {
      pair.Lock.lock();
      held.set_value();
      release.get_future().wait();
      pair.Lock.unlock();
    });
    held.get_future().wait();
    const std::vector<float> x = Noise(64, 5);
    std::vector<double> got(x.begin(), x.end()), want(x.begin(), x.end());
    Series(a, b, want);
    double h8[8] = {};
    BiquadPairDouble(&pair, h8, got.data(), 32);
    // The first 32 samples were filtered while the matrix was out of reach. Their values are
    // checked below with the rest, as one signal with a carried history.
    EXPECT_EQ(pair.Stale, 1) << "level " << level << ": rebuilt under another thread's lock";
    release.set_value();
    // Joining guarantees that the lock is free before the second call, so the rebuild expected
    // there does not depend on timing.
    holder.join();
    BiquadPairDouble(&pair, h8, got.data() + 32, 32);
    // The SSE2 copy steps the pair sample by sample and has no use for the matrix, so the flag is
    // left out of the check for it.
    if (level >= kInstructionSetAvx2) {
      EXPECT_EQ(pair.Stale, 0) << "level " << level;
    }
    for (int i = 0; i < 64; ++i) ExpectRelative(got[size_t(i)], want[size_t(i)], 1e-9, "pair beside a held lock");
    ASSERT_TRUE(pair.Lock.try_lock()) << "level " << level;
    pair.Lock.unlock();
  }
}

// Two channels of one pair on two threads, the pair stale: one rebuilds, neither waits,
// both give the series of the two stages (ThreadSanitizer checks the publication).
TEST(ZBiquadKernelsThreadsTest, ChannelsSharingAStalePairAgreeWithTheSeries) {
  std::mt19937 random(45);
  ZBiquadFilter a, b;
  RandomStable(a, random);
  RandomStable(b, random);
  const std::vector<float> x = Noise(512, 6);
  std::vector<double> want(x.begin(), x.end());
  Series(a, b, want);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ZFilterPairState pair;
    CombineBiquadPair(&pair, &a, &b);
    std::vector<double> left(x.begin(), x.end()), right(x.begin(), x.end());
    // The pair is shared, but each channel has its own eight history values. Sharing those would
    // mix the two signals and be a data race.
    auto channel = [&pair](std::vector<double>* v) {
      double h8[8] = {};
      // Eight calls of 64 samples give the threads several chances to meet: one may filter from
      // the coefficients while the other rebuilds, then change to the matrix in a later call.
      for (int at = 0; at < 512; at += 64) BiquadPairDouble(&pair, h8, v->data() + at, 64);
    };
    std::thread other(channel, &right);
    channel(&left);
    other.join();
    // Read after the join, when no other thread can touch the flag. Whichever channel took the
    // lock has finished its rebuild by then.
    if (level >= kInstructionSetAvx2) {
      EXPECT_EQ(pair.Stale, 0);
    }
    // Both channels got the same input, so both must match one reference, whichever of them did
    // the rebuild.
    for (int i = 0; i < 512; ++i) {
      ExpectRelative(left[size_t(i)], want[size_t(i)], 1e-9, "left");
      ExpectRelative(right[size_t(i)], want[size_t(i)], 1e-9, "right");
    }
  }
}

} // namespace
