// The shaped lookups, every type once per copy this machine runs (forced level, through
// the kernel pointer), beside a naive loop of the same formula that reads the table
// linearly per element: "ShapedLookup<Type>/<copy or Loop>/1024". The loops of the
// transcendental types call the same library functions as the kernels (exp, exp2f, pow,
// cos, sin in double precision). Every benchmark reports its heap allocations ("allocs").
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A multiple of 4, 8 and 16, so full vector steps cover the whole run and no remainder elements
// enter the timings.
constexpr int kCount = 1024;

struct Arrays {
  WaveTable table;
  std::vector<float> x = KernelTestSignal(kCount, 3), out = std::vector<float>(kCount);
  std::vector<float> param = KernelTestSignal(kCount, 4);
  Arrays() {
    for (int k = 0; k < kWaveTablePoints; ++k) table.data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints));
    // Has to follow the fill, because the guards repeat points of the table. Read masks its
    // indices instead and does without them.
    table.WriteWrappedGuards();
    for (float& p : x) p = 0.5f + 0.25f * p; // positions in 0..1
    // Signal values in -2..2, the span that puts the positions in 0..1, give parameters in
    // 0.1..0.9.
    for (float& c : param) c = 0.5f + 0.2f * c;
  }
};

using Run = std::function<void(Arrays&, int)>;
using Kernel = ZKernelBenchmarkCase<Arrays>;

// The naive linear read.
inline float Read(const float* T, float p) {
  // Expects p >= 0: the int conversion truncates toward zero, so a negative position would get a
  // negative fraction.
  const float t = p * 8192.0f;
  const int k = int(t);
  const float f = t - float(k);
  // The mask wraps both indices, so positions past 1 repeat the period: k = 8191 blends T[8191]
  // with T[0], and p = 1 reads T[0].
  const float y0 = T[k & 8191], y1 = T[(k + 1) & 8191];
  return (y1 - y0) * f + y0;
}

// out[i] = f(T, x[i], c[i]).
template <class F>
Run Loop(F f) {
  // The formula is captured by value, since the returned function outlives this call. As
  // std::function wraps the whole loop, its indirect call is paid once per run and not per
  // element.
  return [f](Arrays& a, int n) {
    const float* T = a.table.data;
    for (int i = 0; i < n; ++i) a.out[size_t(i)] = f(T, a.x[size_t(i)], a.param[size_t(i)]);
  };
}

// A warp read back: Read(T, warp(x, c)).
template <class F>
Run WarpLoop(F warp) {
  return Loop([warp](const float* T, float x, float c) { return Read(T, warp(x, c)); });
}

Run Shaped(int type) {
  // Shift 0 takes one parameter per element and `false` selects the linear read, which matches
  // what Loop and Read do.
  return [type](Arrays& a, int n) { LookupShaped(a.table.data, type, a.out.data(), a.x.data(), a.param.data(), 0, n, false); };
}

constexpr float kPi = 3.14159265358979f;

float Tukey(float x) {
  // At x = 0.125 the cosine is 0 and the gain 0.5; at 0.25 the fade has reached 1, so it joins the
  // flat middle without a jump.
  return x < 0.25f || x > 0.75f ? 0.5f - 0.5f * float(std::cos(double(4 * kPi * x))) : 1.0f;
}
float Hann(float x) { return 0.5f - 0.5f * float(std::cos(double(2 * kPi * x))); }
float Bend(float u, float c) {
  // For c in 0..1, d stays in 0.01..0.99, so neither division below meets a zero. Both branches
  // give 0.5 at u = d.
  const float d = c * 0.98f + 0.01f;
  return u <= d ? 0.5f * u / d : 0.5f + 0.5f * (u - d) / (1.0f - d);
}
float PowerCurve(float u, float c) {
  // The exponent is 1 at c = 0.5 and 8 at c = 0 or 1: u = 0.5 gives 0.5^8 = 0.0039 for c = 1 and 1
  // - 0.5^8 = 0.9961 for c = 0.
  const double k = double(exp2f(3.0f * std::fabs(2.0f * c - 1.0f)));
  if (c >= 0.5f) return std::min(float(std::pow(double(u), k)), 1.0f);
  return std::max(1.0f - float(std::pow(double(1.0f - u), k)), 0.0f);
}
float Unit(float v) { return std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f); }
// Maps a reading onto 0..2k, so k = 0.5 equals Unit, while larger depths pass 1 and rely on the
// wrap in Read.
float Span(float v, float k) { return (std::clamp(v, -1.0f, 1.0f) + 1.0f) * k; }

std::vector<Kernel> Kernels() {
  const auto sync = [](float x, float c) { return (c * 15.0f + 1.0f) * x; };
  // Starts at the table's own rate and ends where sync does, at 1 + 15c: for c = 0.2, x = 0.5
  // gives 1.25 and x = 1 gives 4.
  const auto quadratic = [](float x, float c) { return x + 15.0f * c * x * x; };
  // The number given to Shaped and the formula beside it must describe the same type; nothing here
  // compares their outputs.
  return {
      {"ShapedLookupBend", {kCount}, Shaped(1), WarpLoop(Bend)},
      {"ShapedLookupPowerCurve", {kCount}, Shaped(2), WarpLoop(PowerCurve)},
      {"ShapedLookupSqueeze", {kCount}, Shaped(3), WarpLoop([](float x, float c) {
         const float d = c * 0.99f + 0.01f;
         return x <= d ? x / d : 0.0f;
       })},
      {"ShapedLookupSync", {kCount}, Shaped(4), WarpLoop(sync)},
      {"ShapedLookupSyncFaded", {kCount}, Shaped(5),
       Loop([=](const float* T, float x, float c) { return Read(T, sync(x, c)) * Tukey(x); })},
      {"ShapedLookupSyncWindowed", {kCount}, Shaped(6),
       Loop([=](const float* T, float x, float c) { return Read(T, sync(x, c)) * Hann(x); })},
      {"ShapedLookupRing", {kCount}, Shaped(7), Loop([=](const float* T, float x, float c) {
         return Read(T, x) * float(std::sin(double(2 * kPi * x * (c * 15.0f + 1.0f))));
       })},
      {"ShapedLookupSyncQuadratic", {kCount}, Shaped(8), WarpLoop(quadratic)},
      {"ShapedLookupSyncQuadraticFaded", {kCount}, Shaped(9),
       Loop([=](const float* T, float x, float c) { return Read(T, quadratic(x, c)) * Tukey(x); })},
      {"ShapedLookupSyncQuadraticWindowed", {kCount}, Shaped(10),
       Loop([=](const float* T, float x, float c) { return Read(T, quadratic(x, c)) * Hann(x); })},
      {"ShapedLookupSCurve", {kCount}, Shaped(11), WarpLoop([](float x, float c) {
         // The exponent runs from e^-4 to e^4 and is 1 at c = 0.5. It is rounded to float before
         // pow, as in the kernels' own formula.
         const double k = double(float(std::exp(double(c * 8.0f - 4.0f))));
         if (x <= 0.5f) return 0.5f * float(std::pow(double(2 * x), k));
         return std::min(1.0f - 0.5f * float(std::pow(double(2 - 2 * x), k)), 1.0f);
       })},
      {"ShapedLookupPhaseOffset", {kCount}, Shaped(12), WarpLoop([](float x, float c) { return x + c; })},
      {"ShapedLookupTwoCycleSplit", {kCount}, Shaped(13), WarpLoop([](float x, float c) {
         const float k = c * 0.98f + 0.01f;
         // x = k takes the second branch and starts the second cycle at 0. With c = 0.5, both x =
         // 0.25 and x = 0.75 read position 0.5.
         return x < k ? x / k : (x - 1.0f) / (1.0f - k) + 1.0f;
       })},
      {"ShapedLookupFoldedBend", {kCount}, Shaped(14),
       WarpLoop([](float x, float c) { return Bend(std::fabs(2 * x - 1), c); })},
      {"ShapedLookupFoldedPowerCurve", {kCount}, Shaped(15),
       WarpLoop([](float x, float c) { return PowerCurve(std::fabs(2 * x - 1), c); })},
      {"ShapedLookupSplitReverse", {kCount}, Shaped(16),
       WarpLoop([](float x, float c) { return x < c ? x : std::max(1.0f - x, 0.0f); })},
      {"ShapedLookupReverseMix", {kCount}, Shaped(17), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         return y + (Read(T, std::max(1.0f - x, 0.0f)) - y) * c;
       })},
      {"ShapedLookupSplitInvert", {kCount}, Shaped(18),
       Loop([](const float* T, float x, float c) { return c >= x ? Read(T, x) : -Read(T, x); })},
      {"ShapedLookupFlipTop", {kCount}, Shaped(19), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         // Readings from 2c - 1 upward are mirrored about c: for c = 0.5, 0.25 becomes 0.75 and
         // -0.25 stays.
         return y >= 2 * c - 1 ? 2 * c - y : y;
       })},
      {"ShapedLookupClipBottom", {kCount}, Shaped(20),
       Loop([](const float* T, float x, float c) { return std::max(2 * c - 1, Read(T, x)); })},
      {"ShapedLookupGate", {kCount}, Shaped(21), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         return std::fabs(y) >= c ? y : 0.0f;
       })},
      {"ShapedLookupPower", {kCount}, Shaped(22), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         const double e = double(exp2f(4.321928f * (2 * c - 1)));
         // pow gives NaN for a negative base with a fractional exponent, so the magnitude is
         // raised and the sign put back.
         return y >= 0 ? float(std::pow(double(y), e)) : -float(std::pow(double(-y), e));
       })},
      {"ShapedLookupSteps", {kCount}, Shaped(23), WarpLoop([](float x, float c) {
         // n is at least 2 and need not be whole. For c = 0.5 it is 27, and x = 0.5 is held at
         // 13/27.
         const float n = c * c * 100 + 2;
         return std::floor(x * n) / n;
       })},
      {"ShapedLookupShiftedProduct", {kCount}, Shaped(24),
       Loop([](const float* T, float x, float c) { return Read(T, x) * Read(T, x + c); })},
      {"ShapedLookupReverseProduct", {kCount}, Shaped(25), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         return y + c * (y * Read(T, std::max(1.0f - x, 0.0f)) - y);
       })},
      {"ShapedLookupSelfMix", {kCount}, Shaped(26), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         return y + c * (Read(T, Unit(y)) - y);
       })},
      {"ShapedLookupSelfMixTwice", {kCount}, Shaped(27), Loop([](const float* T, float x, float c) {
         const float y = Read(T, x);
         // Reads from the inside out: each reading becomes the next position, and c then blends
         // the third reading against the first.
         return y + c * (Read(T, Unit(Read(T, Unit(y)))) - y);
       })},
      {"ShapedLookupSelfModulate", {kCount}, Shaped(28),
       Loop([](const float* T, float x, float c) { return Read(T, Span(Read(T, x), c * c * 8 + 0.5f)); })},
      {"ShapedLookupSelfModulateTwice", {kCount}, Shaped(29), Loop([](const float* T, float x, float c) {
         // Both further reads share this depth, 0.5 to 2.5 for c in 0..1, against up to 8.5 for
         // type 28.
         const float k = 2 * c * c + 0.5f;
         return Read(T, Span(Read(T, Span(Read(T, x), k)), k));
       })},
  };
}

// The initializer runs during static initialization and so registers the cases before main; the
// bool only gives it something to initialize.
const bool kRegistered = [] {
  RegisterKernelCases(Kernels());
  return true;
}();

} // namespace
