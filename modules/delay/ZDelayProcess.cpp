// The delay's block processor: the dry signal, the input band-pass, and per tap the length
// update, the level ramps, the freeze and silence control and the one kernel the tap's
// options select. A block whose bookkeeping changed nothing leaves its plan behind; the
// next block compares every input of the bookkeeping with that block's and, when none
// changed, runs the plan again without the bookkeeping.
#include "modules/delay/ZDelay.h"

#include "modules/delay/ZDelayTapKernels.h"

#include "library/kernels/ZBiquadKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr double kMoving = 1e-10;
constexpr int32_t kMinimumTapInput = 4096;

// A level value's block ramp: from the previously applied value to the current one when
// they differ by 1e-10 or more (which then becomes the applied value), else constant.
struct Ramp {
  double start;
  double delta;
  bool changed;
};

Ramp TakeRamp(ZValueParameter& parameter) {
  const double current = parameter.GetProcessing();
  const double previous = parameter.GetPrevious();
  if (std::fabs(current - previous) >= kMoving) {
    parameter.SetPrevious(current);
    return {previous, current - previous, true};
  }
  return {current, 0.0, false};
}

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
uint64_t Bits(int32_t low, int32_t high) { return uint64_t(uint32_t(low)) | uint64_t(uint32_t(high)) << 32; }

} // namespace

void ZDelay::PrepareTapInputs() {
  const int32_t channels = std::max(GetChannelCount(), 0);
  const int32_t longest = std::max({GetPreparedBlockSize(), GetMaxBlockSize(), GetCurrentMaxBlockSize(), 1}) *
                          std::max(GetOversamplingFactor(), 1);
  // Whole multiples of 8 floats keep every channel's buffer 32-byte aligned.
  const int32_t capacity = (std::max(longest, kMinimumTapInput) + 7) & ~7;
  tapInputData_.assign(size_t(channels) * size_t(capacity) + 8, 0.0f);
  float* base = tapInputData_.data();
  base += (8 - (reinterpret_cast<uintptr_t>(base) / sizeof(float)) % 8) % 8;
  tapInputs_.resize(size_t(channels));
  for (int32_t c = 0; c < channels; ++c) tapInputs_[size_t(c)] = base + size_t(c) * size_t(capacity);
  pieceInputs_.assign(size_t(channels), nullptr);
  pieceOutputs_.assign(size_t(channels), nullptr);
  tapInputCapacity_ = capacity;
  // Modulation blocks, and with them per-frame values, come only with ModulationFlag.
  if (HasModulationFlag()) {
    curveDoubles_.assign(size_t(kDoubleCurves) * size_t(capacity), 0.0);
    curveFloats_.assign(size_t(kFloatCurves) * size_t(capacity), 0.0f);
    curveCapacity_ = capacity;
  } else {
    std::vector<double>().swap(curveDoubles_);
    std::vector<float>().swap(curveFloats_);
    curveCapacity_ = 0;
  }
}

void ZDelay::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= tapInputCapacity_) ProcessChunk(inputs, outputs, count);
  else ProcessChunks(inputs, outputs, count);
}

void ZDelay::ProcessChunks(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  const int32_t capacity = tapInputCapacity_;
  if (channels <= 0 || pieceInputs_.size() < size_t(channels)) {
    ProcessChunk(inputs, outputs, count);
    return;
  }
  // Longer than the buffers were prepared for: consecutive pieces, each a block of its own.
  for (int32_t done = 0; done < count; done += capacity) {
    const int32_t length = std::min(capacity, count - done);
    for (int32_t c = 0; c < channels; ++c) {
      pieceInputs_[size_t(c)] = inputs[c] + done;
      pieceOutputs_[size_t(c)] = outputs[c] + done;
    }
    ProcessChunk(pieceInputs_.data(), pieceOutputs_.data(), length);
  }
}

template <class F>
inline void ZDelay::ForEachBlockInput(F&& f) const {
  const ZProcessState& s = ProcessState;
  f(0, Bits(GetChannelCount(), s.GetChannelCount()));
  f(1, Bits(int32_t(s.Changes), DelayMode.Value().Get()));
  f(2, Bits(GetSampleRate()));
  f(3, Bits(Dry.GetProcessing()));
  f(4, Bits(Dry.GetPrevious()));
  f(5, Bits(Saturation.GetProcessing()));
  f(6, Bits(Saturation.GetPrevious()));
  // The tap switches, filter flags and offset lines of the state are covered by its change
  // count: only Reset, UpdateTaps and the parameters pass write them.
  static_assert(kGlobalInputs == 7 && kTapInputs == 12);
  for (int32_t t = 0; t < kTaps; ++t) {
    if (!s.TapOn[t]) continue;
    const ZTap& tap = Taps[t];
    const int32_t i = kGlobalInputs + t * kTapInputs;
    f(i + 0, Bits(tap.Delay.GetProcessing()));
    f(i + 1, Bits(tap.Feedback.GetProcessing()));
    f(i + 2, Bits(tap.Feedback.GetPrevious()));
    f(i + 3, Bits(tap.Panorama.GetProcessing()));
    f(i + 4, Bits(tap.Panorama.GetPrevious()));
    f(i + 5, Bits(tap.Gain.GetProcessing()));
    f(i + 6, Bits(tap.Gain.GetPrevious()));
    f(i + 7, Bits(tap.Shuffle.GetProcessing()));
    f(i + 8, Bits(tap.Mode.Value().Get(), tap.Algorithm.Value().Get()));
    // The tempo and the sync rate matter while the tap is synced.
    const bool synced = TapSync[t].IsOn();
    f(i + 9, uint64_t(tap.Freeze.IsOn()) | uint64_t(tap.Silence.IsOn()) << 1 | uint64_t(synced) << 2);
    f(i + 10, synced ? Bits(TapSync[t].RateFactor) : 0);
    f(i + 11, synced ? Bits(GetHostTempo()) : 0);
  }
}

bool ZDelay::SubBlockLengthMatters() {
  if (!planValid_ || HasModulationFlag()) return true;
  uint64_t changed = 0;
  ForEachBlockInput([this, &changed](int32_t i, uint64_t bits) { changed |= planInputs_[i] ^ bits; });
  return changed != 0;
}

void ZDelay::ProcessChunk(float** inputs, float** outputs, int32_t count) {
  // Nothing the bookkeeping reads has changed since the last block that changed nothing:
  // it would decide the same again.
  if (planValid_ && count > 0 && count <= tapInputCapacity_) {
    uint64_t changed = 0;
    ForEachBlockInput([this, &changed](int32_t i, uint64_t bits) { changed |= planInputs_[i] ^ bits; });
    if (changed == 0) {
      lastRepeated_ = true;
      RunPlan(plan_, inputs, outputs, count);
      return;
    }
  }
  PlanAndRun(inputs, outputs, count);
}

void ZDelay::PlanAndRun(float** inputs, float** outputs, int32_t count) {
  lastRepeated_ = false;
  planValid_ = false;

  const int32_t channels = GetChannelCount();
  ZProcessState& s = ProcessState;
  BlockPlan& plan = plan_;
  // Lines, states and buffers are sized for this channel count (not before the first reset).
  const bool ready = channels > 0 && s.GetChannelCount() == channels && tapInputs_.size() == size_t(channels) &&
                     count <= tapInputCapacity_;
  plan.ready = ready && count > 0;
  plan.filtered = !s.FilterInFeedback && (s.HighPassActive || s.LowPassActive);
  const bool serial = DelayMode.Value().Get() != kParallel;

  // The dry signal. At a steady unity gain over the taps' own unfiltered input, the first
  // tap's kernel writes it together with its echo, which saves a pass over the block.
  plan.dryStart = plan.dryStep = 0.0;
  const bool dryMoved = count > 0 && Dry.GetGainRamp(count, plan.dryStart, plan.dryStep, 1.0);
  bool dryPending = plan.ready && !plan.filtered && std::fabs(float(plan.dryStep)) < kMoving &&
                    std::fabs(float(plan.dryStart) - 1.0) < kMoving;
  plan.dryFirst = !dryPending;

  // The saturation amount of the block, shared by both taps.
  const double current = Saturation.GetProcessing();
  const double previous = Saturation.GetPrevious();
  plan.saturation = current;
  plan.saturationStep = 0.0;
  const bool moving = std::fabs(current - previous) >= kMoving;
  if (moving) {
    plan.saturation = previous;
    plan.saturationStep = count > 0 ? (current - previous) / double(count) : 0.0;
    Saturation.SetPrevious(current);
  }
  const bool saturated = moving || !(plan.saturation <= 1e-8);

  bool quiet = plan.ready && !dryMoved && !moving;
  // Kernels that read the taps' input, and whether the first of them writes the dry signal.
  int32_t readers = 0;
  bool firstFolds = false;
  int32_t processed = 0;
  plan.stepCount = 0;
  for (int32_t t = 0; t < kTaps; ++t) {
    lastTapKernel_[t] = -1;
    if (!s.TapOn[t]) continue;
    Step step;
    step.tap = t;
    quiet &= PlanTap(t, count, saturated, ready, step.call);
    // Serial: the second processed tap delays the dry signal plus the first tap's echoes.
    step.readsOutputs = serial && processed > 0;
    step.ontoDry = dryPending;
    ++processed;
    if (!step.call.kernel) {
      // The next tap may read the outputs: they must hold the dry signal by then.
      if (dryPending) plan.steps[plan.stepCount++] = step;
      dryPending = false;
      continue;
    }
    if (!step.readsOutputs) {
      firstFolds |= readers == 0 && dryPending;
      ++readers;
    }
    dryPending = false;
    plan.steps[plan.stepCount++] = step;
  }
  if (dryPending) {
    Step dry;
    plan.steps[plan.stepCount++] = dry;
  }
  // A kernel reads each sample before it writes it, so the one kernel reading the taps'
  // input may read the host buffer it writes when it also writes the dry signal; a second
  // reader needs the input as it was.
  plan.inPlace = readers == 0 || (readers == 1 && firstFolds);

  RunPlan(plan, inputs, outputs, count);

  if (!quiet) return;
  ForEachBlockInput([this](int32_t i, uint64_t bits) { planInputs_[i] = bits; });
  planValid_ = true;
}

float* const* ZDelay::TakeTapInput(const BlockPlan& plan, float** inputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  ZProcessState& s = ProcessState;
  for (int32_t c = 0; c < channels; ++c) {
    const float* source = inputs[c];
    float* buffer = tapInputs_[size_t(c)];
    if (!plan.filtered) {
      std::memcpy(buffer, source, sizeof(float) * size_t(count));
      continue;
    }
    s.FilterInput(c, source, buffer, count);
  }
  return tapInputs_.data();
}

void ZDelay::WriteDry(const BlockPlan& plan, float** inputs, float** outputs, int32_t count) {
  for (int32_t c = 0; c < GetChannelCount(); ++c)
    ApplyGainValues(inputs[c], outputs[c], count, plan.dryStart, plan.dryStep, false);
}

void ZDelay::RunPlan(const BlockPlan& plan, float** inputs, float** outputs, int32_t count) {
  // The taps' input, taken before the dry signal can overwrite shared buffers: band-passed,
  // or a copy when an input is also an output. A channel read and written in place is fine
  // where the plan allows it; an input that is another channel's output never is.
  float* const* tapInput = inputs;
  if (plan.ready) {
    bool copy = plan.filtered;
    const int32_t channels = GetChannelCount();
    int32_t matches = 0, inPlace = 0;
    if (channels == 2) {  // the usual case, without the loops
      const float *a = inputs[0], *b = inputs[1], *x = outputs[0], *y = outputs[1];
      inPlace = int32_t(a == x) + int32_t(b == y);
      matches = inPlace + int32_t(a == y) + int32_t(b == x);
    } else {
      for (int32_t c = 0; c < channels; ++c) {
        const float* in = inputs[c];
        inPlace += in == outputs[c];
        for (int32_t d = 0; d < channels; ++d) matches += in == outputs[d];
      }
    }
    copy |= matches > (plan.inPlace ? inPlace : 0);
    if (copy) tapInput = TakeTapInput(plan, inputs, count);
  }

  if (plan.dryFirst) WriteDry(plan, inputs, outputs, count);
  for (int32_t i = 0; i < plan.stepCount; ++i) {
    const Step& step = plan.steps[i];
    const TapCall& call = step.call;
    if (!call.kernel) {
      WriteDry(plan, inputs, outputs, count);
      continue;
    }
    call.kernel(*this, ProcessState, call.pan, call.panStep, call.gain, call.gainStep, plan.saturation,
                plan.saturationStep, call.feedback, call.feedbackStep, step.tap, step.readsOutputs ? outputs : tapInput,
                outputs, step.ontoDry ? tapInput : outputs, 0, count);
  }
}

bool ZDelay::PlanTap(int32_t t, int32_t count, bool saturated, bool ready, TapCall& call) {
  ZProcessState& s = ProcessState;
  ZTap& tap = Taps[t];
  const double rate = GetSampleRate();
  // A tap whose settings reach beyond its reserved lines is silent (its lines empty, so the
  // first length after the reserve starts a fresh ring) until the lines have grown.
  if (ready && !s.TapReserved(t, ZProcessState::IsShuffled(tap.Shuffle.GetProcessing())) &&
      !ReserveTap(t, ZProcessState::IsShuffled(tap.Shuffle.GetProcessing()))) {
    s.EmptyTap(t);
    return false;
  }
  const int32_t length = UpdateTapLength(t);

  const Ramp feedback = TakeRamp(tap.Feedback);
  const Ramp panorama = TakeRamp(tap.Panorama);
  const Ramp gain = TakeRamp(tap.Gain);
  const double perSample = count > 0 ? 1.0 / double(count) : 0.0;
  bool quiet = !(feedback.changed || panorama.changed || gain.changed);

  const bool silence = tap.Silence.IsOn();
  if (s.StepFreeze(t, tap.Freeze.IsOn(), rate)) quiet = false;
  if (s.StepSilence(t, silence, count, rate, ready)) quiet = false;

  const double g0 = gain.start, f0 = feedback.start;
  const double gainStep = ((g0 + gain.delta) * (g0 + gain.delta) - g0 * g0) * perSample;
  const double feedbackStep = ((f0 + feedback.delta) * (f0 + feedback.delta) - f0 * f0) * perSample;

  const ZDelayTapOptions o = TapOptions(s, t, feedback.changed || panorama.changed || gain.changed, saturated);
  const int32_t index = ZDelayTapKernels::Index(o);
  if (index != selectedIndex_[t]) {
    selectedIndex_[t] = index;
    selectedKernel_[t] = ZDelayTapKernels::Get(index);
  }
  const ZDelayTapKernel kernel = selectedKernel_[t];
  if (kernel) {
    lastTapKernel_[t] = index;
    if (ready && count > 0) call = {kernel, panorama.start, panorama.delta * perSample, g0 * g0, gainStep, f0 * f0, feedbackStep};
  }
  // Steps of exactly 0 (not the NaN of a level that is not finite) and lines left to the
  // kernels make a plan the next block can repeat.
  return quiet && gainStep == 0.0 && feedbackStep == 0.0 && s.TapLinesSettled(tap.Algorithm.Value().Get(), t, length);
}

ZDelayTapOptions ZDelay::TapOptions(const ZProcessState& s, int32_t t, bool smoothed, bool saturated) const {
  const ZTap& tap = Taps[t];
  ZDelayTapOptions o;
  o.smoothed = smoothed;
  o.mode = tap.Mode.Value().Get();
  o.offsetA = s.OffsetLines[t][0].Length >= 1;
  o.offsetB = s.OffsetLines[t][1].Length >= 1;
  if (s.FilterInFeedback && s.HighPassActive) o.filter = s.LowPassActive ? o.kBandpass : o.kHighpass;
  else if (s.FilterInFeedback && s.LowPassActive) o.filter = o.kLowpass;
  else o.filter = o.kNoFilter;
  o.saturation = saturated;
  // Silence wins over a freeze that is on or still fading out.
  o.variant = tap.Silence.IsOn() ? o.kSilence : s.FreezeActive[t] ? o.kFreeze : o.kPlain;
  o.modern = tap.Algorithm.Value().Get() != kTape;
  return o;
}
