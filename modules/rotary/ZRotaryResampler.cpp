/*
 * Thins a signal to a lower rate and rebuilds it, one sub-block at a time. Setup comes first, as
 * it designs the filters that both directions use. Each Decimate is then paired with an
 * Interpolate on the same channel state, given the count Decimate returned: Decimate only reads
 * the phase, and Interpolate alone moves it on.
 */
#include "modules/rotary/ZRotaryResampler.h"

#include "library/dsp/ZFilterCascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 1 / (2 cos((2k - 1) pi / 40)) for k = 10 down to 1.
constexpr double kButterworth20[10] = {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216,
                                       0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992};

} // namespace

// The constant is 1/40000, so below the cap the reduced rate stays at 40 kHz or more. The cap
// applies before the conversion, so a huge rate cannot overflow the integer.
int32_t ZRotaryResampler::EconomyFactor(bool economy, double rate) {
  if (!economy || !std::isfinite(rate)) return 1;
  const double f = std::trunc(rate * 2.5e-05);
  return f < 2.0 ? 1 : int32_t(std::min(f, 256.0));
}

bool ZRotaryResampler::Setup(int32_t newFactor, double rate) {
  if (std::fabs(rate - sampleRate) < 1e-10 && newFactor == factor) return false;
  sampleRate = rate;
  factor = newFactor;
  if (factor <= 1) return false;
  for (int32_t s = 0; s < 10; ++s)
    decimation.Stages[s].Setup(ZBiquadFilter::kLowPass, 20000.0, rate, kButterworth20[s], 0.0);
  decimation.Count = 10;
  for (int32_t s = 0; s < 10; ++s) interpolation.Stages[s] = decimation.Stages[s];
  interpolation.Count = 10;
  // Scaling the numerator of one stage is enough, since the gains of cascaded stages multiply.
  ZBiquadFilter& first = interpolation.Stages[0];
  first.B0 *= double(factor);
  first.B1 *= double(factor);
  first.B2 *= double(factor);
  first.Changed = 1;
  return true;
}

int32_t ZRotaryResampler::Decimate(ChannelState& state, const float* input, float* output, int32_t count) {
  if (factor <= 1) {
    if (count > 0 && output != input) std::memmove(output, input, size_t(count) * sizeof(float));
    return count;
  }
  if (count <= 0) return 0;
  ProcessFilterCascade(decimation.Stages, state.decimation, decimation.Count, input, output, count, true);
  const int32_t p = state.phase;
  // Rounds up: 256 samples from phase 1 at factor 2 keep (256 - 1 + 1) / 2 = 128.
  const int32_t m = std::max(0, (count - p + factor - 1) / factor);
  for (int32_t i = 0; i < m; ++i) output[i] = output[p + i * factor];
  return m;
}

void ZRotaryResampler::Interpolate(ChannelState& state, float* buffer, int32_t full, int32_t reduced) {
  if (factor < 2 || full < 0) return;
  const int32_t p = state.phase, c = factor;
  int32_t last;
  if (reduced > 0) {
    for (int32_t i = reduced - 1; i >= 0; --i) {
      const float v = buffer[i];
      const int32_t at = p + c * i;
      // The zeros after every placed sample but the last (they may overwrite reduced
      // samples already moved, never ones still to move: those lie below at).
      if (i < reduced - 1) std::memset(buffer + at + 1, 0, size_t(c - 1) * sizeof(float));
      buffer[at] = v;
    }
    if (p > 0) std::memset(buffer, 0, size_t(p) * sizeof(float));
    last = p + c * (reduced - 1);
  } else {
    std::memset(buffer, 0, size_t(std::min(p, full)) * sizeof(float));
    last = p;
  }
  if (last + 1 < full) std::memset(buffer + last + 1, 0, size_t(full - last - 1) * sizeof(float));
  ProcessFilterCascade(interpolation.Stages, state.interpolation, interpolation.Count, buffer, buffer, full, true);
  // The next grid point, counted from the end of this sub-block: 128 samples at factor 2 from
  // phase 0 over 255 give 256 - 255 = 1.
  state.phase = reduced * c + p - full;
}

void ZRotaryResampler::ClearStates() {
  for (ChannelState& s : states) s = ChannelState{};
}

int32_t SamplesIn10ms(double rate) { return int32_t(std::ceil(rate * 0.01)); }
