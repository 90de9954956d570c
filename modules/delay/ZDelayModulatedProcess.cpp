// The delay's modulated block processor: the path of an engine voice, whose caller hands
// over the processing state and the block's modulation. Every parameter gets one value or
// one value per frame; the block runs in passes of the modulation sub-block size whenever
// a parameter has per-frame values (else in one pass), and every pass takes its values at
// its first frame: the band-pass, each tap's lengths, Freeze and Silence, and the one tap
// kernel the tap's options select. The kernels are those of the ordinary block processor.
#include "modules/delay/ZDelay.h"

#include "library/core/string/ZException.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "library/kernels/ZVectorMaps.h"
#include "plugin/parameters/ZParameterRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The parameters' places in the modulation status (ZDelay::ModulatedParameter).
constexpr int32_t kMinFrequency = 1;
constexpr int32_t kMaxFrequency = 2;
constexpr int32_t kResonance = 3;
constexpr int32_t kSaturation = 4;
constexpr int32_t kTapFirst = 5;  // then per tap Feedback, Gain, Panorama, Delay
constexpr int32_t kFeedback = 0, kGain = 1, kPanorama = 2, kDelay = 3;

// A modulated parameter's one value for a block in which it has no curve: its value at the
// block start with the modulation at frame `position` added in the normalised domain:
// logarithmic (no value curve) for the frequencies, else through the value's curve.
double ModulatedBlockValue(ZValueParameter& parameter, bool logarithmic, double start, ZModulationVoice* voice,
                           int32_t position) {
  const ZParameterModulation& block = *parameter.GetModulation();
  const ZValue& value = *static_cast<ZValue*>(parameter.GetValue());
  const double lo = value.GetMin(), hi = value.GetMax();
  if (logarithmic) {
    if (!(lo > 0.0) || !(hi > lo)) return start;
    const double a = std::log(lo), b = std::log(hi);
    const double n = (std::log(std::max(start, lo)) - a) / (b - a);
    return std::exp(a + block.ApplyToNormalized(n, voice, position) * (b - a));
  }
  const double n = hi > lo ? std::clamp((start - lo) / (hi - lo), 0.0, 1.0) : 0.0;
  const double moved = block.ApplyToNormalized(value.CurveToNormalized(n), voice, position);
  return lo + value.CurveFromNormalized(moved) * (hi - lo);
}

// The voice read from `first` on for renderers that start at the voice's position.
class VoiceAt {
public:
  VoiceAt(ZModulationVoice* voice, int32_t first) : voice_(voice), base_(voice ? voice->GetPosition() : 0) {
    if (voice_) voice_->SetPosition(base_ + first);
  }
  ~VoiceAt() {
    if (voice_) voice_->SetPosition(base_);
  }
  VoiceAt(const VoiceAt&) = delete;
  VoiceAt& operator=(const VoiceAt&) = delete;

private:
  ZModulationVoice* voice_;
  int32_t base_;
};

} // namespace

// Where each parameter's values come from in a block: a curve (frames of the current piece)
// or one value for the block.
struct ZDelay::ModulatedValues {
  const double* doubles[kModulatedParameters] = {};
  const float* floats[kModulatedParameters] = {};
  double value[kModulatedParameters] = {};
  // The parameters' ranges.
  double lo[kModulatedParameters] = {};
  double hi[kModulatedParameters] = {};
  bool perSample = false;
  bool dryCurve = false;

  bool Curve(int32_t i) const { return doubles[i] || floats[i]; }
  double At(int32_t i, int32_t frame) const {
    if (doubles[i]) return doubles[i][frame];
    if (floats[i]) return double(floats[i][frame]);
    return value[i];
  }
  // The value within the parameter's range (NaN as 0, limited too).
  double Limited(int32_t i, int32_t frame) const {
    const double v = At(i, frame);
    return std::clamp(std::isnan(v) ? 0.0 : v, lo[i], hi[i]);
  }
  // Squares of per-frame values are formed in float; block values keep double precision,
  // as the ordinary processor has them.
  double Square(int32_t i, int32_t frame) const {
    const double v = Limited(i, frame);
    return Curve(i) ? double(float(v) * float(v)) : v * v;
  }
};

// What a tap's passes of one piece share: the settings that hold for the block.
struct ZDelay::ModulatedTap {
  int32_t index = 0;
  int32_t algorithm = kTape;
  int32_t length = 0;  // from sync or a steady Delay; 0 while Delay has a curve
  bool freeze = false;
  bool silence = false;
  ZDelayTapOptions options;  // mode and algorithm; the rest per pass
};

void ZDelay::PrepareModulatedValues(ModulatedValues& values, ZModulationVoice* voice, int32_t total) {
  // Curves need the buffers, which exist with ModulationFlag (as do modulation blocks).
  const bool buffers = curveCapacity_ >= tapInputCapacity_ && curveCapacity_ > 0;
  for (int32_t i = 0; i < kModulatedParameters; ++i) {
    ZValueParameter& parameter = *ModulatedParameter(i);
    const ZModulationStatus& status = modulationStatus_[i];
    const bool modulated = parameter.GetModulation() != nullptr;
    const ZValue& range = *static_cast<ZValue*>(parameter.GetValue());
    values.lo[i] = range.GetMin();
    values.hi[i] = range.GetMax();
    if (i == 0) {
      // Dry has its own pass; it does not cut the block.
      values.dryCurve = modulated && !status.steady;
      values.value[0] = modulated && status.modulated
                            ? ModulatedBlockValue(parameter, false, status.previous, voice, total)
                            : parameter.GetProcessing();
      continue;
    }
    if (modulated && !status.steady && buffers) {
      if (i <= kResonance) values.doubles[i] = curveDoubles_.data() + size_t(i - 1) * size_t(curveCapacity_);
      else values.floats[i] = curveFloats_.data() + size_t(i - 1 - kDoubleCurves) * size_t(curveCapacity_);
      values.perSample = true;
      continue;
    }
    values.value[i] = modulated && status.modulated
                          ? ModulatedBlockValue(parameter, i <= kMaxFrequency, status.previous, voice, total)
                          : parameter.GetProcessing();
  }
}

int32_t ZDelay::ProcessModulated(ZModulationVoice* modulation, ZProcessState& state, float** inputs, float** outputs,
                                 int32_t frameCount, bool) {
  const int32_t channels = GetChannelCount();
  if (frameCount <= 0 || channels <= 0 || !outputs) return 0;
  if (!inputs) {
    for (int32_t c = 0; c < channels; ++c) std::memset(outputs[c], 0, sizeof(float) * size_t(frameCount));
    return 0;
  }
  const int32_t capacity = tapInputCapacity_;
  // A state not set up for this delay's channels has no lines to run: the dry signal only.
  if (state.GetChannelCount() != channels || capacity <= 0 || tapInputs_.size() < size_t(channels) ||
      pieceInputs_.size() < size_t(channels)) {
    ApplyVolume(modulation, Dry, inputs, outputs, frameCount, false);
    return 0;
  }
  ModulatedValues values;
  PrepareModulatedValues(values, modulation, frameCount);
  if (frameCount <= capacity) {
    RunModulated(values, modulation, state, inputs, outputs, 0, frameCount, frameCount);
    return 0;
  }
  // Longer than the buffers were prepared for: consecutive pieces, each a block of its own.
  for (int32_t done = 0; done < frameCount; done += capacity) {
    const int32_t n = std::min(capacity, frameCount - done);
    for (int32_t c = 0; c < channels; ++c) {
      pieceInputs_[size_t(c)] = inputs[c] + done;
      pieceOutputs_[size_t(c)] = outputs[c] + done;
    }
    RunModulated(values, modulation, state, pieceInputs_.data(), pieceOutputs_.data(), done, n, frameCount);
  }
  return 0;
}

void ZDelay::RunModulated(const ModulatedValues& values, ZModulationVoice* voice, ZProcessState& state, float** inputs,
                          float** outputs, int32_t first, int32_t count, int32_t total) {
  const int32_t channels = GetChannelCount();
  float** scratch = tapInputs_.data();

  // The curves of this piece.
  if (values.perSample) {
    VoiceAt at(voice, first);
    if (values.Curve(kMinFrequency)) MinFrequency.FillBlockLogarithmic(voice, count, curveDoubles_.data());
    if (values.Curve(kMaxFrequency))
      MaxFrequency.FillBlockLogarithmic(voice, count, curveDoubles_.data() + size_t(curveCapacity_));
    if (values.Curve(kResonance))
      ZParameterRamp(Resonance).Render(voice, count, curveDoubles_.data() + 2 * size_t(curveCapacity_));
  }
  for (int32_t i = kSaturation; values.perSample && i < kModulatedParameters; ++i) {
    if (!values.floats[i]) continue;
    // The float renderer cuts a block into pieces itself (reading the voice from `first`).
    float* buffer = curveFloats_.data() + size_t(i - 1 - kDoubleCurves) * size_t(curveCapacity_);
    ModulatedParameter(i)->FillBlock(voice, first, count, total, buffer);
  }

  // A host that processes in place would have the dry pass overwrite what the taps read:
  // they read a copy then.
  bool shared = false;
  for (int32_t c = 0; c < channels && !shared; ++c)
    for (int32_t d = 0; d < channels; ++d) shared |= inputs[c] == outputs[d];
  float** in = inputs;
  if (shared) {
    for (int32_t c = 0; c < channels; ++c) std::memcpy(scratch[c], inputs[c], sizeof(float) * size_t(count));
    in = scratch;
  }

  const int32_t size = GetModulationChunkLength();  // at least 1
  const double rate = GetSampleRate();
  const int32_t filterMode = FilterMode.Value().Get();
  const bool serial = DelayMode.Value().Get() != kParallel;
  const bool filterCurves = values.Curve(kMinFrequency) || values.Curve(kMaxFrequency) || values.Curve(kResonance);
  // The offset update and the taps' block settings hold for the whole piece: no parameter
  // they read changes within it.
  state.UpdateTaps(*this);
  ModulatedTap taps[kTaps];
  bool run[kTaps];
  for (int32_t t = 0; t < kTaps; ++t) run[t] = state.TapOn[t] && PrepareModulatedTap(values, state, t, taps[t]);
  state.SetBandPass(values.At(kMinFrequency, 0), values.At(kMaxFrequency, 0), values.At(kResonance, 0), rate,
                    filterMode);

  // The dry pass. At a unity gain over the taps' own unfiltered input in a single pass, the
  // first tap's kernel writes the dry signal together with its echo (the same sums), which
  // saves a pass over the block. A first tap that is on but cannot run leaves the dry
  // signal to the pass (as the block processor writes it in that tap's place), so that a
  // serial second tap reads it from the outputs.
  const bool unity = !values.dryCurve && std::fabs(values.value[0] - 1.0) < 1e-10;
  const bool filtered = !state.FilterInFeedback && (state.LowPassActive || state.HighPassActive);
  int32_t folding = -1;
  for (int32_t t = 0; t < kTaps && unity && !values.perSample && !filtered; ++t) {
    if (!state.TapOn[t]) continue;
    if (run[t] && taps[t].options.mode >= 0 && taps[t].options.mode <= 2) folding = t;
    break;
  }
  if (values.dryCurve) {
    VoiceAt at(voice, first);
    ApplyVolume(voice, Dry, in, outputs, count, false);
  } else if (folding < 0) {
    // One gain for the block: Dry squared in float, a copy at unity.
    const double v = values.value[0];
    const float gain = float(v * v);
    for (int32_t c = 0; c < channels; ++c) {
      if (unity) {
        if (outputs[c] != in[c]) std::memcpy(outputs[c], in[c], sizeof(float) * size_t(count));
      } else {
        ScaleAndOffset(outputs[c], in[c], count, gain, 0.0f);
      }
    }
  }

  for (int32_t start = 0; start < count;) {
    const int32_t length = std::min(size, count - start);
    const int32_t step = values.perSample ? length : count;
    if (start > 0 && filterCurves)
      state.SetBandPass(values.At(kMinFrequency, start), values.At(kMaxFrequency, start),
                        values.At(kResonance, start), rate, filterMode);
    float* const* base = in;
    if (!state.FilterInFeedback && (state.LowPassActive || state.HighPassActive)) {
      for (int32_t c = 0; c < channels; ++c) state.FilterInput(c, in[c] + start, scratch[c] + start, step);
      base = scratch;
    }
    bool ran = false;
    for (int32_t t = 0; t < kTaps; ++t) {
      if (!state.TapOn[t]) continue;
      // Serial: the second tap delays the dry signal plus the first tap's echoes of this pass.
      if (run[t])
        RunModulatedTap(values, taps[t], state, ran && serial ? outputs : base, outputs, t == folding ? in : outputs,
                        start, step);
      ran = true;
    }
    start += step;
  }
}

bool ZDelay::PrepareModulatedTap(const ModulatedValues& values, ZProcessState& state, int32_t t, ModulatedTap& tap) {
  ZTap& settings = Taps[t];
  // A tap whose settings reach beyond the lines reserved for it stays silent (lines empty);
  // the delay's own state asks for its lines to grow.
  const bool shuffled = ZProcessState::IsShuffled(settings.Shuffle.GetProcessing());
  if (!state.TapReserved(t, shuffled) && !(&state == &ProcessState && ReserveTap(t, shuffled))) {
    state.EmptyTap(t);
    return false;
  }
  tap.index = t;
  tap.algorithm = settings.Algorithm.Value().Get();
  tap.freeze = settings.Freeze.IsOn();
  tap.silence = settings.Silence.IsOn();
  tap.options = TapOptions(state, t, values.perSample, false);
  // Half the synced cycle while sync gives one, else the Delay time.
  tap.length = TapSync[t].IsOn() ? SyncedTapLength(t, GetHostTempo()) : 0;
  const int32_t delay = kTapFirst + 4 * t + kDelay;
  if (tap.length < 1 && !values.Curve(delay)) tap.length = DelayLength(values.value[delay], GetSampleRate());
  return true;
}

void ZDelay::RunModulatedTap(const ModulatedValues& values, const ModulatedTap& tap, ZProcessState& state,
                             float* const* inputs, float** outputs, const float* const* bases, int32_t start,
                             int32_t step) {
  const int32_t t = tap.index;
  const double rate = GetSampleRate();
  const int32_t at = kTapFirst + 4 * t;
  // Lengths, Freeze, Silence. A length that holds for the piece is set in its first pass:
  // setting it again changes nothing (a Modern change under way keeps it as its target).
  if (tap.length < 1) state.SetTapLength(*this, tap.algorithm, t, DelayLength(values.At(at + kDelay, start), rate));
  else if (start == 0) state.SetTapLength(*this, tap.algorithm, t, tap.length);
  state.StepFreeze(t, tap.freeze, rate);
  state.StepSilence(t, tap.silence, step, rate, true);

  // Values at the pass's first frame, held for the pass (zero increments), within their
  // parameters' ranges: a value from outside never drives the lines beyond them.
  const double raw = values.At(kSaturation, start);
  const bool saturated = !std::isnan(raw) && (values.Curve(kSaturation) || raw > 1e-8);
  const double saturation = saturated ? values.Limited(kSaturation, start) : 0.0;
  const double gain = values.Square(at + kGain, start);
  const double feedback = values.Square(at + kFeedback, start);
  const double panorama = values.Limited(at + kPanorama, start);

  // The options that may change from pass to pass: offset lines, feedback filter, freeze
  // state (Silence wins), saturation.
  ZDelayTapOptions o = tap.options;
  o.offsetA = state.OffsetLines[t][0].Length >= 1;
  o.offsetB = state.OffsetLines[t][1].Length >= 1;
  if (state.FilterInFeedback && state.HighPassActive) o.filter = state.LowPassActive ? o.kBandpass : o.kHighpass;
  else if (state.FilterInFeedback && state.LowPassActive) o.filter = o.kLowpass;
  else o.filter = o.kNoFilter;
  o.saturation = saturated;
  o.variant = tap.silence ? o.kSilence : state.FreezeActive[t] ? o.kFreeze : o.kPlain;
  const int32_t index = ZDelayTapKernels::Index(o);
  const ZDelayTapKernel kernel = ZDelayTapKernels::Get(index);
  if (!kernel) return;
  if (kernelHook_) {
    ZTapKernelCall call;
    call.tap = t;
    call.kernel = index;
    call.first = start;
    call.count = step;
    call.panorama = panorama;
    call.gain = gain;
    call.saturation = saturation;
    call.feedback = feedback;
    call.inputs = inputs;
    call.outputs = outputs;
    call.state = &state;
    kernelHook_(kernelHookUser_, call);
  }
  kernel(*this, state, panorama, 0.0, gain, 0.0, saturation, 0.0, feedback, 0.0, t, inputs, outputs, bases, start,
         step);
}

int32_t ZDelay::BuildModulationContext(void* buffer, int32_t capacity) {
  return ZModuleVoiceState::Build<ZProcessState>(buffer, capacity);
}

bool ZDelay::TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart* part) {
  auto* state = dynamic_cast<ZProcessState*>(part);
  if (!state) return true;
  // A voice's state is sized and reserved as the delay's own (allocates).
  try {
    state->Reset(*this);
  } catch (const ZException&) {
    return false;
  }
  return true;
}

int32_t ZDelay::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                        int32_t samples, bool) {
  auto* state = dynamic_cast<ZProcessState*>(part);
  return ProcessModulated(ZModuleVoiceState::VoiceOf(*this, part), state ? *state : ProcessState, inputs, outputs,
                          samples, false);
}
