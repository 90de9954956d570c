/*
 * Raises host blocks to Factor times the rate and brings processed blocks back down. Configure
 * stores the settings and lets Design build one of two low-pass filters, which channels share; the
 * histories and buffers live in each channel. Reserve has to follow a change of factor, because
 * block lengths are cut to what the buffers hold at the current factor. For each block, Upsample
 * or PrepareOutput comes first, the caller fills OutputBuffer, and Downsample filters and
 * decimates it.
 */
#include "library/dsp/ZOversampler.h"

#include "library/kernels/ZVectorGather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
// 20 kHz at 44.1 kHz, as a share of the host rate.
constexpr double kIIRCutoff = 0.45351473922902497;
// The kernel spans about 5.33 ms (1 / 187.5 s) of the oversampled signal.
constexpr double kKernelSeconds = 0.005333333333333333;

} // namespace

ZOversampler::ZOversampler() { Design(); }

bool ZOversampler::Configure(double sampleRate, int32_t factor, bool linearPhase) {
  if (factor < 1 || !std::isfinite(sampleRate) || sampleRate < 1.0) factor = 1;
  const bool changed =
      std::fabs(sampleRate - BaseRate) >= 1e-10 || factor != Factor || linearPhase != LinearPhase;
  // Returning here keeps the existing coefficients and spectrum.
  if (!changed) return false;
  BaseRate = sampleRate;
  Factor = factor;
  LinearPhase = linearPhase;
  Design();
  return true;
}

void ZOversampler::Design() {
  // An earlier design stays in the members at factor 1, so the other methods test Factor before
  // they use a filter.
  if (Factor < 2) return;
  const double r = BaseRate, R = double(Factor) * r;
  if (!LinearPhase) {
    for (int32_t i = 0; i < kStages; ++i) {
      // Butterworth Q for each pole pair of a 20th-order filter: i = 0 gives 1 / (2 sin 4.5°),
      // about 6.37.
      const double q = 1.0 / (2.0 * std::sin(double(2 * i + 1) * kPi / 40.0));
      // The cutoff scales with the host rate, but the section is designed at the oversampled rate
      // it runs at.
      Cascade.Stages[i].Setup(ZBiquadFilter::kLowPass, kIIRCutoff * r, R, q, 0.0);
    }
    StageCount = kStages;
    Cascade.Stages[0].PairedProcessing = 1;
    // The pair states now, so that the audio thread never allocates them.
    PrepareFilterPairs(Cascade.Stages, kStages);
    return;
  }
  const int64_t c = std::llrint(R * kKernelSeconds);  // ties to even
  // Becomes the smallest power of two, from 4 up, that is not below c.
  int64_t d = c;
  if (c >= 3) {
    d = 4;
    while (d < c) d <<= 1;
  }
  // Takes whichever of d and d / 2 is nearer to c, and d / 2 on a tie. At 44.1 kHz and factor 2, c
  // is 470 and d is 512; the distances are 42 and 214, so 512 wins.
  const int64_t size = std::llabs(c - d) < std::llabs(d / 2 - c) ? d : d / 2;
  FIR.DesignLowPass(0.49 * r, R, int32_t(std::min<int64_t>(size, 1 << 24)), -1.0, true);
  FIR.UpdateSpectrum();
}

void ZOversampler::ResetChannel(ZOversamplerChannel& channel) const {
  if (Factor < 2) return;
  if (!LinearPhase) {
    std::fill(std::begin(channel.UpHistory), std::end(channel.UpHistory), BiquadState{});
    std::fill(std::begin(channel.DownHistory), std::end(channel.DownHistory), BiquadState{});
    return;
  }
  // The queues keep their storage, so the next blocks do not allocate.
  channel.UpState.Reset();
  channel.DownState.Reset();
}

void ZOversampler::Reserve(ZOversamplerChannel& channel, int32_t hostFrames) const {
  const int32_t n = std::max(hostFrames, 0) * Factor;
  // Buffers only grow, so reserving a shorter block later does not reduce the capacity.
  if (channel.UpsampledBuffer.Count() < n) channel.UpsampledBuffer.SetCount(n);
  if (channel.OutputBuffer.Count() < n) channel.OutputBuffer.SetCount(n);
  if (Factor >= 2 && LinearPhase && FIR.FFTSize >= 2) {
    for (ZFIRFilterState* state : {&channel.UpState, &channel.DownState}) state->Reserve(FIR.FFTSize, n);
  }
}

int32_t ZOversampler::Capacity(const ZOversamplerChannel& channel) const {
  // The smaller buffer sets the limit, so neither can be overrun; the division turns oversampled
  // samples into host samples.
  return std::min(channel.UpsampledBuffer.Count(), channel.OutputBuffer.Count()) / std::max(Factor, 1);
}

int32_t ZOversampler::Fit(const ZOversamplerChannel& channel, int32_t count) const {
  return std::clamp(count, 0, Capacity(channel));
}

int32_t ZOversampler::GetLatency() const {
  if (Factor < 2 || !LinearPhase) return 0;
  // Counts both passes in oversampled samples. A kernel of 1025 and an FFT of 2048 sum to 3073,
  // made even as 3072, which is 1536 host samples at factor 2.
  return ((FIR.Kernel.Count() + FIR.FFTSize) & ~1) / Factor;
}

int32_t ZOversampler::GetTailLength() const {
  if (Factor < 2) return 0;
  return LinearPhase ? FIR.Kernel.Count() / Factor : 1024;
}

void ZOversampler::Filter(ZFIRFilterState& fir, BiquadState* iir, float* buffer, int32_t n) {
  if (n <= 0) return;
  if (LinearPhase) FIR.Process(fir, buffer, buffer, n);
  else ProcessFilterCascade(Cascade.Stages, iir, StageCount, buffer, buffer, n, true);
}

void ZOversampler::Upsample(ZOversamplerChannel& channel, const float* input, int32_t count) {
  count = Fit(channel, count);
  const int32_t F = Factor, n = count * F;
  channel.BlockLength = n;
  float* up = channel.UpsampledBuffer.Items();
  // The loop below writes only every F-th sample, so the gaps must already be zero.
  if (n > 0) std::memset(up, 0, size_t(n) * sizeof(float));
  if (input && count > 0) {
    // The gain F restores the level the low-pass takes away with the images.
    const float gain = float(F);
    for (int32_t i = 0; i < count; ++i) up[size_t(i) * size_t(F)] = input[i] * gain;
    if (F >= 2) Filter(channel.UpState, channel.UpHistory, up, n);
  }
  // Clearing the output means a plug-in that writes nothing gives silence, not the previous block.
  if (n > 0) std::memset(channel.OutputBuffer.Items(), 0, size_t(n) * sizeof(float));
}

void ZOversampler::PrepareOutput(ZOversamplerChannel& channel, int32_t count) {
  count = Fit(channel, count);
  const int32_t n = count * Factor;
  channel.BlockLength = n;
  if (n > 0) std::memset(channel.OutputBuffer.Items(), 0, size_t(n) * sizeof(float));
}

void ZOversampler::Downsample(ZOversamplerChannel& channel, float* output, int32_t count, bool accumulate) {
  count = Fit(channel, count);
  if (!output || count <= 0) return;
  const int32_t F = Factor, n = count * F;
  float* out = channel.OutputBuffer.Items();
  // The filter must run before decimation, or content above half the host rate would fold into the
  // output. It works in place and advances the history, so call this once per block.
  if (F >= 2) Filter(channel.DownState, channel.DownHistory, out, n);
  // Every F-th sample, by the decimation kernels (values moved or added, nothing else).
  if (accumulate) {
    GatherStridedAdd(output, out, count, F);
  } else {
    GatherStrided(output, out, count, F);
  }
}
