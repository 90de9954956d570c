// The real FFT against FFTW (single precision, planned with FFTW_MEASURE) at every size
// from 1024 to 16384 points, forward and inverse. Both sides first copy the same input into
// their working array (FFTW's out-of-place transform keeps its input; ours works in place),
// so the ratio of the two times is the ratio of the transforms. Every buffer is 64-byte
// aligned: a copy between buffers at different offsets within a cache line can cost more
// than the transform itself on some processors, and heap placement would decide it. FFTW's half-complex output is
// left as it is: no conversion to the packed layout is timed.
#include "library/platform/ZRealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeAligned {
  void operator()(float* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<float[], FreeAligned>;

Buffer Aligned(size_t floats) {
  Buffer b(static_cast<float*>(std::aligned_alloc(64, (floats * sizeof(float) + 63) & ~size_t(63))));
  std::fill(b.get(), b.get() + floats, 0.0f);
  return b;
}

Buffer Input(int n) {
  Buffer v = Aligned(size_t(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = std::sin(0.37f * float(i)) + 0.25f * std::cos(1.3f * float(i));
  return v;
}

void OwnFFT(benchmark::State& state, bool inverse, int32_t level) {
  const int order = int(state.range(0)), n = 1 << order;
  std::unique_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(order, level));
  const Buffer source = Input(n), data = Aligned(size_t(n)), work = Aligned(size_t(plan->WorkBufferBytes()) / 4);
  for (auto _ : state) {
    std::memcpy(data.get(), source.get(), size_t(n) * sizeof(float));
    if (inverse) plan->Inverse(data.get(), work.get(), 1.0f / float(n));
    else plan->Forward(data.get(), work.get());
    benchmark::DoNotOptimize(data.get());
    benchmark::ClobberMemory();
  }
  state.SetLabel(plan->Level() == ZRealFFTPlan::kAvx2 ? "avx2" : plan->Level() == ZRealFFTPlan::kSse2 ? "sse2" : "scalar");
}

void BM_OwnForward(benchmark::State& state) { OwnFFT(state, false, -1); }
void BM_OwnInverse(benchmark::State& state) { OwnFFT(state, true, -1); }
void BM_OwnForwardSse2(benchmark::State& state) { OwnFFT(state, false, ZRealFFTPlan::kSse2); }
BENCHMARK(BM_OwnForward)->DenseRange(10, 14);
BENCHMARK(BM_OwnInverse)->DenseRange(10, 14);
BENCHMARK(BM_OwnForwardSse2)->DenseRange(10, 14);

void FFTWTransform(benchmark::State& state, bool inverse) {
  const int n = 1 << int(state.range(0));
  float* real = fftwf_alloc_real(size_t(n));
  fftwf_complex* spectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
  fftwf_plan plan = inverse ? fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_MEASURE)
                            : fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
  const Buffer source = Input(n + 2);
  for (auto _ : state) {
    // c2r destroys its input: both directions refill theirs, as ours does.
    std::memcpy(inverse ? reinterpret_cast<float*>(spectrum) : real, source.get(), size_t(n) * sizeof(float));
    fftwf_execute(plan);
    benchmark::DoNotOptimize(real);
    benchmark::DoNotOptimize(spectrum);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(real);
  fftwf_free(spectrum);
}

void BM_FFTWForward(benchmark::State& state) { FFTWTransform(state, false); }
void BM_FFTWInverse(benchmark::State& state) { FFTWTransform(state, true); }
BENCHMARK(BM_FFTWForward)->DenseRange(10, 14);
BENCHMARK(BM_FFTWInverse)->DenseRange(10, 14);

} // namespace
