// The sample intake of ZSpectrumAnalyzer: blocks into traces, traces into frames, frames
// into spectra and accumulators. Audio thread: no allocation once configured (mono mixes
// above 1024 samples borrow pooled scratch), and locks are only tried.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "plugin/analysis/ZTriedLock.h"

#include "library/core/containers/ZTempBuffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// out[k] = |packed pair k| x scale for `pairs` pairs (re, im).
void Magnitudes(const float* packed, float* out, int32_t pairs, float scale) {
  int32_t k = 0;
  const __m128 factor = _mm_set1_ps(scale);
  for (; k + 4 <= pairs; k += 4) {
    const __m128 a = _mm_loadu_ps(packed + 2 * k);
    const __m128 b = _mm_loadu_ps(packed + 2 * k + 4);
    const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 m = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
    _mm_storeu_ps(out + k, _mm_mul_ps(m, factor));
  }
  for (; k < pairs; ++k) {
    const float re = packed[2 * k], im = packed[2 * k + 1];
    out[k] = std::sqrt(re * re + im * im) * scale;
  }
}

// x = ln(max(x, floor)) with a NaN taken as the floor; within a few units in the last
// place of the exact logarithm for positive normal input. `floor` must be a positive
// normal number.
void LogFloored(float* x, int32_t n, float floor) {
  const __m128 lowest = _mm_set1_ps(floor);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 sqrtHalf = _mm_set1_ps(0.707106781186547524f);
  const __m128i mantissaMask = _mm_set1_epi32(0x007FFFFF);
  const __m128i halfBits = _mm_set1_epi32(0x3F000000);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 v = _mm_max_ps(_mm_loadu_ps(x + i), lowest);  // NaN -> floor
    const __m128i bits = _mm_castps_si128(v);
    // v = m x 2^e with m in [0.5, 1).
    __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(126)));
    v = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, mantissaMask), halfBits));
    // Below sqrt(1/2): use 2m - 1 and e - 1, so the polynomial's argument stays small.
    const __m128 low = _mm_cmplt_ps(v, sqrtHalf);
    e = _mm_sub_ps(e, _mm_and_ps(one, low));
    v = _mm_add_ps(_mm_sub_ps(v, one), _mm_and_ps(v, low));
    const __m128 z = _mm_mul_ps(v, v);
    __m128 y = _mm_set1_ps(7.0376836292e-2f);
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(-1.1514610310e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(1.1676998740e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(-1.2420140846e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(1.4249322787e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(-1.6668057665e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(2.0000714765e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(-2.4999993993e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, v), _mm_set1_ps(3.3333331174e-1f));
    y = _mm_mul_ps(_mm_mul_ps(y, v), z);
    y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, half));
    v = _mm_add_ps(v, y);
    v = _mm_add_ps(v, _mm_mul_ps(e, _mm_set1_ps(0.693359375f)));
    _mm_storeu_ps(x + i, v);
  }
  for (; i < n; ++i) x[i] = std::log(x[i] > floor ? x[i] : floor);
}

// Lowers every bin that is not a strict local peak above the threshold by the factor
// 10^(-6 x amount).
void EmphasisePeaks(float* s, int32_t n, int32_t fftSize, double amount, double thresholdDb) {
  float loudest = s[0];
  for (int32_t i = 1; i < n; ++i) loudest = s[i] > loudest ? s[i] : loudest;
  const double threshold = double(loudest) * std::pow(10.0, thresholdDb / 20.0);
  const float t = float(std::exp2(-amount * 19.931568569324174));
  int32_t from = 0;
  if (fftSize >= 10) {
    const int32_t last = std::max(n, 5) - 3;
    for (int32_t i = 2; i <= last; ++i) {
      const bool peak = s[i] > threshold && s[i] > s[i - 1] && s[i] > s[i + 1] && s[i - 1] > s[i - 2] &&
                        s[i + 1] > s[i + 2];
      if (!peak) continue;
      for (int32_t j = from; j < i; ++j) s[j] *= t;
      from = i + 1;
    }
  }
  for (int32_t j = from; j < n; ++j) s[j] *= t;
}

} // namespace

void ZSpectrumAnalyzer::AddSamples(const float* const* channels, int32_t count, int32_t channelCount,
                                   int32_t index) {
  if (!channels || count <= 0 || channelCount <= 0 || index > 1) return;
  ZSpectrumTrace& trace = Traces[std::max(index, 0)];
  if (channelCount < 2) {
    FeedTrace(trace, channels[0], count);
    return;
  }
  ZTriedLock hold(InputLock);
  if (!hold.Held()) return;
  switch (ChannelMode) {
    case kLeft: FeedTrace(trace, channels[0], count); break;
    case kRight: FeedTrace(trace, channels[1], count); break;
    case kBothChannels:
      if (index < 0) {
        FeedTrace(Traces[0], channels[0], count);
        FeedTrace(Traces[1], channels[1], count);
      } else {
        AddMonoMix(channels, count, channelCount, trace);
      }
      break;
    case kMonoMix: AddMonoMix(channels, count, channelCount, trace); break;
    default: break;
  }
}

void ZSpectrumAnalyzer::AddMonoMix(const float* const* channels, int32_t count, int32_t channelCount,
                                   ZSpectrumTrace& trace) {
  constexpr int32_t kStackSamples = 1024;
  alignas(32) float onStack[kStackSamples];
  ZTempBuffer pooled;
  float* mix = onStack;
  if (count > kStackSamples) mix = static_cast<float*>(pooled.Acquire(count * int32_t(sizeof(float)))->data);
  if (channelCount == 2) {
    const float* a = channels[0];
    const float* b = channels[1];
    for (int32_t i = 0; i < count; ++i) mix[i] = 0.5f * a[i] + 0.5f * b[i];
  } else {
    const float scale = 1.0f / float(channelCount);
    std::memcpy(mix, channels[0], size_t(count) * sizeof(float));
    for (int32_t c = 1; c < channelCount; ++c) {
      const float* x = channels[c];
      for (int32_t i = 0; i < count; ++i) mix[i] += x[i];
    }
    for (int32_t i = 0; i < count; ++i) mix[i] *= scale;
  }
  FeedTrace(trace, mix, count);
}

void ZSpectrumAnalyzer::FeedTrace(ZSpectrumTrace& trace, const float* samples, int32_t count) {
  if (!samples || count <= 0) return;
  ZTriedLock hold(trace);
  if (!hold.Held() || !trace.IsReady(FFT.Size)) return;
  if (Decimation <= 1 || AntiAliasCount <= 0) {
    Append(trace, samples, count);
    return;
  }
  // Every block is decimated from its own first sample; chunks are whole multiples of D,
  // so chunking does not move the kept samples.
  const int32_t d = Decimation;
  const int32_t chunkMax = (DecimationScratch.Count() / d) * d;
  if (chunkMax <= 0) return;
  float* scratch = DecimationScratch.Items();
  while (count > 0) {
    const int32_t take = std::min(count, chunkMax);
    ProcessFilterCascade(AntiAlias, trace.AntiAliasStates, AntiAliasCount, samples, scratch, take, true);
    const int32_t kept = take / d;
    for (int32_t j = 1; j < kept; ++j) scratch[j] = scratch[j * d];
    Append(trace, scratch, kept);
    samples += take;
    count -= take;
  }
}

void ZSpectrumAnalyzer::Append(ZSpectrumTrace& trace, const float* samples, int32_t count) {
  const int32_t n = FFT.Size;
  ZSpectrumTrace::Stage& stage = trace.Stages[0];
  while (count > 0) {
    const int32_t take = std::min(count, n - stage.Fill);
    if (take <= 0) break;
    std::memcpy(stage.Frame.Items() + stage.Fill, samples, size_t(take) * sizeof(float));
    stage.Fill += take;
    samples += take;
    count -= take;
    if (stage.Fill == n) ProcessFrame(trace, 0);
  }
}

void ZSpectrumAnalyzer::ProcessFrame(ZSpectrumTrace& trace, int32_t s) {
  if (s < 0 || s >= kStageCount) return;
  ZTriedLock hold(trace);  // re-entered when recursing into the next stage
  const int32_t n = FFT.Size;
  ZSpectrumTrace::Stage& stage = trace.Stages[s];
  if (!hold.Held() || n < 2 || stage.Frame.Count() != n || FrameScratch.Count() != n) return;
  const int32_t kept = std::clamp(trace.OverlapLength, 0, n - 1);

  // The next stage takes every second sample of this frame's new samples after the
  // half-band low-pass, and is analysed whenever its own frame fills.
  if (s + 1 < kStageCount && trace.MultiResolution && trace.Stages[s + 1].Frame.Count() == n) {
    ZSpectrumTrace::Stage& next = trace.Stages[s + 1];
    const float* source = stage.Frame.Items() + kept;
    float* scratch = StageScratch.Items();
    int32_t remaining = (n - kept) / 2;
    while (remaining > 0) {
      const int32_t chunk = std::min(remaining, n - next.Fill);
      if (chunk <= 0) break;
      ProcessFilterCascade(StageDecimator, stage.DecimatorStates, StageDecimatorCount, source, scratch, 2 * chunk,
                           true);
      float* out = next.Frame.Items() + next.Fill;
      for (int32_t j = 0; j < chunk; ++j) out[j] = scratch[2 * j];
      next.Fill += chunk;
      source += 2 * chunk;
      remaining -= chunk;
      if (next.Fill == n) ProcessFrame(trace, s + 1);
    }
  }

  const int32_t w = std::min(Window.Size, n);
  float* frame = FrameScratch.Items();
  const float* x = stage.Frame.Items();
  const float* window = Window.Data.Items();
  for (int32_t i = 0; i < w; ++i) frame[i] = x[i] * window[i];
  std::memset(frame + w, 0, size_t(n - w) * sizeof(float));
  FFT.Forward(frame);
  AnalyseFrame(trace, frame, s);

  std::memmove(stage.Frame.Items(), stage.Frame.Items() + (n - kept), size_t(kept) * sizeof(float));
  stage.Fill = kept;
  if (s == 0)
    for (ZSpectrumTraceListener* listener : trace.Listeners) listener->TraceUpdated(trace);
}

void ZSpectrumAnalyzer::AnalyseFrame(ZSpectrumTrace& trace, float* fft, int32_t s) {
  const int32_t n = FFT.Size;
  const int32_t bins = n / 2;
  if (!fft || bins < 1 || Spectrum.Count() != bins || s < 0 || s >= kStageCount) return;
  fft[1] = 0.0f;  // the Nyquist value shares the DC pair
  float* spectrum = Spectrum.Items();
  Magnitudes(fft, spectrum, bins, WindowNormalization);
  if (PeakDetection > 1e-10) EmphasisePeaks(spectrum, bins, n, PeakDetection, PeakDetectionThreshold);
  if (trace.LogDomain) LogFloored(spectrum, bins, 1e-10f);
  for (ZSpectrumAccumulator* a : trace.Stages[s].Accumulators)
    if (a) a->Accumulate(Spectrum);
}
