// Every kernel of the audio-path families at 64 and 1,024 elements, once per copy this
// machine runs (forced level, called through its kernel pointer), beside a naive loop of
// the same formula compiled with the baseline flags. Names read
// "<kernel>/<copy or Loop>/<count>"; ratios come from one run. The pointer benchmarks
// compare a call through a resolved pointer with a direct call of the same copy at 8
// elements. Every benchmark reports the heap allocations its loop made ("allocs").
#include "library/kernels/ZVectorChannelPair.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorModulation.h"
#include "library/kernels/ZVectorPan.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each array holds this many elements, so a benchmark count above it would run past the end.
constexpr int kMaxCount = 1024;

// Working data for one benchmark. The kernels write into it and nothing here restores it, so where
// one object serves several passes, an in-place or accumulating entry starts from what the pass
// before left.
struct Arrays {
  std::vector<float> f[6];
  // The one double destination, used by AccumulateToDouble.
  std::vector<double> d = std::vector<double>(kMaxCount, 0.25);
  Arrays() {
    for (int k = 0; k < 6; ++k) f[k] = KernelTestSignal(kMaxCount, uint32_t(k + 1));
    // Weights and envelopes in 0..1.
    for (float& x : f[4]) x = 0.5f + 0.25f * x;
    // Stays in 0..1 while x is within -2..2. f[4] and f[5] come from different seeds, so the two
    // weights of a sample do not add up to 1.
    for (float& x : f[5]) x = 0.5f - 0.25f * x;
  }
  // k is not checked and must be 0 to 5.
  float* F(int k) { return f[k].data(); }
};

using Run = std::function<void(Arrays&, int)>;

// One kernel and its naive counterpart. Both take the same arrays and count and have to compute
// the same formula with the same constants, or their ratio says nothing. The name points at a
// string literal, so it stays valid after the table is gone.
struct Kernel {
  const char* name;
  Run kernel;
  Run loop;
};

// The pan matrix as a naive loop forms it.
struct Matrix {
  // Row by output, column by input: output 0 is a00 * x0 + a01 * x1, output 1 is a10 * x0 + a11 *
  // x1.
  float a00, a01, a10, a11;
};
// For p in -1..1, panning moves part of one input into the other output instead of dropping it.
// With g = 0.9, p = 0.4 gives {0.54, 0, 0.36, 0.9} and p = -0.3 gives {0.9, 0.27, 0, 0.63}. In
// both cases each column adds up to g, and p = 0 leaves g on the diagonal.
Matrix NaivePan(float g, float p) {
  return p >= 0 ? Matrix{(1 - p) * g, 0, p * g, g} : Matrix{g, -p * g, 0, (1 + p) * g};
}

// Builds the table of kernel and loop pairs. An entry writes to F(0), and also to F(1) when it has
// two outputs; the inputs follow. The in-place entries read the same arrays they write, so their
// loops must read a sample before storing over it.
std::vector<Kernel> Kernels() {
  return {
      {"AnyAbsAtLeast", [](Arrays& a, int n) { benchmark::DoNotOptimize(AnyAbsAtLeast(a.F(0), n, 3.0f)); },
       [](Arrays& a, int n) {
         bool found = false;
         // Stops at the first hit, so the time depends on the data: the full n is walked only when
         // no earlier sample reaches 3 in magnitude.
         for (int i = 0; i < n && !found; ++i) found = std::fabs(a.F(0)[i]) >= Opaque(3.0f);
         // The result has no other use; without this the compiler could drop the whole search.
         benchmark::DoNotOptimize(found);
       }},
      {"NegateInPlace", [](Arrays& a, int n) { NegateInPlace(a.F(0), n); },
       [](Arrays& a, int n) {
         float* x = a.F(0);
         for (int i = 0; i < n; ++i) x[i] = -x[i];
       }},
      {"FractionalPart", [](Arrays& a, int n) { FractionalPart(a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // floor rounds down, so negatives also land in the positive range: -0.25 gives -0.25 -
         // (-1) = 0.75. A tiny negative such as -1e-10 rounds to exactly 1 in float.
         for (int i = 0; i < n; ++i) o[i] = x[i] - float(std::floor(double(x[i])));
       }},
      {"SubtractFromConstant", [](Arrays& a, int n) { SubtractFromConstant(a.F(0), a.F(1), n, 1.0f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) o[i] = Opaque(1.0f) - x[i];
       }},
      {"Clamp", [](Arrays& a, int n) { Clamp(a.F(0), a.F(1), n, -1.0f, 1.0f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) {
           // Upper limit first, then lower. A NaN fails the first comparison and so becomes 1,
           // which then passes the second test.
           const float t = x[i] < Opaque(1.0f) ? x[i] : Opaque(1.0f);
           o[i] = t > Opaque(-1.0f) ? t : Opaque(-1.0f);
         }
       }},
      {"OffsetAndScale", [](Arrays& a, int n) { OffsetAndScale(a.F(0), a.F(1), n, 1.0f, 0.5f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // The offset comes before the scale: -1 maps to 0, 0 to 0.5 and 1 to 1.
         for (int i = 0; i < n; ++i) o[i] = (x[i] + Opaque(1.0f)) * Opaque(0.5f);
       }},
      {"OffsetScaleAndClamp",
       [](Arrays& a, int n) { OffsetScaleAndClamp(a.F(0), a.F(1), n, 80.0f, 0.0125f, 0.0f, 1.0f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) {
           // Maps -80..0 onto 0..1, for example -40 to 40 * 0.0125 = 0.5. The two lines after it
           // hold inputs outside that range to 0 or 1.
           float t = (x[i] + Opaque(80.0f)) * Opaque(0.0125f);
           t = t < Opaque(1.0f) ? t : Opaque(1.0f);
           o[i] = t > Opaque(0.0f) ? t : Opaque(0.0f);
         }
       }},
      {"ScaleAndOffset", [](Arrays& a, int n) { ScaleAndOffset(a.F(0), a.F(1), n, 3.0f, 0.5f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // Scale first here, the reverse order of OffsetAndScale: 0.5 gives 1.5 + 0.5 = 2.
         for (int i = 0; i < n; ++i) o[i] = x[i] * Opaque(3.0f) + Opaque(0.5f);
       }},
      {"FillRamp", [](Arrays& a, int n) { benchmark::DoNotOptimize(FillRamp(a.F(0), n, 0.25, 0.001)); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         // Each value is computed from its index in double and narrowed once, so rounding errors
         // do not build up along the ramp.
         for (int i = 0; i < n; ++i) o[i] = float(Opaque(0.25) + i * Opaque(0.001));
       }},
      {"FillRampClamped",
       [](Arrays& a, int n) { benchmark::DoNotOptimize(FillRampClamped(a.F(0), n, 0.25, 0.001, 0.9)); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         // A running sum, unlike FillRamp: each sample depends on the one before it, which ties
         // the loop to the latency of the addition and the comparison.
         double x = Opaque(0.25);
         for (int i = 0; i < n; ++i) {
           o[i] = float(x);
           // Advances after the store, so the first element is the start value itself. From 0.25
           // in steps of 0.001 the limit 0.9 is reached near sample 650, so the 1,024 run covers
           // the flat part and the 64 run does not.
           x = x + Opaque(0.001) < Opaque(0.9) ? x + Opaque(0.001) : Opaque(0.9);
         }
         // x is now the value that would follow the last element; keeping it alive matches the
         // kernel call, whose return value is kept too.
         benchmark::DoNotOptimize(x);
       }},
      {"MultiplyByRamp", [](Arrays& a, int n) { MultiplyByRamp(a.F(0), a.F(1), n, 1.0, -0.0009); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // The gain is formed in double and narrowed before the product. It falls from 1 to 1 -
         // 1023 * 0.0009 = 0.0793 at the last of 1,024 samples, so it never changes sign.
         for (int i = 0; i < n; ++i) o[i] = float(Opaque(1.0) + i * Opaque(-0.0009)) * x[i];
       }},
      {"AddScaledByRamp", [](Arrays& a, int n) { AddScaledByRamp(a.F(0), a.F(1), n, 1.0, -0.0009); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // The same gain as MultiplyByRamp, but the product is added to what the output already
         // holds.
         for (int i = 0; i < n; ++i) o[i] += float(Opaque(1.0) + i * Opaque(-0.0009)) * x[i];
       }},
      {"AddScaled", [](Arrays& a, int n) { AddScaled(a.F(0), a.F(1), n, 0.70710677f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) o[i] += x[i] * Opaque(0.70710677f);
       }},
      {"StereoPan",
       [](Arrays& a, int n) { StereoPan(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.9f, -0.3f, false, nullptr); },
       [](Arrays& a, int n) {
         // Gain and pan are constant, so the matrix is formed once outside the loop; here it is
         // {0.9, 0.27, 0, 0.63}.
         const Matrix m = NaivePan(Opaque(0.9f), Opaque(-0.3f));
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           o0[i] = m.a00 * x0[i] + m.a01 * x1[i];
           o1[i] = m.a10 * x0[i] + m.a11 * x1[i];
         }
       }},
      {"StereoPanRamp",
       [](Arrays& a, int n) {
         StereoPanRamp(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.9f, 0.0001f, -0.5f, 0.001f, false, nullptr);
       },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           // Both inputs of the matrix change per sample, so it is rebuilt each time. The pan
           // starts at -0.5 and crosses 0 near sample 500: the 1,024 run takes both branches of
           // NaivePan, the 64 run just the negative one.
           const Matrix m = NaivePan(Opaque(0.9f) + float(i) * Opaque(0.0001f), Opaque(-0.5f) + float(i) * Opaque(0.001f));
           o0[i] = m.a00 * x0[i] + m.a01 * x1[i];
           o1[i] = m.a10 * x0[i] + m.a11 * x1[i];
         }
       }},
      {"StereoPanLaw",
       [](Arrays& a, int n) { StereoPanLaw(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.9f, 0.4f, 0.708f, false, nullptr); },
       [](Arrays& a, int n) {
         const Matrix p = NaivePan(Opaque(0.9f), Opaque(0.4f));
         // The extra gain runs in a straight line from 1 at the centre to 0.708 at full pan:
         // (0.708 - 1) * 0.4 + 1 = 0.8832. The pan is positive here, so no absolute value is
         // needed.
         const float s = (Opaque(0.708f) - 1) * Opaque(0.4f) + 1;
         // Folding the constant gain into the matrix keeps the loop as cheap as plain StereoPan.
         const Matrix m{p.a00 * s, p.a01 * s, p.a10 * s, p.a11 * s};
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           o0[i] = m.a00 * x0[i] + m.a01 * x1[i];
           o1[i] = m.a10 * x0[i] + m.a11 * x1[i];
         }
       }},
      {"StereoPanLawRamp",
       [](Arrays& a, int n) {
         StereoPanLawRamp(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.9f, 0.0001f, -0.5f, 0.001f, 0.708f, -0.0001f, false,
                          nullptr);
       },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           const float p = Opaque(-0.5f) + float(i) * Opaque(0.001f);
           const Matrix m = NaivePan(Opaque(0.9f) + float(i) * Opaque(0.0001f), p);
           // The pan changes sign on the way, so its magnitude is what counts here. At sample 0
           // this is (0.708 - 1) * 0.5 + 1 = 0.854; the law value itself also falls by 0.0001 per
           // sample.
           const float s = (Opaque(0.708f) + float(i) * Opaque(-0.0001f) - 1) * std::fabs(p) + 1;
           o0[i] = s * (m.a00 * x0[i] + m.a01 * x1[i]);
           o1[i] = s * (m.a10 * x0[i] + m.a11 * x1[i]);
         }
       }},
      {"StereoPanWidth",
       [](Arrays& a, int n) { StereoPanWidth(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.9f, -0.3f, 1.6f, false, nullptr); },
       [](Arrays& a, int n) {
         const Matrix p = NaivePan(Opaque(0.9f), Opaque(-0.3f));
         // For a width w of 1.6, the factors 2.6 and -0.6 are 1 + w and 1 - w. The square root
         // scales them so that u * u + v * v = 1: k is about 0.375, u about 0.974 and v about
         // -0.225. Changing the width means changing all of these constants together.
         const float k = Opaque(0.5f) / std::sqrt((1 + Opaque(1.6f) * Opaque(1.6f)) / 2), u = k * Opaque(2.6f), v = k * Opaque(-0.6f);
         // The pan matrix times the width matrix {u, v, v, u}: width acts on the inputs first,
         // then pan. The order matters, as the two matrices do not commute in general.
         const Matrix m{p.a00 * u + p.a01 * v, p.a00 * v + p.a01 * u, p.a10 * u + p.a11 * v, p.a10 * v + p.a11 * u};
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           o0[i] = m.a00 * x0[i] + m.a01 * x1[i];
           o1[i] = m.a10 * x0[i] + m.a11 * x1[i];
         }
       }},
      {"StereoWidth", [](Arrays& a, int n) { StereoWidth(a.F(0), a.F(1), a.F(2), a.F(3), n, 1.5f, true); },
       [](Arrays& a, int n) {
         // The formula of StereoPanWidth without the pan, for a width of 1.5: u is about 0.981 and
         // v about -0.196. A width of 1 would give u = 1 and v = 0, which leaves the channels as
         // they are.
         const float k = Opaque(0.5f) / std::sqrt((1 + Opaque(1.5f) * Opaque(1.5f)) / 2), u = k * Opaque(2.5f), v = k * Opaque(-0.5f);
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           o0[i] = u * x0[i] + v * x1[i];
           o1[i] = v * x0[i] + u * x1[i];
         }
       }},
      {"StereoWidthRamp",
       [](Arrays& a, int n) { StereoWidthRamp(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.5, 0.001, true); },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x0 = a.F(2), *x1 = a.F(3);
         for (int i = 0; i < n; ++i) {
           // Runs from 0.5 through 1 near sample 500, where v changes sign: below 1 the channels
           // are blended, above 1 part of the other channel is subtracted.
           const double w = Opaque(0.5) + i * Opaque(0.001);
           // Rounded to float and widened again before it scales both weights, so the result
           // differs slightly from an all-double k.
           const double k = float(Opaque(0.5) / std::sqrt(w * w * Opaque(0.5) + Opaque(0.5)));
           const float u = float((w + 1) * k), v = float((1 - w) * k);
           o0[i] = u * x0[i] + v * x1[i];
           o1[i] = v * x0[i] + u * x1[i];
         }
       }},
      {"MixTwo", [](Arrays& a, int n) { MixTwo(a.F(0), a.F(1), a.F(2), n, 0.3f, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1), *y = a.F(2);
         for (int i = 0; i < n; ++i) o[i] = x[i] * Opaque(0.3f) + y[i] * Opaque(0.7f);
       }},
      {"MixTwoInPlace", [](Arrays& a, int n) { MixTwoInPlace(a.F(0), a.F(1), n, 0.3f, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *y = a.F(1);
         for (int i = 0; i < n; ++i) o[i] = o[i] * Opaque(0.3f) + y[i] * Opaque(0.7f);
       }},
      {"AddMixTwo", [](Arrays& a, int n) { AddMixTwo(a.F(0), a.F(1), a.F(2), n, 0.3f, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1), *y = a.F(2);
         for (int i = 0; i < n; ++i) o[i] += x[i] * Opaque(0.3f) + y[i] * Opaque(0.7f);
       }},
      {"MixTwoPerSampleInPlace", [](Arrays& a, int n) { MixTwoPerSampleInPlace(a.F(0), a.F(1), n, a.F(4), a.F(5)); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *y = a.F(1), *wa = a.F(4), *wb = a.F(5);
         // Both weights change per sample and come from f[4] and f[5]. The old output is the first
         // source, so its value is read before it is overwritten.
         for (int i = 0; i < n; ++i) o[i] = o[i] * wa[i] + y[i] * wb[i];
       }},
      {"MixTwoRamped", [](Arrays& a, int n) { MixTwoRamped(a.F(0), a.F(1), a.F(2), n, 1.0, -0.0009, 0.0, 0.0009); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1), *y = a.F(2);
         // A crossfade: the second gain starts at 0, so its start term is left out, and the two
         // gains add up to 1 at each sample, apart from rounding.
         for (int i = 0; i < n; ++i) o[i] = float(Opaque(1.0) + i * Opaque(-0.0009)) * x[i] + float(i * Opaque(0.0009)) * y[i];
       }},
      {"AddMixFourCubic",
       [](Arrays& a, int n) { AddMixFourCubic(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), n, 0.37f, 1, 1, 1, 1); },
       [](Arrays& a, int n) {
         const float t = Opaque(0.37f), t2 = t * t, t3 = t2 * t;
         // Cubic interpolation weights between p1 (t = 0) and p2 (t = 1); they add up to 1 for any
         // t. At t = 0.37 they are about -0.147, 0.777, 0.456 and -0.086. They do not depend on i,
         // so they are formed once before the loop.
         const float c0 = 2 * t2 - t - t3, c1 = t3 - 2 * t2 + 1, c2 = t2 + t - t3, c3 = t3 - t2;
         float *o = a.F(0), *p0 = a.F(1), *p1 = a.F(2), *p2 = a.F(3), *p3 = a.F(4);
         for (int i = 0; i < n; ++i) o[i] += c0 * p0[i] + c1 * p1[i] + c2 * p2[i] + c3 * p3[i];
       }},
      {"Accumulate", [](Arrays& a, int n) { Accumulate(a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) o[i] += x[i];
       }},
      {"AccumulateToDouble", [](Arrays& a, int n) { AccumulateToDouble(a.d.data(), a.F(1), n); },
       [](Arrays& a, int n) {
         double* o = a.d.data();
         float* x = a.F(1);
         // Each float is widened before the addition, so the sum is kept in double precision.
         for (int i = 0; i < n; ++i) o[i] += x[i];
       }},
      {"CombineMultiply", [](Arrays& a, int n) { CombineMultiply(a.F(0), a.F(1), n, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *s = a.F(1);
         // Blends between o and s * o by 0.7: with o = 2 and s = 0.5 this is 2 + (1 - 2) * 0.7 =
         // 1.3. An amount of 0 would leave o unchanged.
         for (int i = 0; i < n; ++i) o[i] = o[i] + (s[i] * o[i] - o[i]) * Opaque(0.7f);
       }},
      {"CombineAdd", [](Arrays& a, int n) { CombineAdd(a.F(0), a.F(1), n, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *s = a.F(1);
         for (int i = 0; i < n; ++i) o[i] = s[i] * Opaque(0.7f) + o[i];
       }},
      {"CombineSubtract", [](Arrays& a, int n) { CombineSubtract(a.F(0), a.F(1), n, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *s = a.F(1);
         for (int i = 0; i < n; ++i) o[i] = o[i] - s[i] * Opaque(0.7f);
       }},
      {"CombineMax", [](Arrays& a, int n) { CombineMax(a.F(0), a.F(1), n, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *s = a.F(1);
         // Moves o 70 % of the way up to s when s is larger, otherwise leaves it: o = 0.2 and s =
         // 1 give 0.76.
         for (int i = 0; i < n; ++i) o[i] = o[i] + ((s[i] > o[i] ? s[i] : o[i]) - o[i]) * Opaque(0.7f);
       }},
      {"CombineMin", [](Arrays& a, int n) { CombineMin(a.F(0), a.F(1), n, 0.7f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *s = a.F(1);
         // The mirror of CombineMax: o = 1 and s = 0.2 give 1 - 0.8 * 0.7 = 0.44, and a larger s
         // changes nothing.
         for (int i = 0; i < n; ++i) o[i] = o[i] + ((s[i] < o[i] ? s[i] : o[i]) - o[i]) * Opaque(0.7f);
       }},
      {"CombineAddConstant", [](Arrays& a, int n) { CombineAddConstant(a.F(0), n, 0.5f, 0.7f); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         for (int i = 0; i < n; ++i) o[i] = o[i] + Opaque(0.5f) * Opaque(0.7f);
       }},
      {"CombineSubtractConstant", [](Arrays& a, int n) { CombineSubtractConstant(a.F(0), n, 0.5f, 0.7f); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         for (int i = 0; i < n; ++i) o[i] = o[i] - Opaque(0.5f) * Opaque(0.7f);
       }},
      {"CombineMaxConstant", [](Arrays& a, int n) { CombineMaxConstant(a.F(0), n, 0.5f, 0.7f); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         // Samples already at 0.5 or above stay put; -0.5 moves to -0.5 + 1 * 0.7 = 0.2.
         for (int i = 0; i < n; ++i) o[i] = o[i] + ((Opaque(0.5f) > o[i] ? Opaque(0.5f) : o[i]) - o[i]) * Opaque(0.7f);
       }},
      {"CombineMinConstant", [](Arrays& a, int n) { CombineMinConstant(a.F(0), n, 0.5f, 0.7f); },
       [](Arrays& a, int n) {
         float* o = a.F(0);
         // Samples at or below 0.5 stay put; 1.5 moves to 1.5 - 1 * 0.7 = 0.8.
         for (int i = 0; i < n; ++i) o[i] = o[i] + ((Opaque(0.5f) < o[i] ? Opaque(0.5f) : o[i]) - o[i]) * Opaque(0.7f);
       }},
      {"ScaleToPair", [](Arrays& a, int n) { ScaleToPair(a.F(0), a.F(1), a.F(2), n, 0.5f); },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x = a.F(2);
         for (int i = 0; i < n; ++i) o0[i] = o1[i] = x[i] * Opaque(0.5f);
       }},
      {"AddScaledToPair", [](Arrays& a, int n) { AddScaledToPair(a.F(0), a.F(1), a.F(2), n, 0.5f); },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x = a.F(2);
         for (int i = 0; i < n; ++i) {
           // Formed once and added to both outputs, so each sample costs one multiplication.
           const float p = x[i] * Opaque(0.5f);
           o0[i] += p;
           o1[i] += p;
         }
       }},
      {"ProductToPair", [](Arrays& a, int n) { ProductToPair(a.F(0), a.F(1), a.F(2), a.F(4), n); },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x = a.F(2), *g = a.F(4);
         for (int i = 0; i < n; ++i) o0[i] = o1[i] = x[i] * g[i];
       }},
      {"AddProductToPair", [](Arrays& a, int n) { AddProductToPair(a.F(0), a.F(1), a.F(2), a.F(4), n); },
       [](Arrays& a, int n) {
         float *o0 = a.F(0), *o1 = a.F(1), *x = a.F(2), *g = a.F(4);
         for (int i = 0; i < n; ++i) {
           const float p = x[i] * g[i];
           o0[i] += p;
           o1[i] += p;
         }
       }},
      {"LeftRightToMidSide", [](Arrays& a, int n) { LeftRightToMidSide(a.F(0), a.F(1), a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *l = a.F(0), *r = a.F(1);
         for (int i = 0; i < n; ++i) {
           // Both results are needed before either store, because the outputs are the inputs: l =
           // 1 and r = 0.5 give m = 0.75 and s = 0.25.
           const float m = (l[i] + r[i]) * Opaque(0.5f), s = (l[i] - r[i]) * Opaque(0.5f);
           l[i] = m;
           r[i] = s;
         }
       }},
      {"MidSideToLeftRight", [](Arrays& a, int n) { MidSideToLeftRight(a.F(0), a.F(1), a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *m = a.F(0), *s = a.F(1);
         for (int i = 0; i < n; ++i) {
           // Undoes LeftRightToMidSide without a factor, since the half was applied there: 0.75
           // and 0.25 give 1 and 0.5. Again both are computed before the first store.
           const float l = m[i] + s[i], r = m[i] - s[i];
           m[i] = l;
           s[i] = r;
         }
       }},
  };
}

// A call through a resolved pointer against a direct call of the copy it holds.
template <auto Copy, class Call>
void DirectCalls(benchmark::State& state, const Call& call) {
  // Copy is a template argument, so the call target is fixed at compile time and the compiler may
  // even inline it where it sees the body.
  Arrays arrays;
  for (auto _ : state) {
    call(Copy, arrays);
    // Makes the compiler treat the stores as read, so it cannot drop repeated passes over the same
    // arrays.
    benchmark::ClobberMemory();
  }
}

// Registers two benchmarks for one kernel, through its pointer and direct. The three copies must
// belong to the same kernel as the pointer, and call fixes the arguments so that both sides do
// equal work.
template <auto Sse2, auto Avx2, auto Avx512, class Fn, class Call>
void RegisterPointerCall(const char* name, ZKernelPointer<Fn>& pointer, Call call) {
  // The body runs long after this function has returned, so call is captured by value. The pointer
  // is captured by reference and must outlive the run, as the global kernel pointers do.
  benchmark::RegisterBenchmark((std::string(name) + "/Pointer/8").c_str(), [&pointer, call](benchmark::State& state) {
    Arrays arrays;
    // One call ahead of the timed loop keeps first-use work of the pointer out of the measurement.
    call(pointer.Get(), arrays);
    for (auto _ : state) {
      // Wrapped so that each pass goes through the kernel pointer itself; passing pointer.Get()
      // here would time a plain function pointer instead.
      call([&](auto... args) { return pointer(args...); }, arrays);
      benchmark::ClobberMemory();
    }
  });
  benchmark::RegisterBenchmark((std::string(name) + "/Direct/8").c_str(), [call](benchmark::State& state) {
    // Chosen when the benchmark runs, and once, ahead of the timed loop. It follows the current
    // dispatch level, so the direct call uses the copy for that level; the default case takes
    // SSE2.
    switch (KernelCopyForLevel(KernelDispatchLevel())) {
    case ZKernelCopy::Avx512: DirectCalls<Avx512>(state, call); break;
    case ZKernelCopy::Avx2: DirectCalls<Avx2>(state, call); break;
    default: DirectCalls<Sse2>(state, call); break;
    }
  });
}

// The value is unused: its initialiser registers the benchmarks during static initialisation,
// before main can start them.
const bool kRegistered = [] {
  std::vector<ZKernelBenchmarkCase<Arrays>> cases;
  // Both counts must stay within kMaxCount. The entries are copied into cases, so the table may be
  // destroyed after the loop.
  for (const Kernel& k : Kernels()) cases.push_back({k.name, {64, kMaxCount}, k.kernel, k.loop});
  RegisterKernelCases(cases);
  // The lambda takes f as auto because it receives a plain function in one benchmark and a wrapper
  // around the pointer in the other.
  RegisterPointerCall<ClampSse2, ClampAvx2, ClampAvx512>(
      "Clamp", g_Clamp, [](auto f, Arrays& a) { f(a.F(0), a.F(1), 8, -1.0f, 1.0f); });
  RegisterPointerCall<MixTwoSse2, MixTwoAvx2, MixTwoAvx512>(
      "MixTwo", g_MixTwo, [](auto f, Arrays& a) { f(a.F(0), a.F(1), a.F(2), 8, 0.3f, 0.7f); });
  RegisterPointerCall<StereoPanSse2, StereoPanAvx2, StereoPanAvx512>(
      "StereoPan", g_StereoPan,
      [](auto f, Arrays& a) { f(a.F(0), a.F(1), a.F(2), a.F(3), 8, 0.9f, -0.3f, false, nullptr); });
  return true;
}();

} // namespace
