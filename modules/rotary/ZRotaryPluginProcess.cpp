// The rotary speaker's block: sub-blocks of up to 256 samples through amp, economy
// down-sampling, crossover and speakers, ambience and up-sampling; then widening, the
// equaliser, the output gain and the dry/wet mix over the whole block.
#include "modules/rotary/ZRotaryPlugin.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Parameters are read once per block and then held, except four that ramp and are sampled at the
// start of each sub-block. ProcessBasicPlugin resolves them, including tempo sync, into one
// BlockSettings and hands it to ProcessSubBlock for each slice. There a pair of pointers follows
// the signal from stage to stage, and WriteSpeakerSettings refreshes a speaker's band just before
// that band runs. Speed positions, filter states and resampler phases persist between calls, so
// slices must be processed in time order.
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLog2e = 1.4426950408889634;

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// A value ramped over the block from where the last block left it.
struct Ramp {
  double value, step;
  // Updates last at once, so build one ramp per parameter and block. Going from 0 to 1 over 1000
  // frames, the sub-blocks see 0, 0.256, 0.512 and 0.768, and the next block starts at 1. An empty
  // block leaves last alone, so the change still ramps later.
  Ramp(double current, double& last, int32_t count) {
    if (std::fabs(current - last) >= 1e-10 && count > 0) {
      value = last;
      step = (current - last) / double(count);
      last = current;
    } else {
      value = current;
      step = 0.0;
    }
  }
  void Advance(int32_t n) { value += step * double(n); }
};

} // namespace

// Constant during a block apart from the ramps, which are pointers because the caller advances
// them between sub-blocks.
struct ZRotaryPlugin::BlockSettings {
  int32_t channels;  // processed: 1 or 2
  bool ampOn, ampOversampling, ambienceOn;
  int32_t ampType;
  float ambience;
  double rate;       // processing rate
  double slow, fast, accelerationSamples;
  Ramp* drive;
  Ramp* character;
  Ramp* algorithm;
  Ramp* dynamics;
};

// Most values are the module's control plus the speaker's own offset, clamped after adding, so
// either may push the other to its limit. The band's angles must already be loaded, since their
// length is read here.
void ZRotaryPlugin::WriteSpeakerSettings(int32_t s, double rate, double algorithmNow, double dynamicsNow,
                                         ZRotarySpeakerBand& band) {
  const ZRotaryBandParameters& p = bands[s];
  band.rotationRate = rate;
  band.width = width.GetProcessing();
  band.reverse = p.reverse.IsOn();
  band.distance = distance.GetProcessing();
  // The increase counts once per speaker index: with -0.2 and the other two terms adding to 0.6,
  // the first speaker gets 0.6 and the second 0.4.
  band.radius = Clamp01(double(s) * radiusIncrease.GetProcessing() + radius.GetProcessing() + p.radius.GetProcessing());
  band.cabinetDepth = cabinetDepth.GetProcessing();
  band.time = Clamp01(p.time.GetProcessing() + time.GetProcessing());
  band.timeMode = timeMode.Value().Get();
  band.tremolo = Clamp01(p.tremolo.GetProcessing() + tremolo.GetProcessing());
  band.filter = cabinetPanel.IsOn() ? Clamp01(p.filter.GetProcessing() + filter.GetProcessing()) : 0.0;
  band.filterReflections = filterReflections.IsOn();
  // The factor is ln(10)/20, which turns decibels into a linear gain: -6 dB gives about 0.501.
  band.bandGain = float(std::exp(bandGains.gains[s].GetProcessing() * 0.11512925464970228));
  ZRotarySpeakerBand::ReflectionWeights(p.reflections.GetProcessing(), band.reflections);
  band.algorithm = float(Clamp01(p.algorithm.GetProcessing() + algorithmNow));
  band.dynamics = double(float(std::clamp(p.dynamics.GetProcessing() + dynamicsNow, 0.0, 2.0)));
  const int32_t length =
      ZRotarySpeakerBand::SimulatorLength(p.dampening.GetProcessing() + dampening.GetProcessing(), band.angles->length);
  band.simulatorLength[0] = band.simulatorLength[1] = length;
  band.zipperMode = zipperMode.Value().Get();
  band.zipperDepth = zipperDepth.GetProcessing();
  band.sinc = std::atomic_ref<bool>(GetSharedOptions().sinc).load(std::memory_order_relaxed);
}

// If the queue does not take the event, the flag stays set and the next block tries again.
void ZRotaryPlugin::PostLatencyChange() {
  ZAudioPlugin* target = GetParent() ? GetParent() : this;
  const bool posted = target->LatencyChangeEvent().TryExecuteLater(&SetupQueue(), {nullptr, target, 1});
  latencyPostDue_.store(!posted, std::memory_order_relaxed);
}

void ZRotaryPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  if (channels >= 3) CopyChannelsFrom(inputs, outputs, 2, count);
  const int32_t n = std::min(channels, 2);
  // A "Sinc" change reaches the lines at the next set-up, which a latency change asks for.
  if (count > 0 && std::atomic_ref<bool>(GetSharedOptions().sinc).load(std::memory_order_relaxed) != linesSinc_ &&
      !sincSetupAsked_.exchange(true, std::memory_order_relaxed))
    latencyPostDue_.store(true, std::memory_order_relaxed);
  if (latencyPostDue_.load(std::memory_order_relaxed)) PostLatencyChange();

  // The first block has no earlier values, so it starts at the current ones instead of sweeping to
  // them.
  if (!smoothingPrimed_) {
    lastDrive_ = ampDrive.GetProcessing();
    lastCharacter_ = ampCharacter.GetProcessing();
    lastAlgorithm_ = algorithm.GetProcessing();
    lastDynamics_ = dynamics.GetProcessing();
    smoothingPrimed_ = true;
  }
  Ramp drive(ampDrive.GetProcessing(), lastDrive_, count);
  Ramp character(ampCharacter.GetProcessing(), lastCharacter_, count);
  Ramp algorithmRamp(algorithm.GetProcessing(), lastAlgorithm_, count);
  Ramp dynamicsRamp(dynamics.GetProcessing(), lastDynamics_, count);

  BlockSettings b;
  b.channels = n;
  b.ampOn = ampPanel.IsOn();
  b.ampType = ampType.Value().Get();
  b.ampOversampling = oversampling.IsOn();
  b.ambience = float(cabinetAmbience.GetProcessing());
  b.ambienceOn = cabinetPanel.IsOn() && b.ambience >= 1e-5f;
  b.rate = resampler.ProcessingRate();
  b.slow = rateSlow.GetProcessing();
  b.fast = rateFast.GetProcessing();
  double accel = acceleration.GetProcessing();
  const double tempo = Transport().tempo;
  // Rates are base-2 logarithms of hertz. At 120 BPM a factor of 4 gives 120 x 4 / 240 = 2 Hz,
  // stored as 1. Without a positive tempo the free settings stay in force.
  if (tempo > 0.0) {
    const int32_t so = syncSlow.Value().Get(), fo = syncFast.Value().Get(), ao = syncAcceleration.Value().Get();
    if (so > 0) b.slow = std::log(tempo * SyncFactor(so) / 240.0) * kLog2e;
    if (fo > 0) b.fast = std::log(tempo * SyncFactor(fo) / 240.0) * kLog2e;
    if (ao > 0) accel = 240.0 / (tempo * SyncFactor(ao));
  }
  // Counted at the processing rate, to match the reduced frame counts that move the speed
  // positions.
  b.accelerationSamples = accel * b.rate;
  b.drive = &drive;
  b.character = &character;
  b.algorithm = &algorithmRamp;
  b.dynamics = &dynamicsRamp;

  for (int32_t at = 0; at < count && n > 0; at += kSubBlock) {
    const int32_t length = std::min(kSubBlock, count - at);
    // In mono n - 1 is 0, so both pointers name the one channel. The loop's test of n keeps this
    // index from going negative.
    float* in[2] = {inputs[0] + at, inputs[n - 1] + at};
    float* out[2] = {outputs[0] + at, outputs[n - 1] + at};
    ProcessSubBlock(b, in, out, length);
    drive.Advance(length);
    character.Advance(length);
    algorithmRamp.Advance(length);
    dynamicsRamp.Advance(length);
  }

  ApplyStereoWidening(widening, outputs, count, false);
  if (equalizer.Changed) {
    // Cleared before the update, so a change flagged while Update runs is not wiped here.
    equalizer.Changed = 0;
    equalizer.Update();
  }
  equalizer.Process(outputs, nullptr, outputs, count, n, nullptr);
  ApplyGainInPlace(gain, outputs, count, 1.0);
  // The dry signal is read last, so earlier stages must leave the inputs intact; the amp and the
  // decimator write to scratch instead.
  ApplyMix(dryWet, inputs, outputs, count, true);
}

void ZRotaryPlugin::ProcessSubBlock(const BlockSettings& b, float* const* in, float* const* out, int32_t length) {
  alignas(32) float scratch[2][kSubBlock];
  alignas(32) float bandSignal[2][kSubBlock];
  alignas(32) float spare[kSubBlock];  // the unused second output of a mono module
  const int32_t n = b.channels;
  float* pair[2] = {in[0], in[1]};
  // 1. Amp.
  if (b.ampOn) {
    amp.SetParameters(b.ampType, b.drive->value, b.character->value, b.ampOversampling);
    for (int32_t c = 0; c < n; ++c) {
      amp.Process(amp.states[c], in[c], scratch[c], length);
      pair[c] = scratch[c];
    }
    if (n == 1) pair[1] = pair[0];
  }
  // 2. Economy down-sampling.
  int32_t reduced = length;
  if (resampler.GetFactor() >= 2) {
    for (int32_t c = 0; c < n; ++c) {
      if (pair[c] != scratch[c]) std::memcpy(scratch[c], pair[c], size_t(length) * sizeof(float));
      // Works in place. The count depends on the carried phase, for example 128 then 127 for two
      // runs of 255 at factor 2. One count serves both channels, so their states must stay in
      // step.
      reduced = resampler.Decimate(resampler.states[c], scratch[c], scratch[c], length);
      pair[c] = scratch[c];
    }
    if (n == 1) pair[1] = pair[0];
  }
  // 3. Speakers: the first writes the outputs, the others add.
  float* bandOut[2] = {out[0], n == 2 ? out[1] : spare};
  const int32_t speakers = std::min(speakerCount_, speakers_.Count());
  for (int32_t s = 0; s < speakers; ++s) {
    float* signal[2] = {pair[0], pair[1]};
    if (speakers >= 2) {
      // Indexed by the number of speakers less two: two speakers use entry 0.
      ZCrossoverFilter& crossover = crossovers_[speakers - 2];
      for (int32_t c = 0; c < n; ++c) {
        crossover.ProcessBand(crossoverStates_[c], s, pair[c], bandSignal[c], reduced);
        signal[c] = bandSignal[c];
      }
      if (n == 1) signal[1] = signal[0];
    }
    // Speed: the shape's value at the speaker's position, then the position moves.
    double& p = speedPositions[s];
    const double y = speedEvaluators[s].GetValue(p);
    const ZRotaryBandParameters& bp = bands[s];
    // Adding the speaker's offset to a logarithmic rate multiplies the hertz. Halfway between 1
    // and 4 Hz, the linear curve gives 2.5 and the logarithmic one 2.
    const double rate = InterpolateRate(bp.rateSlow.GetProcessing() + b.slow, bp.rateFast.GetProcessing() + b.fast,
                                        y, logAcceleration.IsOn());
    // The position runs from 0 (slow) to 1 (fast). With a speaker factor of 1 and 2 s at 48 kHz,
    // 256 frames move it by 256 / 96000, about 0.0027. Each unit of the speaker's setting doubles
    // the time.
    double d = double(reduced) / (std::exp(bp.acceleration.GetProcessing() * kLn2) * b.accelerationSamples);
    if (!fast.IsOn()) d = -d;
    if (std::isfinite(d)) p = std::min(1.0, std::max(0.0, p + d));
    ZRotarySpeakerBand& band = *speakers_[s];
    WriteSpeakerSettings(s, rate, b.algorithm->value, b.dynamics->value, band);
    if (bandCallHook) bandCallHook(s, reduced);
    band.Process(signal, bandOut, reduced, s > 0);
  }
  // With no speaker nothing has written the outputs, and the later stages would read stale
  // samples.
  if (speakers == 0)
    for (int32_t c = 0; c < n; ++c) std::memset(out[c], 0, size_t(reduced) * sizeof(float));
  // 4. Ambience: the side signal (or the mono one) through the ambience response.
  if (b.ambienceOn) {
    const float a = b.ambience, keep = 1.0f - b.ambience;
    // The crossover's buffer is free again once the speakers have run.
    float* wet[1] = {bandSignal[0]};
    if (n >= 2) {
      for (int32_t k = 0; k < reduced; ++k) {
        const float l = out[0][k], r = out[1][k];
        // Left 0.6 and right 0.2 become mid 0.4 and side 0.2. Only the side is blended with the
        // response, so the sum of left and right is unchanged by the ambience.
        out[0][k] = (l + r) * 0.5f;
        out[1][k] = (l - r) * 0.5f;
      }
      const float* side[1] = {out[1]};
      ambience.Process(side, wet, reduced);
      for (int32_t k = 0; k < reduced; ++k) {
        const float mid = out[0][k], s = out[1][k] * keep + wet[0][k] * a;
        out[0][k] = mid + s;
        out[1][k] = mid - s;
      }
    } else {
      const float* mono[1] = {out[0]};
      ambience.Process(mono, wet, reduced);
      for (int32_t k = 0; k < reduced; ++k) out[0][k] = out[0][k] * keep + wet[0][k] * a;
    }
  }
  // 5. Economy up-sampling.
  if (resampler.GetFactor() >= 2)
    for (int32_t c = 0; c < n; ++c) resampler.Interpolate(resampler.states[c], out[c], length, reduced);
}
