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

// One biquad section over a block of floats through the filter kernel, its history in the
// state's four doubles (the same order as the kernel's). in and out may be the same buffer.
void Biquad(ZBiquadFilter& f, ZDelayFilterState& state, const float* in, float* out, int32_t count) {
  BiquadState h{state.y1, state.x1, state.y2, state.x2};
  BiquadFloat(&f, &h, in, out, count);
  state = {h.y1, h.x1, h.y2, h.x2};
}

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

// Fades the samples about to be read out over at most n samples and clears the rest of
// the ring, so that the echo on its way dies within 10 ms when Silence comes on.
void FadeAndClear(ZVariableDelayLine& line, int32_t n) {
  const int32_t size = line.Size;
  if (size <= 0 || !line.Buffer) return;
  const int32_t mask = size - 1;
  const int32_t r = line.ReadIndex;
  const int32_t m = std::min(n, size);
  for (int32_t i = 0; i < m; ++i) {
    float& v = line.Buffer[(r + i) & mask];
    v = v * float(1.0 - double(i) / double(m));
  }
  if (size > n)
    for (int32_t i = m; i < size; ++i) line.Buffer[(r + i) & mask] = 0.0f;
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
    if (s.LowPassActive) {
      Biquad(s.InputLowPass, s.LowPassStates[c], source, buffer, count);
      source = buffer;
    }
    if (s.HighPassActive) Biquad(s.InputHighPass, s.HighPassStates[c], source, buffer, count);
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
  const int32_t channels = GetChannelCount();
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

  // Freeze: fade in from 0 when switched on; switched on again during a fade-out, fade in
  // at once from the level reached (no jump). Fade out when switched off, inactive once
  // the fade has come back to 0.
  if (tap.Freeze.IsOn()) {
    if (!s.FreezeActive[t]) {
      s.FreezeActive[t] = 1;
      s.FreezeFade[t] = 0.0f;
      s.FreezeFadeStep[t] = float(100.0 / rate);
      quiet = false;
    } else if (s.FreezeFadeStep[t] < 0.0f) {
      s.FreezeFadeStep[t] = float(100.0 / rate);
      quiet = false;
    }
  } else if (s.FreezeActive[t]) {
    // The fade out ends in a later block: each block looks at where it got to.
    if (double(s.FreezeFade[t]) - 1e-10 > 0.0) s.FreezeFadeStep[t] = float(-100.0 / rate);
    else s.FreezeActive[t] = 0;
    quiet = false;
  }

  // Silence coming on: the echo on its way fades over at most 10 ms, the rest goes.
  const bool silence = tap.Silence.IsOn();
  if (silence != (s.SilenceWasOn[t] != 0)) {
    quiet = false;
    if (silence && ready) {
      const int32_t fade = std::min(count, int32_t(std::rint(0.01 * rate)));
      for (int32_t c = 0; c < channels; ++c) FadeAndClear(s.Lines[t][c], fade);
    }
  }
  s.SilenceWasOn[t] = silence ? 1 : 0;

  const double g0 = gain.start, f0 = feedback.start;
  const double gainStep = ((g0 + gain.delta) * (g0 + gain.delta) - g0 * g0) * perSample;
  const double feedbackStep = ((f0 + feedback.delta) * (f0 + feedback.delta) - f0 * f0) * perSample;

  ZDelayTapOptions o;
  o.smoothed = feedback.changed || panorama.changed || gain.changed;
  o.mode = tap.Mode.Value().Get();
  o.offsetA = s.OffsetLines[t][0].Length >= 1;
  o.offsetB = s.OffsetLines[t][1].Length >= 1;
  if (s.FilterInFeedback && s.HighPassActive) o.filter = s.LowPassActive ? o.kBandpass : o.kHighpass;
  else if (s.FilterInFeedback && s.LowPassActive) o.filter = o.kLowpass;
  else o.filter = o.kNoFilter;
  o.saturation = saturated;
  o.variant = silence ? o.kSilence : s.FreezeActive[t] ? o.kFreeze : o.kPlain;
  o.modern = tap.Algorithm.Value().Get() != kTape;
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
