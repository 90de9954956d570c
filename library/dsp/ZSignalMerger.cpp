/*
 * Merges an input block into an output that already holds the signals before it. Process cuts the
 * block into chunks; for each one, Combine reads the input and the old output into a scratch
 * buffer per channel, then MixInto blends that buffer over the output, so the old output must stay
 * intact until Combine is done. Plain mixing goes straight to MixInto. Delay lines, filter states
 * and crossing counters persist in one Channel per channel across chunks and calls, so Setup has
 * to run first and its reruns clear that history.
 */
#include "library/dsp/ZSignalMerger.h"


#include <algorithm>
#include <cmath>
#include <cstring>

// Indexed by the mode number, so the order has to match the Mode enum below.
const char* const ZSignalMerger::kModeNames[kModes] = {
    "Mix", "Frequency modulation", "Frequency modulation (abs)", "Ring modulation", "Frequency shift",
    "Maximization", "Convolution", "Sync"};

namespace {

// Largest n that Combine may be given, since the combined and work buffers are sized from it.
constexpr int32_t kChunk = 1024;
// 200 samples per unit depth at 44.1 kHz.
constexpr double kConvolutionSeconds = 0.0045351473922902496;

enum Mode : int32_t { kMix, kFM, kFMAbs, kRing, kShift, kMax, kConvolution, kSync };

// The interpolated read of a power-of-two ring at x behind its write index: sinc with the
// "Sinc" option, else the four-point Catmull-Rom cubic.
float ReadRing(const ZInterpolatedRing& ring, double x) {
  return ring.sinc ? ZInterpolatedRing::ReadSinc(ring, x) : ZRingBuffer::ReadCubic(ring, x);
}

// Writes one sample at the ring's write index and advances it.
void WriteRing(ZInterpolatedRing& ring, float v) {
  ZRingBuffer& r = ring.ring;
  const int32_t w = r.GetPosition();
  r.Samples()[w] = v;
  // The mask wraps the index only for power-of-two lengths, which Setup ensures: at length 1024,
  // index 1023 is followed by 0.
  r.SetPosition((w + 1) & (r.GetLength() - 1));
}

} // namespace

// History of one channel. Setup replaces the whole object, so no signal from an earlier set-up
// leaks into the next.
struct ZSignalMerger::Channel {
  ZInterpolatedRing delay;                 // FM, FM (abs), Sync
  BiquadState accumulatedNetwork[8] = {};  // frequency shift
  BiquadState inputNetwork[8] = {};
  // Convolution: two rings of the same length and position, reserved for the largest
  // depth.
  ZAlignedArray<float> inputRing, accumulatedRing;
  int32_t convolutionLength = 0, convolutionPosition = 0;
  float lastAccumulated = 0.0f, lastInput = 0.0f;  // Sync
  // Both are zero or negative, like the offsets given to the ring reads. The first counts down
  // from the input's last upward crossing; the second holds still between upward crossings of the
  // accumulated signal.
  double sinceCrossing = 0.0, readDelay = 0.0;
  ZAlignedArray<float> combined;  // kChunk samples
  ZAlignedArray<float> work;      // 4 x kChunk samples for the frequency shift
};

ZSignalMerger::ZSignalMerger() = default;
ZSignalMerger::~ZSignalMerger() = default;

void ZSignalMerger::Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay, bool sinc) {
  channels_ = std::max(channels, 0);
  rate_ = sampleRate;
  mode_ = mode >= 0 && mode < kModes ? mode : kMix;
  maxDelay_ = std::clamp(maxDelay, 0, 1 << 22);
  sinc_ = sinc;
  state_.resize(size_t(channels_));
  for (auto& channel : state_) {
    channel = std::make_unique<Channel>();
    channel->combined.SetCount(kChunk);
  }
  if (mode_ == kFM || mode_ == kFMAbs || mode_ == kSync) {
    const int32_t points = sinc_ ? 39 : 5;
    // The deepest read is 2 x maxDelay back, and the interpolation needs its extra points beyond
    // that. With maxDelay 441 and the cubic this is 882 + 4 = 886, so the ring gets 1024 samples.
    const int64_t least = int64_t(std::max(2 * maxDelay_, 1)) + points - 1;
    int32_t size = 2;
    while (size <= least) size <<= 1;
    for (auto& channel : state_) {
      channel->delay.ring.SetSize(size);
      channel->delay.ring.Zero();
      channel->delay.SetPoints(sinc_);
    }
  } else if (mode_ == kShift) {
    // The coefficients are shared by the channels, while each channel keeps separate states for
    // its input and its accumulated signal.
    ZBiquadFilter::SetupAllpassBank(network_, 0);
    for (auto& channel : state_) channel->work.SetCount(4 * kChunk);
  } else if (mode_ == kConvolution) {
    // The window holds the current sample plus the truncated depth length: at 48 kHz, 217.7
    // becomes 217, giving 218 slots.
    const double most = std::trunc(kMaxConvolutionDepth * kConvolutionSeconds * rate_);
    const int32_t n = int32_t(std::clamp(most, 0.0, double(1 << 20))) + 1;
    for (auto& channel : state_) {
      channel->inputRing.SetCount(n);
      channel->accumulatedRing.SetCount(n);
    }
  }
}

void ZSignalMerger::MixInto(const float* const* sources, double m, double mStep, float* const* outputs,
                            int32_t channels, int32_t count, int32_t offset, bool ramp) {
  if (count <= 0 || !sources || !outputs) return;
  for (int32_t c = 0; c < channels; ++c) {
    const float* source = sources[c];
    // The offset moves the output only. Sources are read from index 0, because Process passes
    // chunk buffers that restart with every chunk.
    float* out = outputs[c] ? outputs[c] + offset : nullptr;
    if (!source || !out) continue;
    if (ramp) {
      for (int32_t i = 0; i < count; ++i) {
        const double mi = m + double(i) * mStep;
        const double wet = std::clamp(mi, -1.0, 1.0), dry = std::min(2.0 - std::fabs(mi), 1.0);
        out[i] = float(wet * double(source[i]) + dry * double(out[i]));
      }
      continue;
    }
    // Constant m has shortcuts that agree with the general law: 0 leaves the output alone, 1 adds
    // the source and 2 replaces the output.
    if (std::fabs(m) < 1e-10) continue;
    if (std::fabs(m - 1.0) < 1e-10) {
      for (int32_t i = 0; i < count; ++i) out[i] += source[i];
      continue;
    }
    if (std::fabs(m - 2.0) < 1e-10) {
      std::memmove(out, source, size_t(count) * sizeof(float));
      continue;
    }
    const float wet = float(std::clamp(m, -1.0, 1.0));
    const double dry = std::min(2.0 - std::fabs(m), 1.0);
    // Up to |m| = 1 the dry factor is 1 and this pass can be skipped. At m = 1.5 the output is
    // halved before the full source is added.
    if (std::fabs(dry - 1.0) >= 1e-10) {
      const float d = float(dry);
      for (int32_t i = 0; i < count; ++i) out[i] *= d;
    }
    for (int32_t i = 0; i < count; ++i) out[i] += wet * source[i];
  }
}

void ZSignalMerger::Process(float* const* inputs, double m, double mStep, double depth, double depthStep,
                            float* const* outputs, int32_t count, bool rampMix, bool rampDepth) {
  if (count <= 0 || !inputs || !outputs) return;
  const int32_t channels = std::min(channels_, int32_t(state_.size()));
  if (mode_ == kMix) {
    MixInto(inputs, m, mStep, outputs, channels, count, 0, rampMix);
    return;
  }
  // A fixed pointer table keeps Process free of allocation; more than 64 channels are handled in
  // groups.
  const float* combined[64];
  for (int32_t at = 0; at < count; at += kChunk) {
    const int32_t n = std::min(kChunk, count - at);
    for (int32_t first = 0; first < channels; first += 64) {
      const int32_t group = std::min(64, channels - first);
      for (int32_t k = 0; k < group; ++k) {
        const int32_t c = first + k;
        float* out = state_[size_t(c)]->combined.Items();
        // A channel lacking its input or output contributes zeros and its history stands still. If
        // the output exists, MixInto still applies the dry factor to it.
        if (inputs[c] && outputs[c]) Combine(c, inputs[c] + at, outputs[c] + at, out, n, depth, depthStep, rampDepth);
        else std::fill(out, out + n, 0.0f);
        combined[k] = out;
      }
      MixInto(combined, m, mStep, outputs + first, group, n, at, rampMix);
    }
    // Combine and MixInto count their ramps from the chunk's first sample, so the start values
    // move on here to keep the ramp continuous across chunks.
    if (rampMix) m += double(n) * mStep;
    if (rampDepth) depth += double(n) * depthStep;
  }
}

void ZSignalMerger::Combine(int32_t c, float* x, const float* y, float* out, int32_t n, double depth,
                            double depthStep, bool rampDepth) {
  Channel& s = *state_[size_t(c)];
  const double D = double(maxDelay_);
  auto depthAt = [&](int32_t i) { return rampDepth ? depth + double(i) * depthStep : depth; };
  switch (mode_) {
    case kFM:
    case kFMAbs:
      for (int32_t i = 0; i < n; ++i) {
        x[i] = std::clamp(x[i], -1.0f, 1.0f);
        WriteRing(s.delay, y[i]);
        const double d = depthAt(i);
        // With D = 441 and depth 1, the plain mode reads 0 back at x = 1, 441 at x = 0 and 882 at
        // x = -1. The abs mode reads 0 back at x = 0 and 882 at either extreme. The clamp above
        // and depths within 0 to 1 keep this inside the span the ring was sized for.
        const double argument = mode_ == kFM ? d * D * (double(x[i]) - 1.0) : -std::fabs(double(x[i])) * d * 2.0 * D;
        out[i] = ReadRing(s.delay, argument);
      }
      break;
    case kRing:
      for (int32_t i = 0; i < n; ++i) out[i] = x[i] * y[i];
      break;
    case kShift: {
      float* ax = s.work.Items();
      float* bx = ax + kChunk;
      float* ay = bx + kChunk;
      float* by = ay + kChunk;
      // Odd sections form one path and even sections the other. Both signals run through both
      // paths, each with its own states, so that their phases can be paired below.
      ZBiquadFilter* chainA[4] = {&network_[1], &network_[3], &network_[5], &network_[7]};
      ZBiquadFilter* chainB[4] = {&network_[0], &network_[2], &network_[4], &network_[6]};
      BiquadState* inA[4] = {&s.inputNetwork[1], &s.inputNetwork[3], &s.inputNetwork[5], &s.inputNetwork[7]};
      BiquadState* inB[4] = {&s.inputNetwork[0], &s.inputNetwork[2], &s.inputNetwork[4], &s.inputNetwork[6]};
      BiquadState* accA[4] = {&s.accumulatedNetwork[1], &s.accumulatedNetwork[3], &s.accumulatedNetwork[5],
                              &s.accumulatedNetwork[7]};
      BiquadState* accB[4] = {&s.accumulatedNetwork[0], &s.accumulatedNetwork[2], &s.accumulatedNetwork[4],
                              &s.accumulatedNetwork[6]};
      ProcessFilterCascadeIndirect(chainA, inA, 4, x, ax, n, true);
      ProcessFilterCascadeIndirect(chainB, inB, 4, x, bx, n, true);
      ProcessFilterCascadeIndirect(chainA, accA, 4, y, ay, n, true);
      ProcessFilterCascadeIndirect(chainB, accB, 4, y, by, n, true);
      // With the two paths a quarter period apart this is sin(x)cos(y) + cos(x)sin(y) = sin(x +
      // y): the sum frequency remains and the difference cancels.
      for (int32_t i = 0; i < n; ++i) out[i] = bx[i] * ay[i] + ax[i] * by[i];
      break;
    }
    case kMax:
      for (int32_t i = 0; i < n; ++i) out[i] = std::max(x[i], y[i]);
      break;
    case kConvolution: {
      // Uses the depth at the chunk's start, so a depth ramp changes the window length only
      // between chunks.
      const double L = std::trunc(depth * kConvolutionSeconds * rate_);
      const int32_t capacity = s.inputRing.Count();
      // Depths beyond the set-up's largest use the longest reserved window.
      const int32_t N = std::isfinite(L) ? int32_t(std::clamp(L + 1.0, 1.0, double(capacity))) : 1;
      // The position must restart with the length. Shrinking from 201 to 101 with p at 150 would
      // step past the wrap test below and run on through the ring.
      if (N != s.convolutionLength) {
        s.convolutionLength = N;
        s.convolutionPosition = 0;
      }
      // N is at least 1, so the divisor is too; for N = 201 the root 14.18 truncates to 14.
      const float scale = float(1.0 / std::trunc(std::sqrt(double(N))));
      float* a = s.inputRing.Items();
      float* b = s.accumulatedRing.Items();
      int32_t p = s.convolutionPosition;
      for (int32_t i = 0; i < n; ++i) {
        a[p] = std::fabs(x[i]);
        b[p] = y[i];
        if (++p == N) p = 0;
        // Negative lengths give silence, yet the rings are still fed. A depth too small to reach a
        // whole sample, such as -0.2 samples, truncates to zero and does not count as negative.
        if (L < 0.0) {
          out[i] = 0.0f;
          continue;
        }
        float dot = 0.0f;
        // Both rings share one position, so equal indices hold samples of the same moment and the
        // sum can ignore where the oldest one lies.
        for (int32_t k = 0; k < N; ++k) dot += a[k] * b[k];
        out[i] = dot * scale;
      }
      s.convolutionPosition = p;
      break;
    }
    case kSync: {
      double counter = s.sinceCrossing, readDelay = s.readDelay;
      float lastInput = s.lastInput, lastAccumulated = s.lastAccumulated;
      for (int32_t i = 0; i < n; ++i) {
        if (lastInput < 0.0f && x[i] >= 0.0f) counter = 0.0;
        // Each upward crossing of the accumulated signal jumps the read point back to the input's
        // latest upward crossing. If the input crossed at sample 10 and the accumulated signal
        // crosses at 15, the counter is -5 and the read moves 5 samples back. The limit of -2D
        // keeps it within the ring.
        if (lastAccumulated < 0.0f && y[i] >= 0.0f) readDelay = std::max(counter, -2.0 * D);
        else counter -= 1.0;
        lastInput = x[i];
        lastAccumulated = y[i];
        WriteRing(s.delay, x[i]);
        out[i] = ZRingBuffer::ReadCubic(s.delay, readDelay);  // the cubic, also with sinc
      }
      s.sinceCrossing = counter, s.readDelay = readDelay;
      s.lastInput = lastInput, s.lastAccumulated = lastAccumulated;
      break;
    }
    default:
      std::memmove(out, x, size_t(n) * sizeof(float));
  }
}
