// The phaser's two block processors: the main state with block ramps, and one voice's
// state with per-sample parameter curves. Both share the per-channel path: LFO -> corner
// frequency -> all-pass chain with feedback -> saturator -> dry/wet mix.
#include "modules/phaser/ZPhaser.h"

#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorProducts.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

namespace {

// The corner frequency as a fraction of the Nyquist frequency from LFO values -1 .. 1,
// for constant bounds (working bounds: fractions of Nyquist, or logarithms of hertz).
void MapSweep(float* w, int32_t n, int32_t shape, double low, double high, double k) {
  const float lo = float(low), span = float(high - low);
  switch (shape) {
    case ZPhaser::kSquared:
      // Moves the LFO to 0 .. 1 and squares it before scaling, so the sweep lingers near the low
      // bound: LFO 0 becomes 0.5, then 0.25, a quarter of the span above lo.
      ScaleAndOffset(w, w, n, 0.5f, 0.5f);
      ScaledProduct(w, w, w, n, 1.0f);
      ScaleAndOffset(w, w, n, span, lo);
      break;
    case ZPhaser::kLogarithmic: {
      // This scale and offset send -1 to lo and 1 to the high bound. The bounds are logarithms
      // here, so exp gives hertz and k makes them a fraction of Nyquist: LFO 0 between 300 and
      // 3000 Hz lands on about 949 Hz, the geometric mean.
      const float p = span * 0.5f;
      ScaleAndOffset(w, w, n, p, p + lo);
      const float kf = float(k);
      for (int32_t i = 0; i < n; ++i) w[i] = std::exp(w[i]) * kf;
      break;
    }
    default: {
      const float p = span * 0.5f;
      ScaleAndOffset(w, w, n, p, p + lo);
    }
  }
}

} // namespace

// Runs one channel sample by sample, because each input needs the previous output. A parameter
// with a curve pointer takes its value from the curve; with a null pointer it follows its ramp.
// The caller fills w with n corner frequencies first.
void ZPhaser::ProcessChannel(LFOState& st, int32_t c, const float* w, const float* in, float* out, int32_t n,
                             Ramp dryWet, Ramp saturation, Ramp feedback, const double* dryWets,
                             const double* saturations, const double* feedbacks) {
  double memory = st.FeedbackMemories[c];
  double* z = st.AllpassMemories[c].z;
  ZSaturator& saturator = st.Saturator;
  ZSaturatorState* saturatorState = &st.SaturatorStates[c];
  const int32_t stages = stageCount_;
  double d = dryWet.start, s = saturation.start, g = feedback.start;
  for (int32_t i = 0; i < n; ++i) {
    if (dryWets) d = dryWets[i];
    if (saturations) s = saturations[i];
    if (feedbacks) g = feedbacks[i];
    const double x = double(in[i]);
    // The feedback is the chain's output one sample ago, taken before the saturator and the mix,
    // so neither Saturation nor Dry/Wet changes the loop.
    double y = x + memory * g;
    if (stages >= 1) {
      const double wi = double(w[i]);
      // All-pass coefficient for the corner w: 0.1 gives 0.9 / 1.1, about 0.818, and 1 gives 0,
      // where a stage is a plain one-sample delay.
      const double a = (1.0 - wi) / (1.0 + wi);
      for (int32_t j = 0; j < stages; ++j) {
        // One memory per stage holds both past input and past output. It needs the stage's input
        // y, so z is updated before y becomes the output; the limits bound what feedback can build
        // up.
        const double o = z[j] - a * y;
        z[j] = std::clamp(o * a + y, -10.0, 10.0);
        y = std::clamp(o, -10.0, 10.0);
      }
    }
    // A chain that ran away to NaN starts again from silence.
    if (!(y == y)) {
      // NaN is the one value unequal to itself. All kMaxStages memories are cleared, beyond those
      // in use, and y = 0.0 resets the feedback memory through the assignment below.
      y = 0.0;
      std::fill_n(z, LFOState::kMaxStages, 0.0);
    }
    memory = y;
    // The saturator object is shared by the channels, so its amount is set before each call; only
    // saturatorState belongs to the channel.
    saturator.Amount = float(s);
    const double wet = double(saturator.SampleFunction(&saturator, saturatorState, float(y)));
    out[i] = float(x + (wet - x) * d);
    g += feedback.step;
    s += saturation.step;
    d += dryWet.step;
  }
  st.FeedbackMemories[c] = memory;
}

void ZPhaser::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  chunks_.Run(inputs, outputs, count, kBlockPiece, [this](float** in, float** out, int32_t n) {
    ProcessChunk(in, out, n);
  });
}

void ZPhaser::ProcessChunk(float** inputs, float** outputs, int32_t n) {
  LFOState& st = state_;
  StartLFOBlock(st, n);
  using B = ZBlockBookkeeping;
  Ramp dryWet, saturation, feedback;
  B::BlockRamp(DryWet, n, dryWet.start, dryWet.step);
  B::BlockRamp(Saturation, n, saturation.start, saturation.step);
  {
    // The gain is the square: the ramp runs between the squares.
    const double v = Feedback.GetProcessing();
    // With the value going from 0.5 to 0.7 over 48 samples, the gain runs from 0.25 to 0.49 in
    // steps of 0.005. Inversion negates start and step together, or the ramp would head the wrong
    // way.
    double start = 0.0, step = 0.0;
    const bool moved = B::BlockRamp(Feedback, n, start, step);
    feedback = {start * start, moved ? (v * v - start * start) / double(n) : 0.0};
    if (InvertFeedback.IsOn()) feedback = {-feedback.start, -feedback.step};
  }
  const double fs = GetSampleRate();
  // Hertz to a fraction of Nyquist: 2400 Hz at 48000 gives 0.1. A rate of 0 gives 0 instead of a
  // division by zero.
  const double k = fs > 0.0 ? 2.0 / fs : 0.0;
  const int32_t shape = ShapeMode.Value().Get();
  double low = MinFrequency.GetProcessing(), high = MaxFrequency.GetProcessing();
  if (shape == kLogarithmic) {
    low = std::log(std::max(low, 1e-10));
    high = std::log(std::max(high, 1e-10));
  } else {
    low *= k;
    high *= k;
  }
  float* w = sweep_.get();
  const int32_t channels = std::min<int32_t>(GetChannelCount(), st.FeedbackMemories.Count());
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    float* out = outputs[c];
    if (!in || !out) continue;
    // Each channel starts from the same st.Phase plus its own offset; the phase advances once,
    // after the loop, or later channels would start a block ahead.
    RenderLFOFloat(st, c, st.Phase + OffsetOf(c), st.Increment, w, n);
    MapSweep(w, n, shape, low, high, k);
    ProcessChannel(st, c, w, in, out, n, dryWet, saturation, feedback, nullptr, nullptr, nullptr);
  }
  st.Phase = AdvancePhase(st.Phase, double(n) * st.Increment);
}

int32_t ZPhaser::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                         int32_t samples, bool) {
  return RunVoiceBlock(part, state_, chunks_, inputs, outputs, samples,
                       [this](LFOState& state, ZModulationVoice* voice, float** in, float** out, int32_t n) {
                         ProcessModulatedPiece(state, voice, in, out, n);
                       });
}

void ZPhaser::ProcessModulatedPiece(LFOState& st, ZModulationVoice* voice, float** inputs, float** outputs,
                                    int32_t n) {
  using B = ZBlockBookkeeping;
  UpdateLFOBlock(st, n);
  // The bookkeeping's order: Dry/Wet, Min frequency, Max frequency, Feedback, Saturation.
  const B::Status& dryWetStatus = bookkeeping_.Get(0);
  const B::Status& minStatus = bookkeeping_.Get(1);
  const B::Status& maxStatus = bookkeeping_.Get(2);
  const B::Status& feedbackStatus = bookkeeping_.Get(3);
  const B::Status& saturationStatus = bookkeeping_.Get(4);
  float* floats = floats_.get();
  // A linear parameter as one value, or as n doubles.
  auto linear = [&](ZValueParameter& p, const B::Status& status, double* curve) -> const double* {
    if (!B::PerSample(p, status)) {
      curve[0] = B::BlockValue(p, status, voice);
      return nullptr;
    }
    p.FillBlock(voice, n, floats);
    for (int32_t i = 0; i < n; ++i) curve[i] = double(floats[i]);
    return curve;
  };
  const double* dryWets = linear(DryWet, dryWetStatus, dryWets_.get());
  const double* saturations = linear(Saturation, saturationStatus, saturations_.get());
  const double* feedbacks = linear(Feedback, feedbackStatus, feedbacks_.get());
  const double dryWet = dryWets_[0], saturation = saturations_[0];
  // ProcessChannel uses this constant only when feedbacks is null; otherwise the curve, squared in
  // place and negated if inverted, replaces it: 0.7 becomes 0.49, then -0.49.
  double feedback = feedbacks_[0] * feedbacks_[0];
  if (feedbacks)
    for (int32_t i = 0; i < n; ++i) feedbacks_[size_t(i)] *= feedbacks_[size_t(i)];
  if (InvertFeedback.IsOn()) {
    feedback = -feedback;
    if (feedbacks)
      for (int32_t i = 0; i < n; ++i) feedbacks_[size_t(i)] = -feedbacks_[size_t(i)];
  }

  double rate = Rate.GetProcessing();
  // Points at the local rate, so the block value assigned in the else branch below is seen through
  // it too.
  const double* rates = &rate;
  if (B::PerSample(Rate, RateStatus)) {
    Rate.FillBlockLogarithmic(voice, n, rates_.get());
    rates = rates_.get();
  } else {
    rate = B::BlockValueLogarithmic(Rate, RateStatus, voice);
  }

  // The bounds, always per sample: fractions of Nyquist, or logarithms.
  const double fs = GetSampleRate();
  const double k = fs > 0.0 ? 2.0 / fs : 0.0;
  const int32_t shape = ShapeMode.Value().Get();
  double* minimums = minimums_.get();
  double* maximums = maximums_.get();
  auto bound = [&](ZParameterFrequency& p, const B::Status& status, double* values) {
    if (B::PerSample(p, status)) p.FillBlockLogarithmic(voice, n, values);
    else std::fill_n(values, n, B::BlockValueLogarithmic(p, status, voice));
    for (int32_t i = 0; i < n; ++i) values[i] = shape == kLogarithmic ? std::log(std::max(values[i], 1e-10)) : values[i] * k;
  };
  bound(MinFrequency, minStatus, minimums);
  bound(MaxFrequency, maxStatus, maximums);

  float* w = sweep_.get();
  const double start = st.Phase;
  const int32_t channels = std::min<int32_t>(GetChannelCount(), st.FeedbackMemories.Count());
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    float* out = outputs[c];
    if (!in || !out) continue;
    double phase = start + OffsetOf(c);
    RenderLFOModulatedFloat(st, c, phase, rates, w, n);
    for (int32_t i = 0; i < n; ++i) {
      // Same mappings as MapSweep, but with the bounds read anew for each sample, since either may
      // be modulated.
      const double x = (double(w[i]) + 1.0) * 0.5, span = maximums[i] - minimums[i];
      switch (shape) {
        case kSquared: w[i] = float(x * x * span + minimums[i]); break;
        case kLogarithmic: w[i] = float(std::exp(x * span + minimums[i]) * k); break;
        default: w[i] = float(x * span + minimums[i]);
      }
    }
    ProcessChannel(st, c, w, in, out, n, {dryWet, 0.0}, {saturation, 0.0}, {feedback, 0.0}, dryWets, saturations,
                   feedbacks);
  }
  st.Phase = AdvanceModulatedPhase(start, rates, n);
}
