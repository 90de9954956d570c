// ZFlangerReference.h
//
// The flanger's block written plainly for tests and benchmarks: the steps of the block
// processing and of the per-sample routine in order, every option tested per sample, on
// a state of its own. Its LFO is the module's renderer, so only the processing is
// compared with the module's instances.
//
//   ZFlangerReference ref(module);           // a state prepared as the module's
//   bool depthMoved;
//   ZFlanger::Ramps r = ZFlangerReference::NextRamps(module, n, depthMoved);   // before the module's block
//   ref.Block(module, r, depthMoved, inputs, outputs, n);
#pragma once

#include "modules/flanger/ZFlanger.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct ZFlangerReference {
  ZFlangerState st;
  // Holds one channel's LFO curve at a time, so Block's n must not exceed kBlockPiece.
  std::vector<double> curve = std::vector<double>(ZModulationPluginBase::kBlockPiece);

  explicit ZFlangerReference(ZFlanger& m) { m.PrepareState(st); }

  // Renders n samples of each channel and leaves st ready for the next block. Settings shared by
  // the channels are fixed first, then each channel runs through the whole block from the same
  // starting values, and the phase advances once at the end.
  void Block(ZFlanger& m, const ZFlanger::Ramps& r, bool depthMoved, float** in, std::vector<std::vector<float>>& out,
             int32_t n) {
    const double fs = m.GetSampleRate();
    const double t = std::max(std::min(m.Range.GetProcessing() * fs, m.GetTenMilliseconds()), 1.0);
    st.RangeTarget = t;
    if (st.CurrentRange == 0.0) {
      st.CurrentRange = st.LastTarget = t;
      st.RangeStep = 0.0;
    } else if (std::fabs(st.LastTarget - t) >= 1e-10) {
      // A distance below 0.01 becomes the step itself, so it is covered in one sample. The step is
      // chosen again only when the target changes.
      st.RangeStep = std::clamp(t - st.CurrentRange, -0.01, 0.01);
      st.LastTarget = t;
    }
    const int32_t mode = m.Mode.Value().Get();
    // Taken from the range at the block's start, so the dry delay stays constant within a block
    // while the range glides. A range of 38.4 gives 19 or 38.
    const int32_t tape = mode == 1 ? int32_t(st.CurrentRange * 0.5) : mode == 2 ? int32_t(st.CurrentRange) : 0;
    const bool delayed = st.RingSinc || tape > 0;
    for (int32_t c = 0; c < int32_t(st.Rings.size()); ++c) {
      st.PreDelays[size_t(c)].SetLength(int32_t(fs * m.Delay.GetProcessing()));
      st.DryLines[size_t(c)].SetLength(tape + (st.RingSinc ? 18 : 1));
    }
    st.Increment = m.SamplePeriod * m.Rate.GetProcessing();
    st.Saturator.Amount = float(m.Saturation.GetProcessing());
    const bool saturate = std::fabs(st.Saturator.Amount) >= 1e-10f;
    const bool glide = std::fabs(st.RangeStep) >= 1e-10;
    // A ramp that starts from 0 has no jet yet but does have a step, so both are tested.
    const bool jetOn = std::fabs(r.jet) >= 1e-10 || std::fabs(r.jetStep) >= 1e-10;
    const double W = m.PhaseDifference.GetProcessing(), mr = m.MinRange.GetProcessing();
    // Each channel glides from these copies; reading st directly would start the second channel
    // where the first one ended.
    const double r0 = st.CurrentRange, s0 = st.RangeStep;
    for (int32_t c = 0; c < int32_t(st.Rings.size()); ++c) {
      // A negative W is lifted by -8 W, which keeps offsets from going below 0 up to channel 8: W
      // = -0.25 gives 2.0 for channel 0 and 1.75 for channel 1.
      const double offset = (W < 0.0 ? -8.0 * W : 0.0) + c * W;
      double rr = r0, s = s0;
      m.RenderLFO(st, c, st.Phase + offset, st.Increment, curve.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        // Moves the LFO to -2 .. 0, as the read position must never lie ahead of the write
        // position.
        curve[size_t(i)] = std::clamp(curve[size_t(i)] - 1.0, -2.0, 0.0);
        // Squeezes the near end only: with mr = 0.25, 0 becomes -0.5 while -2 stays -2.
        if (mr > 1e-8) curve[size_t(i)] = curve[size_t(i)] * (1.0 - mr) + (-2.0 * mr);
      }
      double depth = r.depth, jet = r.jet, jetPhase = r.jetPhase, feedback = r.feedback;
      double q = st.Phase + offset;
      ZInterpolatedRing& ring = st.Rings[size_t(c)];
      ZDelayLine& pre = st.PreDelays[size_t(c)];
      ZDelayLine& dry = st.DryLines[size_t(c)];
      for (int32_t i = 0; i < n; ++i) {
        // Uses the range before this sample's glide step, at most 2 * rr samples back.
        const double p = curve[size_t(i)] * rr;
        if (glide) {
          if (s > 0.0) {
            if (rr + s >= st.RangeTarget) rr = st.RangeTarget, s = 0.0;
            else rr += s;
          } else {
            if (rr + s < st.RangeTarget) rr = st.RangeTarget, s = 0.0;
            else rr += s;
          }
        }
        double jetGain = 1.0;
        if (jetOn) {
          q += st.Increment;
          const double g = m.Generator.GetValue(q + jetPhase);
          // For g within -1 .. 1 the gain only dips: jet 1 gives 1 at g = 1 and 0 at g = -1, and
          // jet -1 gives the reverse.
          jetGain = jet >= 0.0 ? 1.0 + jet * (0.5 * g - 0.5) : 1.0 + jet * (0.5 * g + 0.5);
        }
        // Read before this sample is written to the ring, because the written sample contains the
        // wet one as feedback.
        const float wet = st.RingSinc ? ReadSincInterpolated(ring, p) : ZRingBuffer::ReadCubic(ring, p);
        const float x = in[c][i];
        // Reading the slot before overwriting it delays by exactly the line's length, so a length
        // of 1 is one sample.
        const float y = pre.Samples()[pre.GetPosition()];
        pre.Samples()[pre.GetPosition()] = x;
        pre.SetPosition((pre.GetPosition() + 1) % pre.GetLength());
        const double h = st.HighPassStates[c].Process(m.HighPass, st.LowPassStates[c].Process(m.LowPass, y));
        float v = float(h);
        if (saturate) v = st.Saturator.SampleFunction(&st.Saturator, &st.SaturatorStates[c], v);
        // The limit keeps the feedback loop bounded, whatever the feedback gain.
        ring.ring.Samples()[ring.ring.GetPosition()] = std::clamp(float(feedback * wet) + v, -10.0f, 10.0f);
        ring.ring.SetPosition((ring.ring.GetPosition() + 1) & (ring.ring.GetLength() - 1));
        float d = x;
        if (delayed) {
          d = dry.Samples()[dry.GetPosition()];
          dry.Samples()[dry.GetPosition()] = x;
          dry.SetPosition((dry.GetPosition() + 1) % dry.GetLength());
        }
        // Gains are taken before the ramp steps, so the first sample has the start value and the
        // next block begins at the end value.
        const double wetGain = std::clamp(depth, -1.0, 1.0), dryGain = std::min(2.0 - std::fabs(depth), 1.0);
        if (depthMoved) depth += r.depthStep;
        out[size_t(c)][size_t(i)] = float(wetGain * wet * jetGain + d * dryGain);
        feedback += r.feedbackStep;
        if (jetOn) jet += r.jetStep, jetPhase += r.jetPhaseStep;
      }
      if (glide) st.CurrentRange = rr, st.RangeStep = s;
    }
    // Advanced only after the last channel, since each one counts from the block's starting phase;
    // the whole cycles are then dropped, so 1.2 becomes 0.2.
    st.Phase += n * st.Increment;
    st.Phase -= std::floor(st.Phase);
  }

  // The ramps the module's next block takes, read before it runs.
  static ZFlanger::Ramps NextRamps(ZFlanger& m, int32_t n, bool& depthMoved) {
    // Leaves the remembered number as it is, so the module's own block still sees the same change.
    // n must be above 0.
    auto ramp = [n](ZValueParameter& p, double& start, double& step) {
      const double v = p.GetProcessing(), before = p.GetPrevious();
      const bool moved = std::fabs(v - before) >= 1e-10;
      start = moved ? before : v;
      step = moved ? (v - before) / n : 0.0;
      return moved;
    };
    ZFlanger::Ramps r{};
    depthMoved = ramp(m.Depth, r.depth, r.depthStep);
    ramp(m.Jet, r.jet, r.jetStep);
    ramp(m.JetPhase, r.jetPhase, r.jetPhaseStep);
    ramp(m.Feedback, r.feedback, r.feedbackStep);
    return r;
  }
};
