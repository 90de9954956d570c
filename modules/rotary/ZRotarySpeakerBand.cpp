/*
 * Renders one rotating speaker by cutting the input into blocks of at most kMaxBlock and running
 * the simulator, the model or both on each. The two share the phase: the simulator reads it at the
 * block's start and the model advances it, so the simulator has to run first. Prepare sizes the
 * lines and resets the states before Process can give sound, and LoadAngles supplies the responses
 * the simulator uses.
 */
#include "modules/rotary/ZRotarySpeakerBand.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "modules/rotary/ZAngleIRCache.h"
#include "modules/rotary/ZRotarySpeakerBandScratch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// What a band simulates before it has loaded a set: nothing (the input passes), with the
// default response length the simulator lengths are computed from.
const std::shared_ptr<const ZAngleIRSet>& NoAngles() {
  static const std::shared_ptr<const ZAngleIRSet> none = [] {
    auto set = std::make_shared<ZAngleIRSet>();
    set->length = 1024;
    return std::shared_ptr<const ZAngleIRSet>(std::move(set));
  }();
  return none;
}

// The smallest power of two strictly greater than n.
int32_t PowerOfTwoAbove(int32_t n) {
  // 4096 gives 8192. ReadLine wraps its write position with length - 1 as a mask, which needs a
  // power of two.
  int32_t size = 1;
  while (size <= n && size < (1 << 30)) size <<= 1;
  return size;
}

} // namespace

ZRotarySpeakerBand::ZRotarySpeakerBand(ZTaskPool* pool)
    : cabinet(pool), angles(NoAngles()), scratch_(std::make_unique<Scratch>()) {}

ZRotarySpeakerBand::~ZRotarySpeakerBand() = default;

void ZRotarySpeakerBand::Prepare(int32_t channelCount, double rate) {
  channels = std::clamp(channelCount, 1, 2);
  sampleRate = rate;
  // An unusable rate gives no delay, and the 1e7 cap keeps the cast to int32_t in range.
  const double delay = std::isfinite(rate) && rate > 0.0 ? std::ceil(0.08 * std::min(rate, 1e7)) : 0.0;
  maxDelay = int32_t(delay);
  const int32_t points = sinc ? 39 : 5;
  for (int32_t c = 0; c < 2; ++c) {
    ZInterpolatedRing& line = lines[c];
    if (c >= channels) {
      line.ring.Release();
      line.SetPoints(sinc);
      continue;
    }
    // At 48 kHz maxDelay is 3840, so the cubic reader asks for 7680 + 4 = 7684 and gets 8192
    // samples.
    line.ring.SetSize(PowerOfTwoAbove(std::max(2 * maxDelay, 1) + points - 1));
    line.ring.Zero();
    line.ring.SetPosition(0);
    line.SetPoints(sinc);
  }
  phase = 0.0;
  // The names go in before Setup, which builds the responses from them.
  ApplyIRNames();
  cabinet.Setup(channels, rate);
  for (BiquadState& state : zipperStates) state = BiquadState{};
  std::fill(std::begin(previousDelay), std::end(previousDelay), 0.0f);
  for (ZAngleIRSet::ChannelState& state : simulator) state.Reset();
  ReserveSimulator();
}

void ZRotarySpeakerBand::LoadAngles(ZRotaryAngleLibrary& library, const ZString& prefix, double rate) {
  angles = ZAngleIRCache::Get(library, prefix, rate);
  ReserveSimulator();
}

void ZRotarySpeakerBand::ReserveSimulator() {
  if (!angles || angles->count < 1) return;
  for (ZAngleIRSet::ChannelState& state : simulator) state.Reserve(angles->length);
}

void ZRotarySpeakerBand::Process(float* const* inputs, float* const* outputs, int32_t n, bool add) {
  if (n <= 0) return;
  if (channels == 0) {
    // Not prepared: silence.
    if (!add)
      for (int32_t c = 0; c < 2; ++c) std::memset(outputs[c], 0, size_t(n) * sizeof(float));
    return;
  }
  Scratch& s = *scratch_;
  for (int32_t at = 0; at < n; at += kMaxBlock) {
    const int32_t m = std::min(kMaxBlock, n - at);
    // Inputs that are also outputs are read after the outputs are written: copy them.
    float* in[2];
    float* out[2];
    for (int32_t c = 0; c < 2; ++c) {
      // In mono both entries take input 0, so inputs[1] is not read.
      const int32_t src = std::min(c, channels - 1);
      in[c] = inputs[src] + at;
      out[c] = outputs[c] + at;
    }
    for (int32_t c = 0; c < channels; ++c) {
      bool aliased = false;
      // Each input is checked against both outputs, as output 0 is written before input 1 is read;
      // this covers swapped buffers too.
      for (int32_t o = 0; o < channels; ++o) aliased = aliased || in[c] == out[o];
      if (!aliased) continue;
      std::memcpy(s.input[c], in[c], size_t(m) * sizeof(float));
      in[c] = s.input[c];
    }
    const float a = algorithm;
    // Tells the model whether to add to the outputs or overwrite them.
    bool written = add;
    if (a < 0.99999f) {
      ProcessSimulator(in, out, m, add);
      written = true;
    }
    if (a <= 1e-5f) {
      // The model is skipped here, so the phase is advanced in its place: 6 Hz over 256 samples at
      // 48 kHz is 0.032 turn, about 0.2 radians.
      const double turn = kTwoPi * rotationRate * double(m) / sampleRate;
      phase += reverse ? -turn : turn;
    } else {
      ProcessModel(in, out, m, !written);
    }
    // Has to precede the loop below, which would never end on minus infinity. Its step of 20 pi is
    // ten whole turns and leaves the angle unchanged.
    if (!std::isfinite(phase)) phase = 0.0;
    while (phase < 0.0) phase += 20.0 * kPi;
    phase = std::fmod(phase, kTwoPi);
  }
}

void ZRotarySpeakerBand::ProcessSimulator(float* const* inputs, float* const* outputs, int32_t n, bool add) {
  Scratch& s = *scratch_;
  const int32_t interpolation = sinc ? 2 : 1;
  double increment = rotationRate / sampleRate;
  if (reverse) increment = -increment;
  const double root = std::sqrt(distance * distance + width * width);
  const double c = root > 1e-5 ? std::clamp(width / root, 0.0, 1.0) : 0.0;
  // Phases are in turns here. Distance 1 and width 1 give c = 0.707 and psi = 0.125, which puts
  // the two channels a quarter turn apart.
  const double psi = std::asin(c) / kTwoPi;
  const double centre = phase / kTwoPi;
  // The cosine half of the equal-power blend: algorithm 0.5 at unit band gain gives 0.707 * 1.6 =
  // 1.13.
  const float gs = float(std::cos(double(algorithm) * kPi / 2.0) * 1.6 * double(bandGain));
  for (int32_t ch = 0; ch < channels; ++ch) {
    ZAngleIRSet::ChannelState& state = simulator[ch];
    state.increment = increment;
    state.phase = ch == 0 ? centre + psi : centre - psi;
    state.responseLimit = simulatorLength[ch];
    // Rendered into scratch first, so that with add the earlier output survives until the scaled
    // sum.
    angles->Simulate(state, inputs[ch], s.simulated, n, sampleRate, interpolation, dynamics);
    if (add) {
      AddScaled(outputs[ch], s.simulated, n, gs);
    } else {
      for (int32_t k = 0; k < n; ++k) outputs[ch][k] = s.simulated[k] * gs;
    }
  }
}
