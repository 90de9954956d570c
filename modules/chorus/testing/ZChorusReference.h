// ZChorusReference.h
//
// The chorus's voice routine written plainly for tests and benchmarks: every step frame
// by frame in the order of the routine's description, each option tested per frame, in
// double precision but where the routine rounds to single precision. It works on a voice
// set of its own and renders the voices' modulation with the module's renderer, so only
// the routine is compared with the module's members.
//
//   ZChorusVoiceSet set;
//   module.SetupVoiceSet(set);
//   module.UpdateVoiceSet(set, rate, range, delay, spread, feedbackDelay);
//   ZChorusReference ref;
//   ref.Run(module, set, options, pairs, 0, inputs, outputs, n);
#pragma once

#include "modules/chorus/ZChorus.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Computes one chorus block frame by frame, carrying the voice set's filters, limiters and rings
// forward. Run first takes the tremolo phase from the module and renders the voices' modulation
// for the whole block. Each frame then passes through feedback, limiter, filters, saturation,
// delay line and voices to the output. Each frame builds on the state earlier ones left in the
// set, so a comparison run needs another set in the same starting state.
struct ZChorusReference {
  // The member index's options.
  struct Options {
    bool sinc, saturation, dryWetRamp, voiceTremolo, tremolo, feedback;
    // Index 41 = 32 + 8 + 1 turns on sinc, dryWetRamp and feedback.
    explicit Options(int32_t index)
        : sinc(index & 32), saturation(index & 16), dryWetRamp(index & 8), voiceTremolo(index & 4), tremolo(index & 2),
          feedback(index & 1) {}
  };

  static double Biquad(const ZBiquadFilter& f, ZBiquadSection& s, double x) {
    // C1 and C2 are added, so the recursive coefficients must come with their sign already turned.
    double y = f.B0 * x + f.C1 * s.y1 + f.B1 * s.x1 + f.C2 * s.y2 + f.B2 * s.x2;
    y = std::clamp(y, -100000.0, 100000.0);
    s.y2 = s.y1, s.x2 = s.x1, s.y1 = y, s.x1 = x;
    return y;
  }

  // Returns the oldest sample and puts x in its slot, which makes a delay of exactly the ring's
  // length.
  static float Exchange(ZRingBuffer& ring, float x) {
    const float y = ring.Samples()[ring.GetPosition()];
    ring.Samples()[ring.GetPosition()] = x;
    ring.SetPosition((ring.GetPosition() + 1) % ring.GetLength());
    return y;
  }

  static float Cubic(const ZInterpolatedRing& line, double p) {
    const ZRingBuffer& r = line.ring;
    const int32_t L = r.GetLength(), w = r.GetPosition();
    const int32_t n = int32_t(p);
    const float t = float(p - n);
    // The mask needs a power-of-two length. With L = 8, w = 3 and p = 5.25, x0 is slot (3 + 8 + 5)
    // & 7 = 0 and t is 0.25.
    auto at = [&](int32_t k) { return r.Samples()[(w + L + n + k) & (L - 1)]; };
    const float xm1 = at(-1), x0 = at(0), x1 = at(1), x2 = at(2);
    return ((2.0f * x1 + xm1 + 0.5f * (-5.0f * x0 - x2 + t * (x2 - xm1 + 3.0f * (x0 - x1)))) * t +
            0.5f * (x1 - xm1)) * t + x0;
  }

  // The voices' modulation, kept from call to call (grown when a call needs more).
  std::vector<std::vector<std::vector<float>>> mod;

  void Run(ZChorus& m, ZChorusVoiceSet& set, Options o, const ZChorusPairs& pairs, int32_t first, float** inputs,
           float** outputs, int32_t n) {
    const double v = m.TremoloPhase.GetProcessing(), q = m.TremoloPhase.GetPrevious();
    double phaseStep = 0.0;
    if (std::fabs(v - q) >= 1e-10) {
      if (n > 0) phaseStep = (v - q) / n;
      // Done before the early return below, so an empty block also uses up the phase change.
      m.TremoloPhase.SetPrevious(v);
    }
    const int32_t C = m.GetChannelCount();
    // For a negative step, e0 keeps e0 + c * d at zero or above up to channel 8: d = -0.25 gives
    // e0 = 2, and channel 3 gets 1.25.
    const double d = set.StereoPhaseStep, e0 = d < 0.0 ? -8.0 * d : 0.0;
    if (C < 1 || n <= 0) return;
    const int32_t V = set.VoiceCount;
    if (mod.size() < size_t(V)) mod.resize(size_t(V));
    for (auto& voice : mod)
      if (voice.size() < size_t(C)) voice.resize(size_t(C));
    for (int32_t c = 0; c < C; ++c)
      for (int32_t k = 0; k < V; ++k) {
        std::vector<float>& b = mod[size_t(k)][size_t(c)];
        if (b.size() < size_t(n)) b.resize(size_t(n));
        m.RenderVoiceModulation(set, k, c, set.VoicePhase[k] + e0 + c * d + set.PhaseOffset[k], set.PhaseIncrement[k],
                                b.data(), n);
        for (int32_t j = 0; j < n; ++j) b[size_t(j)] = std::clamp(b[size_t(j)], -1.0f, 1.0f);
      }
    const ZSignalGenerator& gen = m.Generator;
    // Only attenuates for g within -1 .. 1: depth 0.5 falls to 0.5 at g = -1, depth -0.5 falls to
    // 0.5 at g = 1.
    auto tremolo = [](double depth, double g) { return 1.0 + depth * (0.5 * g + (depth >= 0.0 ? -0.5 : 0.5)); };
    // Stereo runs both channels in one pass because each voice mixes them; otherwise each channel
    // has its own pass.
    const int32_t passes = C == 2 ? 1 : C;
    for (int32_t pass = 0; pass < passes; ++pass) {
      const int32_t c0 = C == 2 ? 0 : pass, c1 = C == 2 ? 1 : pass;
      double ph[10];
      // Every pass starts from the same phases and levels, so all channels get equal ramps; the
      // advanced copy is not written back.
      std::copy_n(set.VoicePhase, 10, ph);
      double dw = pairs.dryWet, tr = pairs.tremolo, vt = pairs.voiceTremolo, fb = pairs.feedback, sat = pairs.saturation;
      double offset = 10.0 + q;
      for (int32_t j = 0; j < n; ++j) {
        const int32_t k = first + j;
        // At dw = 0.5 the gains are dry 1 and wet 0.5, at 1.5 dry 0.5 and wet 1; at 1 both are
        // full.
        const double dryGain = std::min(2.0 - dw, 1.0), wetGain = std::min(dw, 1.0);
        double dry[2], acc[2];
        for (int32_t c = c0; c <= c1; ++c) {
          const int32_t s = c - c0;
          double x = inputs[c][k];
          if (o.feedback) {
            ZRingBuffer& ring = set.FeedbackRings[size_t(c)];
            x = double(inputs[c][k] + ring.Samples()[ring.GetPosition()]);
            ZChorusVoiceSet::Limiter& l = set.Limiters[c];
            // The larger of a decaying hold and a running average, both taken from the old power.
            l.power = std::max(m.LimiterHold * l.power, m.LimiterNew * x * x + m.LimiterPrevious * l.power);
            const double sq = std::sqrt(l.power);
            // The coefficient is the share of the distance kept: envelope 0.2, sq 1.0 and 0.9 give
            // 0.28.
            l.envelope = (l.envelope - sq) * (sq > l.envelope ? m.LimiterAttack : m.LimiterRelease) + sq;
            const double g = l.envelope < ZChorus::kLimiterCeiling ? 1.0 : ZChorus::kLimiterCeiling / l.envelope;
            x = double(float(g * x));
          }
          // Taken after feedback and limiter but before filters and saturation, which therefore
          // colour the wet path alone.
          dry[s] = x;
          if (m.MaxFilterOn) x = Biquad(m.MaxFilter, set.MaxStates[c], x);
          if (m.MinFilterOn) x = Biquad(m.MinFilter, set.MinStates[c], x);
          if (o.saturation) {
            set.Saturator.Amount = float(sat);
            x = set.Saturator.SampleFunction(&set.Saturator, &set.SaturatorStates[c], float(x));
          }
          ZRingBuffer& line = set.DelayLines[size_t(c)].ring;
          line.Samples()[line.GetPosition()] = float(x);
          // Advancing before the voices read leaves the position on the oldest sample, from which
          // read offsets count forward.
          line.SetPosition((line.GetPosition() + line.GetLength() + 1) & (line.GetLength() - 1));
          if (o.sinc) dry[s] = Exchange(set.DryRings[size_t(c)], float(dry[s]));
          acc[s] = dryGain * double(float(dry[s]));
        }
        // Kept before the voice loop advances ph[0], since the output tremolo follows voice 0's
        // phase at this frame.
        const double ph0 = ph[0];
        for (int32_t voice = 0; voice < V; ++voice) {
          double y[2];
          for (int32_t c = c0; c <= c1; ++c) {
            const ZInterpolatedRing& line = set.DelayLines[size_t(c)];
            // Modulation 1 reads at the full offset and -1 reads 2 * Depth samples older.
            const double p = line.readOffset + set.DelayOffset[voice] +
                             set.Depth[voice] * (double(mod[size_t(voice)][size_t(c)][size_t(j)]) - 1.0);
            if (o.sinc) {
              const int32_t whole = int32_t(p);
              y[c - c0] = ReadSincInterpolated(line, line.ring.GetPosition() + whole, p - whole);
            } else {
              y[c - c0] = Cubic(line, p);
            }
          }
          if (C == 2) {
            double a = set.LL[voice] * y[0] + set.RL[voice] * y[1];
            double b = set.LR[voice] * y[0] + set.RR[voice] * y[1];
            if (o.voiceTremolo) {
              a *= tremolo(vt, gen.GetValue(ph[voice] + e0 + offset));
              b *= tremolo(vt, gen.GetValue(ph[voice] + e0 + offset + d));
            }
            // The spread delay comes after the voice tremolo, so it delays the tremolo's movement
            // too.
            const float outA = Exchange(set.SpreadRings[voice][0], float(a));
            const float outB = Exchange(set.SpreadRings[voice][1], float(b));
            acc[0] += set.VoiceGain[voice] * wetGain * outA;
            acc[1] += set.VoiceGain[voice] * wetGain * outB;
          } else {
            double yc = y[0];
            if (o.voiceTremolo) yc *= tremolo(vt, gen.GetValue(ph[voice] + e0 + c0 * d + offset));
            acc[0] += set.VoiceGain[voice] * wetGain * yc;
          }
          ph[voice] += set.PhaseIncrement[voice];
        }
        for (int32_t c = c0; c <= c1; ++c) {
          const int32_t s = c - c0;
          if (o.tremolo) acc[s] *= tremolo(tr, gen.GetValue(ph0 + e0 + c * d + offset));
          outputs[c][k] = float(acc[s]);
          // Feeds back the finished output, dry part and tremolo included, into the slot this
          // frame's input stage read.
          if (o.feedback) Exchange(set.FeedbackRings[size_t(c)], std::clamp(float(acc[s] * fb), -1.0f, 1.0f));
        }
        // Stepped after use, so the first frame has the starting values; without its option a
        // level stays constant.
        if (o.dryWetRamp) dw += pairs.dryWetStep;
        if (o.tremolo) tr += pairs.tremoloStep;
        if (o.voiceTremolo) vt += pairs.voiceTremoloStep;
        if (o.feedback) fb += pairs.feedbackStep;
        if (o.saturation) sat += pairs.saturationStep;
        if (o.tremolo || o.voiceTremolo) offset += phaseStep;
      }
    }
  }
};
