// The spectral tilt once per copy this machine runs (forced level, through the kernel
// pointer), beside a scalar loop that takes log and exp of every bin's frequency ratio
// in double. Names read "<kernel>/<copy or Loop>/<bins>"; "allocs" counts heap
// allocations while timing.
#include "library/kernels/ZSpectralTilt.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTilt = 4.5;
constexpr double kRate = 48000.0;

struct Arrays {
  std::vector<float> src = KernelTestSignal(2048, 21), dst = std::vector<float>(2048);
};

const bool kRegistered = [] {
  RegisterKernelCases<Arrays>({
      {"ApplySpectralTilt",
       {2048},
       [](Arrays& a, int n) { ApplySpectralTilt(a.dst.data(), a.src.data(), n, kTilt, kRate); },
       [](Arrays& a, int n) {
         const double k = Opaque(kTilt) * 0.16609640474436813, scale = Opaque(kRate) / (40.0 * n);
         for (int i = 0; i < n; ++i) {
           const double f = std::max(double(i) * scale, 1.0);
           a.dst[size_t(i)] = a.src[size_t(i)] * float(std::exp(k * std::log(f)));
         }
       }},
  });
  return true;
}();

} // namespace
