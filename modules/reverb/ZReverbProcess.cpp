// The reverb's block: per sample the predelays, shelves, early diffusion, late network
// and widening; per piece of the block the effect-only equaliser, saturation and gate,
// the dry signal with the source position's panorama, and the distance filter.
#include "modules/reverb/ZReverb.h"

#include "library/kernels/ZVectorPan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A longer block is cut into pieces of at most this many samples, so the dry copies fit in fixed
// stack arrays. A block of 1500 runs as 1024 and then 476.
constexpr int32_t kPiece = 1024;
constexpr int32_t kMaxChannels = 64;

// One direct-form-I section with the clamp of every filter output to +-100000.
inline double Section(const ZBiquadFilter& f, double* s, double x) {
  // The memory s holds {x1, x2, y1, y2}. Both past outputs are added, so the feedback coefficients
  // must arrive with their sign already turned.
  double y = f.B0 * x + f.B1 * s[0] + f.B2 * s[1] + f.C1 * s[2] + f.C2 * s[3];
  // An infinite result is held at the limit, but NaN fails both comparisons and passes through
  // into s[2].
  y = std::clamp(y, -100000.0, 100000.0);
  s[1] = s[0];
  s[0] = x;
  s[3] = s[2];
  s[2] = y;
  return y;
}

// The modulation line's delayed read of the sample just written (a four-point cubic).
inline double Modulate(ZReverbModulationLine& line, double value, double sine) {
  // The mask replaces a modulo, so Length has to be a power of two.
  const int32_t N = line.Length;
  const int32_t mask = N - 1;
  double* s = line.Samples.Items();
  s[line.WriteIndex] = value;
  line.WriteIndex = (line.WriteIndex + 1) & mask;
  // After the increment WriteIndex names the oldest sample, and pos counts from there towards the
  // newest. The sine moves pos between Centre - Depth and Centre: with Length 8, Depth 3 and
  // Centre 5 that is 2 to 5. The four points then lie at offsets 1 to 7, so the cubic never reads
  // across the seam between newest and oldest.
  const double pos = line.Centre + 0.5 * double(line.Depth) * (sine - 1.0);
  const double fl = std::floor(pos);
  const int32_t base = line.WriteIndex + N + int32_t(fl);
  const double t = pos - fl;
  const double xm = s[(base - 1) & mask], x0 = s[base & mask], x1 = s[(base + 1) & mask], x2 = s[(base + 2) & mask];
  // Catmull-Rom cubic: t = 0 gives x0, and t towards 1 gives x1, so the read stays continuous when
  // pos crosses a whole sample.
  return x0 + t * (0.5 * (x1 - xm) + t * (2.0 * x1 + xm - 2.5 * x0 - 0.5 * x2 + 0.5 * t * ((x2 - xm) + 3.0 * (x0 - x1))));
}

} // namespace

// Works in place. The feed decision is taken once, so the analyser gets either both the signal
// before and the signal after the equaliser, or neither.
void ZReverb::ProcessEqualizer(float** buffers, int32_t count) {
  const int32_t channels = std::min(GetChannelCount(), kMaxChannels);
  const bool feed = HasEditorWindow() || Analyzer.EnableWhenHidden.load(std::memory_order_relaxed);
  if (feed) Analyzer.FeedInput(buffers, buffers, count, channels);
  Equalizer.ProcessChannels(buffers, buffers, count, channels, nullptr);
  if (feed) Analyzer.FeedOutput(buffers, count, channels);
}

// Smooths the power, takes its root as the level a, and lets Level follow a. The curve gives the
// wanted output level, so curve / Level is the gain. Both channels share one gain, which keeps the
// stereo balance.
void ZReverb::RunGate(float** outputs, int32_t count, bool stereo) {
  GateState& g = gate_;
  float* left = outputs[0];
  float* right = stereo ? outputs[1] : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    double q = 0.0;
    if (stereo) q = std::min((double(left[i]) * left[i] + double(right[i]) * right[i]) * 0.5, 100.0);
    else q = double(left[i]) * left[i];
    g.Power = g.Smooth * g.Power + g.SmoothInput * q;
    const double a = std::sqrt(g.Power);
    // The distance to a shrinks by a factor per sample: from Level 0.5 with a = 0.1 the next Level
    // is 0.1 + 0.4 * Release. A factor nearer 1 follows more slowly.
    g.Level = (g.Level - a) * (a <= g.Level ? g.Release : g.Attack) + a;
    const double gain = g.Level <= 1e-10 ? 0.0 : g.Evaluator.GetValue(g.Level) / g.Level;
    if (stereo) {
      left[i] *= float(gain);
      right[i] *= float(gain);
    } else {
      left[i] = float(double(left[i]) * gain);
    }
  }
  // Both values feed back into themselves, so one NaN would mute or spoil every later block.
  if (!std::isfinite(g.Power) || !std::isfinite(g.Level)) g.Power = g.Level = 0.0;
}

void ZReverb::ProcessBlock(ProcessingState& st, float** inputs, float** outputs, int32_t count) {
  const int32_t C = GetChannelCount();
  const bool stereo = C >= 2;
  const bool offered = IsModulationOffered();
  const double mod = std::fabs(Modulation.GetProcessing());
  const double w = Widening.GetProcessing();
  const bool late = st.LateGain - 1e-10 > 0.0;
  const bool pre = !offered && EqPre.IsOn();
  const double saturation = Saturation.GetProcessing();
  // The equaliser works in place on all of out, so the further channels must be in the outputs
  // before the first piece.
  if (C > 2) CopyChannelsFrom(inputs, outputs, 2, count);
  const int32_t channels = std::min(C, kMaxChannels);
  double guard = 0.0;

  for (int32_t first = 0; first < count; first += kPiece) {
    const int32_t n = std::min(kPiece, count - first);
    float* in[kMaxChannels];
    float* out[kMaxChannels];
    for (int32_t c = 0; c < channels; ++c) {
      in[c] = inputs[c] + first;
      out[c] = outputs[c] + first;
    }
    float* const inL = in[0];
    // A mono input drives both sides of the network; only the left result is written then.
    float* const inR = stereo ? in[1] : in[0];
    float* const outL = out[0];
    float* const outR = stereo ? out[1] : nullptr;
    // The dry signal is the host's input; kept aside when the output is written in its place.
    float dryL[kPiece], dryR[kPiece];
    const float* dry0 = inL;
    const float* dry1 = inR;
    if (outL == inL || (outR && outR == inR)) {
      std::memcpy(dryL, inL, sizeof(float) * size_t(n));
      std::memcpy(dryR, inR, sizeof(float) * size_t(n));
      dry0 = dryL;
      dry1 = dryR;
    }
    const float* srcL = inL;
    const float* srcR = inR;
    if (pre) {
      if (outL != inL) std::memcpy(outL, inL, sizeof(float) * size_t(n));
      if (outR && outR != inR) std::memcpy(outR, inR, sizeof(float) * size_t(n));
      ProcessEqualizer(out, n);
      srcL = outL;
      srcR = stereo ? outR : outL;
    }

    for (int32_t i = 0; i < n; ++i) {
      if (mod >= 1e-10) {
        // True on every 64th sample. The counter lives in the state, so the rhythm does not depend
        // on the block length.
        if (st.ModulationCounter++ >= 63) {
          st.ModulationCounter = 0;
          for (int32_t j = 0; j < 4; ++j) {
            st.Phases[j] += st.Increments[j];
            // Folding back by whole turns keeps the phase small enough to stay precise.
            if (st.Phases[j] > 100000.0) st.Phases[j] = std::fmod(st.Phases[j], kTwoPi);
          }
          ModulateNetwork(st);
        }
      }
      guard += double(srcL[i]) + double(srcR[i]);
      // Predelays: read, then write.
      const double xl = st.Predelay[0].ReadTape();
      st.Predelay[0].Write(srcL[i]);
      const double xr = st.Predelay[1].ReadTape();
      st.Predelay[1].Write(srcR[i]);
      // Shelves.
      double ul = Section(st.EarlyHighShelf, st.EarlyStates[1][0], Section(st.EarlyLowShelf, st.EarlyStates[0][0], xl));
      double ur = Section(st.EarlyHighShelf, st.EarlyStates[1][1], Section(st.EarlyLowShelf, st.EarlyStates[0][1], xr));
      // Early diffusion: lines 3 down to 0.
      for (int32_t k = 3; k >= 0; --k) {
        ZReverbDelayLine& a = st.EarlyA[k];
        // What is stored depends on what is read, so a zero goes in first and the slot just passed
        // is overwritten. With coefficient 0.6 an impulse of 1 leaves as -1 at once, as 0.6 after
        // Length samples and as 0.36 after twice that.
        const double dl = a.Exchange(0.0);
        a.Samples.Items()[a.Index == 0 ? a.Length - 1 : a.Index - 1] = (dl + ul) * a.Coefficient;
        ul = dl - ul;
        ZReverbDelayLine& b = st.EarlyB[k];
        const double dr = b.Exchange(0.0);
        b.Samples.Items()[b.Index == 0 ? b.Length - 1 : b.Index - 1] = (dr + ur) * b.Coefficient;
        ur = dr - ur;
      }
      const double earlyL = st.EarlyLevel[0] * ul, earlyR = st.EarlyLevel[1] * ur;
      double lateL = 0.0, lateR = 0.0;
      if (late) {
        double inA[4], inB[4];
        for (int32_t k = 0; k < 4; ++k) {
          const double* m = st.Injection[k];
          inA[k] = m[0] * earlyL + m[1] * earlyR;
          inB[k] = m[2] * earlyL + m[3] * earlyR;
        }
        for (int32_t k = 0; k < 4; ++k) {
          // Only reads: the index advances in the Exchange calls below, once all four pairs have
          // added to inA and inB.
          double ya = st.LateA[k].Samples.Items()[st.LateA[k].Index];
          double yb = st.LateB[k].Samples.Items()[st.LateB[k].Index];
          if (mod >= 1e-10) {
            ya = Modulate(st.Modulation[2 * k], ya, st.Sines[k]);
            // The B lines take the sines in reverse order, so the two lines of pair 0 move with
            // sines 0 and 3.
            yb = Modulate(st.Modulation[2 * k + 1], yb, st.Sines[3 - k]);
          }
          lateL += ya;
          lateR += yb;
          ZBiquadFilter* f = st.LateFilters[k];
          double (*s)[4] = st.LateStates[k];
          const double fa = Section(f[4], s[4], Section(f[2], s[2], Section(f[0], s[0], ya)));
          const double fb = Section(f[5], s[5], Section(f[3], s[3], Section(f[1], s[1], yb)));
          const double* row = st.Modulated + 4 * k;
          for (int32_t c = 0; c < 4; ++c) {
            // The feedback crosses over: B's filtered output enters the A lines and A's enters the
            // B lines, weighted by row k.
            inA[c] += row[c] * fb;
            inB[c] += row[c] * fa;
          }
        }
        for (int32_t c = 0; c < 4; ++c) {
          st.LateA[c].Exchange(inA[c]);
          st.LateB[c].Exchange(inB[c]);
          guard += inA[c] + inB[c];
        }
      }
      guard += earlyL + earlyR;
      const double L = st.LateGain * lateL + st.EarlyGain * earlyL;
      const double R = st.LateGain * lateR + st.EarlyGain * earlyR;
      // The sum of both sides stays L + R for any w. At w = 0 nothing changes, at -1 both sides
      // become (L + R) / 2, and at 2 the left is 2L - R.
      outL[i] = float((1.0 + w / 2.0) * L - (w / 2.0) * R);
      if (outR) outR[i] = float((1.0 + w / 2.0) * R - (w / 2.0) * L);
    }

    if (!pre && !offered) ProcessEqualizer(out, n);
    if (saturation > 1e-05) {
      st.Saturator.Setup(std::clamp(SaturationMode.Value().Get(), 0, 8), 0.0, true, false);
      st.Saturator.Process(&st.SaturatorStates[0], saturation, 0.0, outL, outL, n);
      if (outR) st.Saturator.Process(&st.SaturatorStates[1], saturation, 0.0, outR, outR, n);
    }
    // The gate comes before the dry signal is added, so it measures and mutes the effect alone.
    if (gate_.On && !offered) RunGate(out, n, stereo);
    // Dry signal, panned by the source position.
    if (stereo) StereoPan(outL, outR, dry0, dry1, n, float(st.DryGain), float(st.Pan), true, nullptr);
    else
      for (int32_t i = 0; i < n; ++i) outL[i] += dry0[i] * float(st.DryGain);
    // Distance filter.
    for (int32_t c = 0; c < (stereo ? 2 : 1); ++c) {
      float* x = c == 0 ? outL : outR;
      double* s = st.DistanceStates[c];
      for (int32_t i = 0; i < n; ++i) x[i] = float(Section(st.Distance, s, x[i]));
    }
  }
  // A value that is not finite would stay in the network and the filters for good (the
  // clamps do not catch it): everything starts from silence. The guard sums the inputs, the
  // early outputs and the late lines' writes; the distance filter holds the dry path.
  for (const double* s : st.DistanceStates) guard += s[0] + s[1] + s[2] + s[3];
  // Checked once per block: the block with the bad value may still put it out, and the next one
  // starts from cleared lines.
  if (!std::isfinite(guard)) {
    st.ClearSignals();
    gate_.Power = gate_.Level = 0.0;
  }
}
