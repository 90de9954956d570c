/*
 * Distorts one channel block at a time with a saturator followed by a polynomial shaper, then
 * evens out the level and high-passes the result. SetSampleRate prepares the filters and
 * SetParameters the curves, so both come before Process. Coefficients are shared by the channels,
 * while filter and saturator memory lives in each ChannelState.
 */
#include "modules/rotary/ZRotaryAmp.h"

#include "library/dsp/ZFilterCascade.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/platform/ZVectorPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 1 / (2 cos((2k - 1) pi / 32)) for k = 8 down to 1.
constexpr double kButterworth16[8] = {5.1011486187, 1.7224470982, 1.060677686,  0.7881546235,
                                      0.6468217834, 0.5669440348, 0.5224986149, 0.5024192862};

} // namespace

ZRotaryAmp::ZRotaryAmp() {
  saturator.Amount = 1.0f;
  saturator.Type = -1;
  saturator.Antialiased = 1;
  saturator.Normalized = 1;
  saturator.Setup(0, 0.0, true, false);
}

void ZRotaryAmp::SetSampleRate(double rate) {
  sampleRate = rate;
  highPass.Setup(ZBiquadFilter::kHighPass, 10.0, rate, 0.7071067811865476, 0.0);
  // The cutoff stays at or below half the base rate: 20000 Hz at 48000, but 16000 Hz at 32000.
  const double cutoff = std::min(rate * 0.5, 20000.0);
  for (int32_t s = 0; s < 8; ++s)
    lowPass.Stages[s].Setup(ZBiquadFilter::kLowPass, cutoff, double(kFactor) * rate, kButterworth16[s], 0.0);
  lowPass.Count = 8;
  lowPass.Stages[0].PairedProcessing = 1;
  PrepareFilterPairs(lowPass.Stages, lowPass.Count);
}

void ZRotaryAmp::SetParameters(int32_t ampType, double drive, double character, bool oversample) {
  type = ampType;
  oversampling = oversample;
  saturator.Setup(ampType == kVintage1 ? 5 : 6, 0.0, true, false);
  const double d = drive * drive;
  saturator.Amount = float(d);
  saturator.EvenHarmonics = float(1.0 + 2.0 * character);
  shaper.weights[2] = -character * d;
  shaper.weights[4] = ampType >= kModern ? d * 1.2 : d;
  const double p = ((17.5264136643 * d - 46.6135516388) * d + 47.040933354) * d + 0.0649834137338;
  const double q = (-0.00296672684567 * d + 0.036371507976) * d + 1.07280905924;
  const double g = p * (1.0 - character + character * q);
  // The constant is ln(10) / 20, so g is a level in decibels that is taken back. Drive 1 with
  // character 0 gives about 18 dB, a factor near 0.126.
  compensation = float(std::exp(-0.11512925464970228 * g));
}

void ZRotaryAmp::ClearStates() {
  for (ChannelState& state : states) state = ChannelState{};
}

void ZRotaryAmp::Shape(ChannelState& state, float* work, int32_t count) {
  saturator.Process(&state.saturator, double(saturator.Amount), 0.0, work, work, count);
  shaper.Process(work, count);
  if (type >= kModern) Clamp(work, work, count, -1.0f, 1.0f);
}

void ZRotaryAmp::Oversample(ChannelState& state, const float* input, float* output, int32_t count) {
  const int32_t w = kFactor * count;
  // The scratch buffer belongs to the object, so two channels must not be oversampled at the same
  // time.
  float* scratch = oversampled_;
  std::memset(scratch, 0, size_t(w) * sizeof(float));
  // Only one in kFactor samples is non-zero, which lowers the level by that factor; the
  // multiplication restores it.
  for (int32_t i = 0; i < count; ++i) scratch[kFactor * i] = input[i] * float(kFactor);
  ProcessFilterCascade(lowPass.Stages, state.up, lowPass.Count, scratch, scratch, w, true);
  Shape(state, scratch, w);
  // The same filter runs again with its own state, removing what shaping added above the cutoff
  // before samples are dropped.
  ProcessFilterCascade(lowPass.Stages, state.down, lowPass.Count, scratch, scratch, w, true);
  for (int32_t i = 0; i < count; ++i) output[i] = scratch[kFactor * i];
}

void ZRotaryAmp::Process(ChannelState& state, const float* input, float* output, int32_t count) {
  if (count <= 0) return;
  if (oversampling) {
    for (int32_t at = 0; at < count; at += kMaxFrames)
      Oversample(state, input + at, output + at, std::min(kMaxFrames, count - at));
  } else {
    if (output != input) std::memmove(output, input, size_t(count) * sizeof(float));
    Shape(state, output, count);
  }
  VectorMultiplyConstantInPlace(output, count, compensation);
  // Runs last because uneven shaping can produce a constant offset, which the 10 Hz high-pass
  // removes.
  BiquadFloat(&highPass, &state.highPass, output, output, count);
}
