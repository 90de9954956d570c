// The product, gather, FIR and spectrum kernels, once per copy this machine runs (forced
// level, called through the kernel pointer), beside the reference each is judged by: a
// naive loop of the same formula compiled with the build's flags (a double-precision
// loop for the FIR, a pow per element for the geometric scale). Names read
// "<kernel>/<copy or Loop>/<count>"; the moving average runs at windows 3 and 255 over
// 1024 points. Every benchmark reports the heap allocations its loop made ("allocs").
#include "library/kernels/ZVectorConvolve.h"
#include "library/kernels/ZVectorGather.h"
#include "library/kernels/ZVectorProducts.h"
#include "library/kernels/ZVectorSpectrum.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kHistory = 256;
// Sized for the longest reach of the cases: stride 8 over 1024 points reads up to index 8184, and
// the FIR starts kHistory samples in. That makes 8448 floats for each array.
constexpr int kSize = 8 * 1024 + kHistory;

struct Arrays {
  std::vector<float> f[4];
  Arrays() {
    // A different seed for each array keeps the operands from being identical.
    for (int k = 0; k < 4; ++k) f[k] = KernelTestSignal(kSize, uint32_t(k + 11));
  }
  float* F(int k) { return f[k].data(); }
};

using Run = std::function<void(Arrays&, int)>;

using Kernel = ZKernelBenchmarkCase<Arrays>;

// Add is a template parameter, so the choice between storing and adding is settled at compile time
// and costs the timed loop nothing.
template <bool Add>
Run GatherLoop(int stride) {
  return [stride](Arrays& a, int n) {
    float *o = a.F(0), *x = a.F(1);
    const int s = Opaque(stride);
    for (int i = 0; i < n; ++i) o[i] = Add ? o[i] + x[i * s] : x[i * s];
  };
}

std::vector<Kernel> Kernels() {
  // Each entry gives a name, the counts to run, the kernel call and the loop it is judged by; both
  // take the same arrays and count, so their times compare directly.
  std::vector<Kernel> k = {
      {"ScaledProduct", {64, 1024}, [](Arrays& a, int n) { ScaledProduct(a.F(0), a.F(1), a.F(2), n, 0.5f); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1), *y = a.F(2);
         // The scale is applied to x before y comes in. Float products round differently when
         // regrouped, so the brackets are part of the formula.
         for (int i = 0; i < n; ++i) o[i] = (x[i] * Opaque(0.5f)) * y[i];
       }},
      {"AddScaledProduct", {64, 1024}, [](Arrays& a, int n) { AddScaledProduct(a.F(0), a.F(1), a.F(1), n, 0.5f); },
       [](Arrays& a, int n) {
         // Both factors are the same array here, so the loop adds scaled squares, just as the
         // kernel call above it does.
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) o[i] = o[i] + (x[i] * Opaque(0.5f)) * x[i];
       }},
      {"ConjugateProduct", {64, 512}, [](Arrays& a, int n) { ConjugateProduct(a.F(0), a.F(1), a.F(2), n); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1), *y = a.F(2);
         // n counts complex values, stored as pairs of real and imaginary parts, so 2n floats are
         // read and written. The product is x times the conjugate of y: 1+2i and 3+4i give 11+2i.
         for (int m = 0; m < n; ++m) {
           const float xr = x[2 * m], xi = x[2 * m + 1], yr = y[2 * m], yi = y[2 * m + 1];
           o[2 * m] = xr * yr + xi * yi;
           o[2 * m + 1] = xi * yr - xr * yi;
         }
       }},
      {"FourthPower", {64, 1024}, [](Arrays& a, int n) { FourthPower(a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         for (int i = 0; i < n; ++i) {
           const float s = x[i] * x[i];
           o[i] = s * s;
         }
       }},
      {"SwapArrays", {1024}, [](Arrays& a, int n) { SwapArrays(a.F(0), a.F(1), n); },
       [](Arrays& a, int n) {
         float *x = a.F(0), *y = a.F(1);
         for (int i = 0; i < n; ++i) {
           const float t = x[i];
           x[i] = y[i];
           y[i] = t;
         }
       }},
      {"DeinterleaveStereo", {64, 1024}, [](Arrays& a, int n) { DeinterleaveStereo(a.F(0), a.F(2), a.F(1), 2 * n); },
       [](Arrays& a, int n) {
         // The loop counts n stereo frames while the kernel is given 2 * n, the number of
         // interleaved samples.
         float *l = a.F(0), *r = a.F(2), *x = a.F(1);
         for (int i = 0; i < n; ++i) {
           l[i] = x[2 * i];
           r[i] = x[2 * i + 1];
         }
       }},
      {"ConvolveAccumulate256", {128},
       [](Arrays& a, int n) { ConvolveAccumulate(a.F(1) + kHistory, a.F(0), n, a.F(2), 256); },
       [](Arrays& a, int n) {
         // The input starts kHistory samples into its array because the filter looks back: at i =
         // 0 the last of 256 taps reads x[-255], which is still element 1 of the array.
         const float *x = a.F(1) + kHistory, *h = a.F(2);
         float* o = a.F(0);
         const int taps = Opaque(256);
         for (int i = 0; i < n; ++i) {
           // The sum starts from the value already in the output, runs in double and is rounded to
           // float once at the end.
           double s = o[i];
           for (int t = 0; t < taps; ++t) s += double(h[t]) * double(x[i - t]);
           o[i] = float(s);
         }
       }},
      {"ScaleGeometric", {1024}, [](Arrays& a, int n) { ScaleGeometric(a.F(0), a.F(1), n, 1.0007); },
       [](Arrays& a, int n) {
         float *o = a.F(0), *x = a.F(1);
         // Each factor is computed afresh from its index instead of from the previous factor, so
         // no rounding error builds up along the array; at i = 1023 it is about 2.05.
         for (int i = 0; i < n; ++i) o[i] = float(double(x[i]) * std::pow(Opaque(1.0007), double(i)));
       }},
  };
  for (int window : {3, 255}) {
    // The moving average has no reference loop, so its last field is null.
    k.push_back({"CentredMovingAverage" + std::to_string(window), {1024},
                 [window](Arrays& a, int n) { CentredMovingAverage(a.F(0), a.F(1), n, window, true); }, nullptr});
  }
  for (int channels : {2, 4}) {
    k.push_back({"ChannelSumOfSquares" + std::to_string(channels), {1024},
                 [channels](Arrays& a, int n) {
                   // Array 0 is the output, which leaves three inputs, so the fourth channel
                   // reuses array 1. With two channels only the first two entries are read.
                   const float* list[] = {a.F(1), a.F(2), a.F(3), a.F(1)};
                   ChannelSumOfSquares(a.F(0), list, channels, n);
                 },
                 [channels](Arrays& a, int n) {
                   const float* list[] = {a.F(1), a.F(2), a.F(3), a.F(1)};
                   float* o = a.F(0);
                   for (int i = 0; i < n; ++i) {
                     float s = 0;
                     for (int c = 0; c < Opaque(channels); ++c) s += list[c][i] * list[c][i];
                     o[i] = s;
                   }
                 }});
  }
  for (int stride : {2, 3, 4, 8}) {
    const std::string s = std::to_string(stride);
    // Both gathers are paired with the same loop template, and the stride is captured by value
    // because the lambdas outlive this iteration.
    k.push_back({"GatherStrided" + s, {64, 1024},
                 [stride](Arrays& a, int n) { GatherStrided(a.F(0), a.F(1), n, stride); }, GatherLoop<false>(stride)});
    k.push_back({"GatherStridedAdd" + s, {1024},
                 [stride](Arrays& a, int n) { GatherStridedAdd(a.F(0), a.F(1), n, stride); },
                 GatherLoop<true>(stride)});
  }
  return k;
}

// The comma expression turns the registration into a value for a constant, so it runs during
// static initialisation, before main starts the benchmarks.
const bool kRegistered = (RegisterKernelCases(Kernels()), true);

} // namespace
