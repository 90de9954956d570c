// The AVX2 lane exponential and logarithm (ZLaneMath.h) over 1,024 floats, eight lanes at
// a time, against loops of std::exp and std::log in double rounded to float. The lane
// loops are compiled for AVX2 and FMA and run only where the processor has them.
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/platform/ZProcessorFeatures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
// Defined ahead of the two headers and inside the target region, so the lane functions they define
// are compiled for AVX2 and FMA as well.
#define ZSIMD_AVX2 1
#include "library/kernels/ZSimd.h"
#include "library/kernels/ZLaneMath.h"

namespace {

void LaneExp(float* out, const float* in, int count) {
  using L = zsimd_avx2::zlane::L8;
  // Whole groups only: a count of 20 writes lanes 0 to 15 and leaves the last four floats of out
  // untouched.
  for (int i = 0; i + 8 <= count; i += 8) L::Store(out + i, zsimd_avx2::zlane::Exp(L{}, L::Load(in + i)));
}
void LaneLog(float* out, const float* in, int count) {
  using L = zsimd_avx2::zlane::L8;
  for (int i = 0; i + 8 <= count; i += 8) L::Store(out + i, zsimd_avx2::zlane::Log(L{}, L::Load(in + i)));
}

} // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace {

// A multiple of 8, so the lane loops cover the arrays in 128 groups with no tail and do as many
// elements as the library loops.
constexpr int kCount = 1024;

struct Arrays {
  std::vector<float> exponents = KernelTestSignal(kCount, 5), values = KernelTestSignal(kCount, 6),
                     out = std::vector<float>(kCount);
  Arrays() {
    for (float& v : exponents) v *= 20.0f;
    // The magnitude plus a small floor keeps each logarithm input above zero: a sample of 0
    // becomes 0.001, and -0.5 becomes about 50.001.
    for (float& v : values) v = std::fabs(v) * 100.0f + 1e-3f;
  }
};

template <void (*Lanes)(float*, const float*, int), bool kLog>
void BM_Lanes(benchmark::State& state) {
  // This body is compiled outside the AVX2 region, so the check can run on a lesser processor and
  // return before Lanes executes an unsupported instruction.
  if (DetectInstructionSet() < kInstructionSetAvx2) {
    state.SkipWithError("the processor lacks this level");
    return;
  }
  Arrays a;
  RunTimed(state, kCount, [&] { Lanes(a.out.data(), kLog ? a.values.data() : a.exponents.data(), kCount); });
}

template <bool kLog>
void BM_Library(benchmark::State& state) {
  Arrays a;
  RunTimed(state, kCount, [&] {
    const float* in = kLog ? a.values.data() : a.exponents.data();
    for (int i = 0; i < kCount; ++i)
      a.out[size_t(i)] = float(kLog ? std::log(double(in[i])) : std::exp(double(in[i])));
  });
}

// The flag only picks the input array and must agree with the function: LaneLog paired with false
// would read exponents, which are not made positive.
BENCHMARK(BM_Lanes<LaneExp, false>)->Name("VectorExp/Avx2/1024");
BENCHMARK(BM_Library<false>)->Name("VectorExp/Loop/1024");
BENCHMARK(BM_Lanes<LaneLog, true>)->Name("VectorLog/Avx2/1024");
BENCHMARK(BM_Library<true>)->Name("VectorLog/Loop/1024");

} // namespace
