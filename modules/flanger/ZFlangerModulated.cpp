// The flanger's voice path: one block of a given LFO state with "Rate", "Range", "Min
// range" and the float group ("Depth", "Feedback", "Jet", "Jet phase", "Saturation") each
// as one value or as one value per sample, through one general per-sample loop in which
// the jet and the saturator always run and the dry delay follows the state.
#include "modules/flanger/ZFlanger.h"

#include "library/kernels/ZVectorArithmetic.h"
#include "modules/modulation/ZDelayCursor.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

// The first and last arguments are ignored. The lambda passes on the state and voice that
// RunVoiceBlock hands it, so each piece works on that state and not directly on state_.
int32_t ZFlanger::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                          int32_t samples, bool) {
  return RunVoiceBlock(part, state_, chunks_, inputs, outputs, samples,
                       [this](LFOState& state, ZModulationVoice* voice, float** in, float** out, int32_t n) {
                         ProcessModulatedPiece(state, voice, in, out, n);
                       });
}

// First every parameter becomes one value or a curve in the scratch buffers, then StartRange sets
// up the glide and the line lengths, and then each channel runs its own sample loop from the same
// starting phase and glide.
void ZFlanger::ProcessModulatedPiece(LFOState& st, ZModulationVoice* voice, float** inputs, float** outputs,
                                     int32_t n) {
  using B = ZBlockBookkeeping;
  UpdateLFOBlock(st, n);
  const double fs = GetSampleRate();
  Scratch& scratch = scratch_;
  // The bookkeeping's order: Depth, Range, Min range, Feedback, Jet, Jet phase, Saturation.
  const B::Status& depthStatus = bookkeeping_.Get(0);
  const B::Status& rangeStatus = bookkeeping_.Get(1);
  const B::Status& minRangeStatus = bookkeeping_.Get(2);
  const B::Status& feedbackStatus = bookkeeping_.Get(3);
  const B::Status& jetStatus = bookkeeping_.Get(4);
  const B::Status& jetPhaseStatus = bookkeeping_.Get(5);
  const B::Status& saturationStatus = bookkeeping_.Get(6);

  // Rate.
  double rate = Rate.GetProcessing();
  const double* rates = &rate;
  const bool rateCurve = B::PerSample(Rate, RateStatus);
  if (rateCurve) {
    Rate.FillBlockLogarithmic(voice, n, scratch.rates.get());
    rates = scratch.rates.get();
  } else {
    // rates points at this variable, so the loops below read the value assigned here.
    rate = B::BlockValueLogarithmic(Rate, RateStatus, voice);
  }

  // Range (in samples) and Min range.
  const bool rangeCurve = B::PerSample(Range, rangeStatus);
  double rangeValue = 0.0;
  double* ranges = scratch.ranges.get();
  // Limits the range to between 1 sample and ten milliseconds: 0.004 s at 48 kHz gives 192, and a
  // non-finite value gives 1. The lower limit also keeps targets away from 0, which the sample
  // loop takes to mean that no range has been set yet.
  auto toSamples = [&](double seconds) {
    const double r = seconds * fs;
    return std::isfinite(r) ? std::max(std::min(r, tenMilliseconds_), 1.0) : 1.0;
  };
  if (rangeCurve) {
    Range.RenderRamp(voice, n, ranges);
    for (int32_t i = 0; i < n; ++i) ranges[i] = toSamples(ranges[i]);
  } else {
    rangeValue = toSamples(B::BlockValue(Range, rangeStatus, voice));
  }
  const bool minRangeCurve = B::PerSample(MinRange, minRangeStatus);
  double minRange = 0.0;
  double* minRanges = scratch.minRanges.get();
  if (minRangeCurve) MinRange.RenderRamp(voice, n, minRanges);
  else minRange = B::BlockValue(MinRange, minRangeStatus, voice);

  // The float group: all per sample when any of the five is.
  ZValueParameter* group[5] = {&Depth, &Feedback, &Jet, &JetPhase, &Saturation};
  const B::Status* statuses[5] = {&depthStatus, &feedbackStatus, &jetStatus, &jetPhaseStatus, &saturationStatus};
  float* curves[5] = {scratch.depth.get(), scratch.feedback.get(), scratch.jet.get(), scratch.jetPhase.get(),
                      scratch.saturation.get()};
  float single[5];
  bool floatCurves = false;
  // One flag serves all five: as soon as one parameter needs a curve, the steady ones are filled
  // with their constant, so the sample loop can read all the curves without asking which of them
  // moves.
  for (int32_t k = 0; k < 5; ++k) floatCurves = floatCurves || B::PerSample(*group[k], *statuses[k]);
  for (int32_t k = 0; k < 5; ++k) {
    if (floatCurves && B::PerSample(*group[k], *statuses[k])) {
      group[k]->FillBlock(voice, n, curves[k]);
      continue;
    }
    single[k] = float(B::BlockValue(*group[k], *statuses[k], voice));
    if (floatCurves) std::fill_n(curves[k], n, single[k]);
  }

  // The glide, tape delay and line lengths from the first range value.
  StartRange(st, rangeCurve ? ranges[0] : rangeValue);
  // Taken after StartRange, so that each channel can be put back to the same start; the sample
  // loop changes these fields when the range has a curve.
  const double r0 = st.CurrentRange, t0 = st.RangeTarget, s0 = st.RangeStep, l0 = st.LastTarget;

  float wetGain = float(std::clamp(double(single[0]), -1.0, 1.0));
  float dryGain = float(std::min(2.0 - std::fabs(double(single[0])), 1.0));
  float feedback = single[1], jet = single[2], jetPhase = single[3];
  st.Saturator.Amount = single[4];

  const double W = PhaseDifference.GetProcessing();
  const int32_t channels = GetChannelCount();
  const double start = st.Phase;
  double* curve = scratch.curve.get();
  const bool sinc = st.RingSinc;
  double offset = W < 0.0 ? -8.0 * W : 0.0;
  for (int32_t c = 0; c < channels; ++c, offset += W) {
    const float* in = inputs[c];
    float* out = outputs[c];
    if (!in || !out) continue;
    if (size_t(c) >= st.Rings.size()) {
      // A state prepared for fewer channels passes the rest.
      if (in != out) std::copy_n(in, n, out);
      continue;
    }
    st.CurrentRange = r0, st.RangeTarget = t0, st.RangeStep = s0, st.LastTarget = l0;
    double r = r0, s = s0;
    double phase = start + offset;
    RenderLFOModulated(st, c, phase, rates, curve, n);
    ScaleAndOffset(curve, curve, n, 1.0, -1.0);
    ClampDouble(curve, curve, n, -2.0, 0.0);
    if (minRangeCurve) {
      // The same squeeze towards -2 as in the constant case, since c + (-2 - c) m equals c (1 - m)
      // - 2 m: at m = 0.25 a 0 becomes -0.5 and -2 stays -2.
      for (int32_t i = 0; i < n; ++i) curve[i] += (-2.0 - curve[i]) * minRanges[i];
    } else if (minRange > 1e-8) {
      ScaleAndOffset(curve, curve, n, 1.0 - minRange, -2.0 * minRange);
    }
    // The jet keeps a running phase of its own and adds the rate sample by sample, so its
    // oscillator follows a rate curve too.
    double q = start + offset;

    ZModulatedRingCursor ring(st.Rings[size_t(c)]);
    ZDelayCursor pre(st.PreDelays[size_t(c)]);
    ZDelayCursor dry(st.DryLines[size_t(c)]);
    ZFlangerState::Section low = st.LowPassStates[c], high = st.HighPassStates[c];
    ZSaturatorState* saturatorState = &st.SaturatorStates[c];

    for (int32_t i = 0; i < n; ++i) {
      if (rangeCurve) {
        const double target = ranges[i];
        st.RangeTarget = target;
        // A current range of 0 jumps straight to the target. Otherwise a changed target sets a new
        // step of at most 0.01, so going from 100 to 192 samples takes about 9200 samples.
        // LastTarget moves only together with a new step, so changes below 1e-10 add up until they
        // count.
        if (r == 0.0) {
          r = target, s = 0.0;
          st.LastTarget = target;
        } else if (std::fabs(st.LastTarget - target) >= 1e-10) {
          s = std::clamp(target - r, -0.01, 0.01);
          st.LastTarget = target;
        }
      }
      // p is formed before the glide step, as in the block kernels; swapping the two would put the
      // voice path one step ahead of them.
      const double p = curve[i] * r;
      ZFlangerState::Glide(r, s, st.RangeTarget);
      if (floatCurves) {
        // The curve indices follow the group array: 0 depth, 1 feedback, 2 jet, 3 jet phase, 4
        // saturation.
        st.Saturator.Amount = curves[4][i];
        feedback = curves[1][i];
        jet = curves[2][i];
        jetPhase = curves[3][i];
        wetGain = float(std::clamp(double(curves[0][i]), -1.0, 1.0));
        dryGain = float(std::min(2.0 - std::fabs(double(curves[0][i])), 1.0));
      }
      q += rates[rateCurve ? i : 0] * SamplePeriod;
      const double g = Generator.GetValue(q + double(jetPhase));
      const double jetGain =
          jet >= 0.0f ? 1.0 + double(jet) * (0.5 * g - 0.5) : 1.0 + double(jet) * (0.5 * g + 0.5);
      // The ring is read before this sample is written, because wet is part of the value written
      // below.
      const float wet = sinc ? ring.ReadSinc(p) : ring.ReadCubic(p);
      const float x = in[i];
      const float y = pre.Exchange(x);
      const double h = high.Process(HighPass, low.Process(LowPass, double(y)));
      const float v = st.Saturator.SampleFunction(&st.Saturator, saturatorState, float(h));
      ring.Write(std::clamp(feedback * wet + v, -10.0f, 10.0f));
      const float d = st.DelayedDry ? dry.Exchange(x) : x;
      out[i] = float(jetGain) * wetGain * wet + d * dryGain;
    }
    ring.Store();
    pre.Store(st.PreDelays[size_t(c)]);
    dry.Store(st.DryLines[size_t(c)]);
    st.LowPassStates[c] = low;
    st.HighPassStates[c] = high;
    // The channels all follow the same targets from the same start, so the last one to run leaves
    // the glide the next piece continues from.
    st.CurrentRange = r;
    st.RangeStep = s;
  }
  // Advanced once from the common start, without the channel offsets, which are added anew in each
  // piece.
  st.Phase = AdvanceModulatedPhase(start, rates, n);
}
