// The real FFT against FFTW (single precision, planned with FFTW_MEASURE) at 1024, 4096
// and 16384 points, forward and inverse. Both sides first copy the same input into their
// working array (FFTW's out-of-place transform keeps its input; ours works in place), so
// the ratio of the two times is the ratio of the transforms. FFTW's half-complex output is
// left as it is: no conversion to the packed layout is timed.
#include "library/platform/ZRealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<float> Input(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = std::sin(0.37f * float(i)) + 0.25f * std::cos(1.3f * float(i));
  return v;
}

void OwnFFT(benchmark::State& state, bool inverse, int32_t level) {
  const int order = int(state.range(0)), n = 1 << order;
  std::unique_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(order, level));
  std::vector<float> source = Input(n), data(size_t(n) + 0, 0.0f), work(size_t(plan->WorkBufferBytes()) / 4);
  for (auto _ : state) {
    std::memcpy(data.data(), source.data(), size_t(n) * sizeof(float));
    if (inverse) plan->Inverse(data.data(), work.data(), 1.0f / float(n));
    else plan->Forward(data.data(), work.data());
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(plan->Level() == ZRealFFTPlan::kAvx2 ? "avx2" : plan->Level() == ZRealFFTPlan::kSse2 ? "sse2" : "scalar");
}

void BM_OwnForward(benchmark::State& state) { OwnFFT(state, false, -1); }
void BM_OwnInverse(benchmark::State& state) { OwnFFT(state, true, -1); }
void BM_OwnForwardSse2(benchmark::State& state) { OwnFFT(state, false, ZRealFFTPlan::kSse2); }
BENCHMARK(BM_OwnForward)->Arg(10)->Arg(12)->Arg(14);
BENCHMARK(BM_OwnInverse)->Arg(10)->Arg(12)->Arg(14);
BENCHMARK(BM_OwnForwardSse2)->Arg(10)->Arg(12)->Arg(14);

void FFTWTransform(benchmark::State& state, bool inverse) {
  const int n = 1 << int(state.range(0));
  float* real = fftwf_alloc_real(size_t(n));
  float* input = fftwf_alloc_real(size_t(n) + 2);
  fftwf_complex* spectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
  fftwf_plan plan = inverse ? fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_MEASURE)
                            : fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
  std::vector<float> source = Input(n + 2);
  for (auto _ : state) {
    // c2r destroys its input: both directions refill theirs, as ours does.
    std::memcpy(inverse ? reinterpret_cast<float*>(spectrum) : real, source.data(), size_t(n) * sizeof(float));
    fftwf_execute(plan);
    benchmark::DoNotOptimize(real);
    benchmark::DoNotOptimize(spectrum);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(real);
  fftwf_free(input);
  fftwf_free(spectrum);
}

void BM_FFTWForward(benchmark::State& state) { FFTWTransform(state, false); }
void BM_FFTWInverse(benchmark::State& state) { FFTWTransform(state, true); }
BENCHMARK(BM_FFTWForward)->Arg(10)->Arg(12)->Arg(14);
BENCHMARK(BM_FFTWInverse)->Arg(10)->Arg(12)->Arg(14);

} // namespace
