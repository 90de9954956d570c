// The sample intake of ZSpectrumAnalyzer: blocks into traces, traces into frames, frames
// into spectra and accumulators. Audio thread: no allocation once configured, and locks
// are only tried.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZTryLock.h"

#include "library/kernels/ZFilterPairChain.h"
#include "library/kernels/ZVectorSpectrumLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The four sections of a decimator (set up as two pairs) over a block: the pairs side by
// side through BiquadTwoPairsDouble, the histories in the cascade kernel's pair layout,
// so both ways of running them share the states.
void Decimate(ZBiquadFilter* stages, BiquadState* states, int32_t stageCount, const float* in, float* out,
              int32_t count) {
  ZFilterPairState* first = stageCount == 4 && stages[0].PairedProcessing ? stages[0].GetBlockMatrices(&stages[1]) : nullptr;
  ZFilterPairState* second = first ? stages[2].GetBlockMatrices(&stages[3]) : nullptr;
  if (!second) {
    ProcessFilterCascade(stages, states, stageCount, in, out, count, true);
    return;
  }
  BiquadState &s0 = states[0], &s1 = states[1], &s2 = states[2], &s3 = states[3];
  double h1[8] = {s0.x1, s0.x2, s1.x1, s1.x2, s0.y1, s0.y2, s1.y1, s1.y2};
  double h2[8] = {s2.x1, s2.x2, s3.x1, s3.x2, s2.y1, s2.y2, s3.y1, s3.y2};
  constexpr int32_t kChunk = 256;
  alignas(32) double chunk[kChunk];
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kChunk, count - done);
    for (int32_t i = 0; i < n; ++i) chunk[i] = double(in[done + i]);
    BiquadTwoPairsDouble(first, h1, second, h2, chunk, n);
    for (int32_t i = 0; i < n; ++i) out[done + i] = float(chunk[i]);
    done += n;
  }
  s0.x1 = h1[0], s0.x2 = h1[1], s1.x1 = h1[2], s1.x2 = h1[3], s0.y1 = h1[4], s0.y2 = h1[5], s1.y1 = h1[6];
  s1.y2 = h1[7];
  s2.x1 = h2[0], s2.x2 = h2[1], s3.x1 = h2[2], s3.x2 = h2[3], s2.y1 = h2[4], s2.y2 = h2[5], s3.y1 = h2[6];
  s3.y2 = h2[7];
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
  ZTryLock hold(InputLock);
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
  // Mixed and fed in pieces that fit on the stack. A piece is a whole number of decimation
  // steps, so the trace keeps the same samples as from the block in one go.
  constexpr int32_t kStackSamples = 1024;
  alignas(32) float mix[kStackSamples];
  const int32_t d = std::clamp(Decimation, 1, kStackSamples);
  const int32_t piece = kStackSamples - kStackSamples % d;
  const float scale = 1.0f / float(channelCount);
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(piece, count - done);
    if (channelCount == 2) {
      const float* a = channels[0] + done;
      const float* b = channels[1] + done;
      for (int32_t i = 0; i < n; ++i) mix[i] = 0.5f * a[i] + 0.5f * b[i];
    } else {
      std::memcpy(mix, channels[0] + done, size_t(n) * sizeof(float));
      for (int32_t c = 1; c < channelCount; ++c) {
        const float* x = channels[c] + done;
        for (int32_t i = 0; i < n; ++i) mix[i] += x[i];
      }
      for (int32_t i = 0; i < n; ++i) mix[i] *= scale;
    }
    FeedTrace(trace, mix, n);
    done += n;
  }
}

void ZSpectrumAnalyzer::FeedTrace(ZSpectrumTrace& trace, const float* samples, int32_t count) {
  if (!samples || count <= 0) return;
  ZTryLock hold(trace);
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
    Decimate(AntiAlias, trace.AntiAliasStates, AntiAliasCount, samples, scratch, take);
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
  ZTryLock hold(trace);  // re-entered when recursing into the next stage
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
      Decimate(StageDecimator, stage.DecimatorStates, StageDecimatorCount, source, scratch, 2 * chunk);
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
  FramesAnalysed.fetch_add(1, std::memory_order_release);
  if (s == 0)
    for (ZSpectrumTraceListener* listener : trace.Listeners) listener->TraceUpdated(trace);
}

void ZSpectrumAnalyzer::AnalyseFrame(ZSpectrumTrace& trace, float* fft, int32_t s) {
  const int32_t n = FFT.Size;
  const int32_t bins = n / 2;
  if (!fft || bins < 1 || Spectrum.Count() != bins || s < 0 || s >= kStageCount) return;
  fft[1] = 0.0f;  // the Nyquist value shares the DC pair
  float* spectrum = Spectrum.Items();
  PackedMagnitudes(fft, spectrum, bins, WindowNormalization);
  if (PeakDetection > 1e-10) EmphasisePeaks(spectrum, bins, n, PeakDetection, PeakDetectionThreshold);
  if (trace.LogDomain) LogFloored(spectrum, bins, 1e-10f);
  for (ZSpectrumAccumulator* a : trace.Stages[s].Accumulators)
    if (a) a->Accumulate(Spectrum);
}
