#include "library/dsp/ZFIRFilter.h"

#include "library/dsp/ZFIRFilterState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
// 2.285 x 2 pi: Kaiser's length estimate, with 180 in the place of the attenuation term.
constexpr double kKaiserWidthFactor = 14.357078426905355;
constexpr int32_t kKaiserWindow = 8;

// a *= b over packed real spectra of n points: DC and Nyquist are real, then pairs.
void MultiplySpectra(float* a, const float* b, int32_t n) {
  a[0] *= b[0];
  a[1] *= b[1];
  for (int32_t k = 2; k < n; k += 2) {
    const float re = a[k] * b[k] - a[k + 1] * b[k + 1];
    const float im = a[k] * b[k + 1] + a[k + 1] * b[k];
    a[k] = re;
    a[k + 1] = im;
  }
}

} // namespace

void ZFIRFilter::SetLength(int32_t length) {
  Kernel.SetCount(length < 0 ? 0 : length);
}

void ZFIRFilter::DesignLowPass(double cutoff, double sampleRate, int32_t length, double transitionWidth,
                               bool window) {
  const int32_t L = (length < 1 ? 1 : length) | 1;
  int32_t T = L;
  SetLength(L);
  if (transitionWidth > 0.0) {
    const double estimate = 180.0 * sampleRate / (transitionWidth * kKaiserWidthFactor);
    // Compared before the conversion: an estimate beyond int32 would not convert.
    if (estimate < double(L)) T = std::min(T, int32_t(estimate) | 1);
  }
  ActiveLength = T;
  float* k = Kernel.Items();
  const int32_t c = L / 2;
  const double w = 2.0 * cutoff / sampleRate;
  k[c] = float(w);
  for (int32_t i = 1; i <= T / 2; ++i) {
    const double v = std::sin(kPi * w * i) / (kPi * i);
    k[c + i] = k[c - i] = float(v);
  }
  const int32_t first = (L - T) / 2;
  std::fill(k, k + first, 0.0f);
  std::fill(k + first + T, k + L, 0.0f);
  if (window) ApplyWindow(kKaiserWindow);
}

void ZFIRFilter::MakeHighPass() {
  const int32_t L = Kernel.Count(), T = std::min(ActiveLength, L);
  if (L == 0) return;
  float* k = Kernel.Items();
  // By the sign bit, so MakeHighPass twice gives the kernel back exactly.
  for (int32_t i = (L - T) / 2; i < (L + T) / 2; ++i) k[i] = -k[i];
  k[L / 2] += 1.0f;
}

void ZFIRFilter::ApplyWindow(int32_t type) {
  const int32_t L = Kernel.Count(), T = std::min(ActiveLength, L);
  if (T <= 0) return;
  if (T != Window.Size || type != Window.Type) Window.Generate(T, type, false);
  float* k = Kernel.Items() + (L - T) / 2;
  const float* w = Window.Data.Items();
  for (int32_t i = 0; i < T; ++i) k[i] *= w[i];
}

void ZFIRFilter::UpdateSpectrum() {
  const int32_t L = Kernel.Count();
  const int32_t twice = 2 * L - 2;
  int32_t N = twice < 0 ? 0 : twice;
  if (twice >= 3) {
    N = 4;
    while (N < twice) N <<= 1;
  }
  if (N >= 2) FFT.SetSize(N);  // may throw: nothing changed yet
  Spectrum.SetCount(N);
  FFTSize = N;
  if (N < 2) return;
  float* s = Spectrum.Items();
  std::memcpy(s, Kernel.Items(), size_t(L) * sizeof(float));
  std::fill(s + L, s + N, 0.0f);
  FFT.Forward(s);
}

void ZFIRFilter::MultiplyByComplement(const ZFIRFilter& other) {
  const int32_t N = FFTSize;
  if (N < 2 || Spectrum.Count() < N) return;
  // The filter's own working array: a redesign at a block start (a moved split) borrows
  // nothing and, with the sizes unchanged, allocates nothing.
  if (ComplementWork.Count() < N) ComplementWork.SetCount(N);
  float* x = ComplementWork.Items();
  // Wider kernels than the transform cannot be convolved without wrapping: their tail
  // is left out.
  const int32_t L = std::min(other.Kernel.Count(), N);
  const float* k = other.Kernel.Items();
  for (int32_t i = 0; i < L; ++i) x[i] = -k[i];
  std::fill(x + L, x + N, 0.0f);
  x[other.Kernel.Count() / 2 < N ? other.Kernel.Count() / 2 : 0] += 1.0f;
  FFT.SetSize(N);
  FFT.Forward(x);
  MultiplySpectra(Spectrum.Items(), x, N);
}

void ZFIRFilter::Process(ZFIRFilterState& state, const float* input, float* output, int32_t count) const {
  if (count <= 0) return;
  const int32_t N = FFTSize;
  if (N < 2) {
    // One tap (or none): no transform, no delay.
    const float tap = Kernel.Count() > 0 ? Kernel[0] : 0.0f;
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * tap;
    return;
  }
  if (FFT.Size != N || Spectrum.Count() < N) {
    // Not prepared for its size (FFTSize changed by hand): silence, never a bad read.
    std::fill(output, output + count, 0.0f);
    return;
  }
  const int32_t B = N / 2;
  if (state.Overlap.Count() < B) state.Overlap.SetCount(B);
  if (state.ResetPending) {
    state.ResetPending = 0;
    state.OutputQueue.PushValue(0.0f, B);
  }
  state.InputQueue.Push(input, count);
  if (state.InputQueue.Fill() >= B) {
    if (state.Frame.Count() < N) state.Frame.SetCount(N);
    float* frame = state.Frame.Items();
    float* overlap = state.Overlap.Items();
    const float scale = FFT.Scale;
    const bool scaled = std::fabs(double(scale) - 1.0) >= 1e-10;
    while (state.InputQueue.Fill() >= B) {
      state.InputQueue.Pop(frame, B);
      std::fill(frame + B, frame + N, 0.0f);
      FFT.Forward(frame);
      MultiplySpectra(frame, Spectrum.Items(), N);
      FFT.Inverse(frame);
      if (scaled) {
        for (int32_t i = 0; i < N; ++i) frame[i] *= scale;
      }
      for (int32_t i = 0; i < B; ++i) frame[i] += overlap[i];
      state.OutputQueue.Push(frame, B);
      std::memcpy(overlap, frame + B, size_t(B) * sizeof(float));
    }
  }
  state.OutputQueue.Pop(output, count);
}
