// Changing a buffer's length by band-limited interpolation.
#include "library/io/audio/ZResampleSincTable.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/kernels/ZVectorInterpolate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Outputs rendered per kernel call, and input samples per high-quality block.
constexpr int32_t kRenderBlock = 1024;
constexpr int32_t kInputBlock = 1024;
constexpr int32_t kSide = kResampleSincSideTaps;
// The farthest read comes from the last sample of a block and lands at index kSide + 1023 + kSide,
// which is inside the array.
constexpr int32_t kWork = kSide + kInputBlock + kSide + 1;

inline double Lerp(double a, double b, double g) { return a + (b - a) * g; }

void Scale(float* samples, int32_t count, float gain) {
  for (int32_t i = 0; i < count; ++i) samples[i] *= gain;
}

} // namespace

// The target must already have its length and channels. Shared channels are rendered through the
// cubic kernel, and further target channels are filled with silence.
void ZSampleBuffer::RenderInterpolated(ZSampleBuffer& target, double start, double step, float gain) const {
  const int32_t n = target.length_;
  const int32_t channels = std::min(target.samples_.Count(), samples_.Count());
  for (int32_t c = 0; c < channels; ++c) {
    const float* source = samples_[c];
    // The kernel reads the guard before sample 0, which only our own blocks have.
    ZSampleBuffer guarded;
    if (borrowed_) {
      // The copy has to live as long as source points into it, so it is declared once per channel,
      // outside the block loop.
      guarded.SetSize(1, length_);
      std::memcpy(guarded.samples_[0], source, size_t(length_) * sizeof(float));
      source = guarded.samples_[0];
    }
    float* out = target.samples_[c];
    for (int32_t k = 0; k < n; k += kRenderBlock) {
      const int32_t count = std::min(kRenderBlock, n - k);
      // Each block's position is computed afresh from k instead of being summed up, so rounding
      // does not build up over a long render.
      ResampleCubic(out + k, count, source, length_ - 2, start + double(k) * step, step);
    }
    if (gain != 1.0f) Scale(out, n, gain);
  }
  for (int32_t c = channels; c < target.samples_.Count(); ++c) {
    std::memset(target.samples_[c], 0, size_t(n) * sizeof(float));
  }
}

void ZSampleBuffer::ResampleHighQuality(ZSampleBuffer& target, double ratio) const {
  const double* T = ResampleSincTable();
  const int32_t n = target.length_;
  const int64_t L = length_;
  for (int32_t c = 0; c < target.samples_.Count(); ++c) {
    float* out = target.samples_[c];
    // For a channel the source lacks, k stays 0 and the final memset silences the whole output.
    int32_t k = 0;
    if (c < samples_.Count()) {
      const float* x = samples_[c];
      // The block's samples with kSide before and enough after it for the last position;
      // zeros stand outside the input.
      double work[kWork];
      // The position carries on from block to block. A block ends once p reaches e, and the next
      // one reloads work around the new range.
      double p = 0.0;
      for (int64_t b = 0; b < L && k < n; b += kInputBlock) {
        const int64_t e = b + std::min<int64_t>(kInputBlock, L - b);
        for (int32_t m = 0; m < kWork; ++m) {
          const int64_t at = b - kSide + m;
          work[m] = at >= 0 && at < L ? double(x[at]) : 0.0;
        }
        while (p < e && k < n) {
          const int64_t i = int64_t(p);
          // The fraction of p picks the table entries. With 128 phases, p = 10.25 gives cf = 32
          // and c2 = 96: sample 9 is 1.25 away and reads T[160], while sample 11 is 0.75 away and
          // reads T[96].
          const double cf = (p - double(i)) * kResampleSincPhases;
          const int32_t d = int32_t(cf);
          const double f = cf - d;
          const double c2 = kResampleSincPhases - cf;
          // On a whole position c2 equals the phase count, so the after taps start one full row
          // further on, which is the correct distance of j + 1.
          const int32_t d2 = int32_t(c2);
          const double f2 = c2 - d2;
          const double* w = work + kSide + (i - b);
          double acc = w[0] * Lerp(T[d], T[d + 1], f);
          for (int32_t j = 0; j < kSide; ++j) {
            const double* before = T + (j + 1) * kResampleSincPhases + d;
            const double* after = T + j * kResampleSincPhases + d2;
            acc = acc + w[-1 - j] * Lerp(before[0], before[1], f);
            acc = acc + w[1 + j] * Lerp(after[0], after[1], f2);
          }
          out[k++] = float(acc);
          p = p + ratio;
        }
      }
    }
    // Positions that never fell inside the input (rounding at the very end) read silence.
    if (k < n) std::memset(out + k, 0, size_t(n - k) * sizeof(float));
  }
}

void ZSampleBuffer::Resample(int32_t length, bool highQuality, bool scaleByRatio) {
  if (length == length_) return;
  if (length <= 0) {
    Clear();
    name_ = ZString();
    return;
  }
  // Input samples per output sample: 4000 to 2000 gives 2.0, which is also the gain when scaling
  // is asked for.
  const double ratio = double(length_) / length;
  const float gain = scaleByRatio ? float(ratio) : 1.0f;
  ZSampleBuffer result;
  result.sampleRate_ = sampleRate_;
  result.SetSize(channelCount_, length);
  if (highQuality) {
    ResampleHighQuality(result, ratio);
    // Floats next to 1 differ from it by about 6e-8 or more, so this skips the pass only when the
    // ratio rounds to exactly 1.
    if (scaleByRatio && std::fabs(float(ratio) - 1.0f) >= 1e-10f) {
      for (int32_t c = 0; c < result.samples_.Count(); ++c) Scale(result.samples_[c], length, gain);
    }
  } else {
    RenderInterpolated(result, 0.0, ratio, gain);
  }
  // Storage is exchanged last, because both renderers read this buffer's samples while filling the
  // result.
  TakeStorageOf(result);
}
