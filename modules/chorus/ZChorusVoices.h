// ZChorusVoices.h
//
// The chorus's voice routine, one block of every channel: each voice's modulation is
// rendered for the block; then frame by frame the input passes the feedback path and its
// limiter, the band limits and the saturator into the channel's delay line, every voice
// reads the lines at its own moving position (through its pan matrix and spread rings in
// stereo), and the mix of the dry signal and the voices gets the tremolo, goes out and
// (with feedback) back in. One instance per combination of the six options; the members
// ZChorus::ProcessVoices_<options> of ZChorusVoices_<group>.cpp are these instances.
//
//   ZChorusVoices<false, false, false, false, false, false>::Run(module, set, pairs, 0, in, out, n);
//
// Audio thread: no allocation (the modulation buffers are reserved at set-up), no lock.
#pragma once

#include "library/kernels/ZVectorMaps.h"
#include "modules/chorus/ZChorus.h"
#include "modules/modulation/ZDelayCursor.h"

#include <algorithm>
#include <cmath>

// Run renders the modulation of all voices first and then picks one of two schemes. Without
// feedback, short blocks go through StereoPasses or ChannelPasses, which write the whole block
// into the lines and then add voice after voice. Otherwise Stereo or Channel work frame by frame.
// Both schemes compute the same mix, so a change to the reads, the gains or the tremolo in one has
// to be made in the other too. Options that are off are compiled out.
template <bool Sinc, bool Saturation, bool DryWetRamp, bool VoiceTremolo, bool Tremolo, bool Feedback>
struct ZChorusVoices {
  // The offset is advanced only in members where a tremolo reads it.
  static constexpr bool kTremoloOffset = Tremolo || VoiceTremolo;
  static constexpr int32_t kVoices = ZChorusVoiceSet::kMaxVoices;

  // The running values of one pass: the five pairs and the tremolo phase offset.
  struct Running {
    double dryWet, tremolo, voiceTremolo, feedback, saturation, offset;
    double dryGain, wetGain;

    Running(const ZChorusPairs& p, double offsetStart)
        : dryWet(p.dryWet), tremolo(p.tremolo), voiceTremolo(p.voiceTremolo), feedback(p.feedback),
          saturation(p.saturation), offset(offsetStart) {
      // Needed here even without DryWetRamp, because Advance then leaves the gains as they are for
      // the whole block.
      Gains();
    }
    // For dryWet from 0 to 2 the wet gain rises to 1 by the middle and the dry gain falls only
    // after it: 0.5 gives dry 1 and wet 0.5, 1.5 gives dry 0.5 and wet 1.
    void Gains() {
      dryGain = std::min(2.0 - dryWet, 1.0);
      wetGain = std::min(dryWet, 1.0);
    }
    // Called once per frame, after the frame has used the values, so the first frame runs at the
    // start values of the pairs.
    void Advance(const ZChorusPairs& p, double phaseStep) {
      if constexpr (DryWetRamp) {
        dryWet += p.dryWetStep;
        Gains();
      }
      if constexpr (Tremolo) tremolo += p.tremoloStep;
      if constexpr (VoiceTremolo) voiceTremolo += p.voiceTremoloStep;
      if constexpr (Feedback) feedback += p.feedbackStep;
      if constexpr (Saturation) saturation += p.saturationStep;
      if constexpr (kTremoloOffset) offset += phaseStep;
    }
  };

  // 1 + D (0.5 g + s), s = -0.5 for D >= 0, else 0.5.
  static double TremoloGain(double depth, double g) { return 1.0 + depth * (0.5 * g + (depth >= 0.0 ? -0.5 : 0.5)); }

  // One channel's input up to its delay line: feedback and limiter, the band limits, the
  // saturator; the line written. Returns the dry source.
  static float Enter(ZChorus& m, ZChorusVoiceSet& set, int32_t c, float in, const Running& r,
                     ZDelayCursor* feedbackRing, ZModulatedRingCursor& line) {
    double x = double(in);
    if constexpr (Feedback) {
      // The ring is only looked at here. The Exchange that stores the new output and moves on
      // comes at the end of the same frame in Stereo or Channel, so the two must stay paired, one
      // each per frame.
      x = double(in + feedbackRing->Peek());
      ZChorusVoiceSet::Limiter& l = set.Limiters[c];
      // The larger of two estimates: the old power decayed by LimiterHold, and the old power
      // blended with the new square. A peak therefore raises the power through the blend, and the
      // hold term bounds how fast it can fall.
      l.power = std::max(m.LimiterHold * l.power, m.LimiterNew * x * x + m.LimiterPrevious * l.power);
      const double s = std::sqrt(l.power);
      // A one-pole step toward s, with the attack coefficient while s is above the envelope and
      // the release coefficient otherwise. A coefficient of 0 lands on s at once; with 0.5, an
      // envelope of 1 and s = 0 give 0.5.
      l.envelope = (l.envelope - s) * (s > l.envelope ? m.LimiterAttack : m.LimiterRelease) + s;
      // Below the ceiling the signal passes unchanged; an envelope of twice the ceiling gives a
      // gain of 0.5.
      const double g = l.envelope < ZChorus::kLimiterCeiling ? 1.0 : ZChorus::kLimiterCeiling / l.envelope;
      x = double(float(g * x));
    }
    // Taken after the feedback and limiter but before the filters and the saturator, which
    // therefore color only what the voices read.
    const float dry = float(x);
    if (m.MaxFilterOn) x = set.MaxStates[c].Process(m.MaxFilter, x);
    if (m.MinFilterOn) x = set.MinStates[c].Process(m.MinFilter, x);
    if constexpr (Saturation) {
      // One saturator serves all channels, so its amount is set before each sample; only the state
      // is kept per channel.
      set.Saturator.Amount = float(r.saturation);
      x = set.Saturator.SampleFunction(&set.Saturator, &set.SaturatorStates[c], float(x));
    }
    // The write comes before the voices read, so a read in this frame already counts from the
    // position after it.
    line.Write(float(x));
    return dry;
  }

  // A member without feedback may write a whole block into the lines before it reads
  // them voice by voice, when the block is short enough that no write reaches a sample a
  // read still needs (the lines hold twice the longest delay and depth).
  static bool VoiceByVoice(const ZChorus& m, int32_t n) {
    // With feedback the input of a frame may depend on outputs of the same block, so the block
    // cannot be entered in advance. At a longest delay of 0 frames, blocks of up to 16 frames
    // still qualify.
    return !Feedback && n <= m.GetMaxDelayFrames() + 16 && n <= ZModulationPluginBase::kBlockPiece;
  }

  // Four cubic reads at once, one per lane (two frames of both channels): the same single
  // precision operations as ZRingBuffer::ReadCubicAt, four lanes wide.
  typedef float Lanes __attribute__((vector_size(16)));
  // The positions are passed in rather than taken from the cursors, because the cursors have
  // already moved past the whole block. Lanes 0 and 1 are left and right of one frame, lanes 2 and
  // 3 those of the next.
  static Lanes ReadCubic4(const ZModulatedRingCursor* const lines[4], const int32_t positions[4], const double c[4]) {
    Lanes ym1, y0, y1, y2, t;
    for (int32_t l = 0; l < 4; ++l) {
      const ZModulatedRingCursor& line = *lines[l];
      const int32_t i = int32_t(c[l]);
      // Splits the read position into a whole index and a fraction: 100.25 reads around sample 100
      // with t = 0.25.
      t[l] = float(c[l] - double(i));
      // One ring length is a full turn, which the mask removes again for the power-of-two sizes
      // that Setup chooses.
      const int32_t k = i + positions[l] + line.length;
      const int32_t mask = line.mask;
      ym1[l] = line.samples[(k - 1) & mask];
      y0[l] = line.samples[k & mask];
      y1[l] = line.samples[(k + 1) & mask];
      y2[l] = line.samples[(k + 2) & mask];
    }
    // A cubic through y0 at t = 0 and y1 at t = 1, with slopes taken from the neighbors on either
    // side. Regrouping the terms would change the rounding, and an odd last frame, read by the
    // scalar routine, would no longer match the paired ones.
    return ((((2.0f * y1 + ym1 + 0.5f * (-5.0f * y0 - y2 + (y2 - ym1 + 3.0f * (y0 - y1)) * t)) * t) +
             0.5f * (y1 - ym1)) * t) + y0;
  }

  // The position p counts from the line's current position, so the caller must have set
  // line.position for the frame it wants to read.
  static float Read(const ZModulatedRingCursor& line, double p) {
    if constexpr (Sinc) {
      const int32_t n = int32_t(p);
      return ReadSincInterpolated(line.ring, line.position + n, p - double(n));
    } else {
      return ZRingBuffer::ReadCubicAt(line.samples, line.mask, line.position, line.length, p);
    }
  }

  static void Run(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first, float** inputs,
                  float** outputs, int32_t n) {
    // The tremolo phase: a change since the last call moves the offset over this call.
    ZParameterPhase& phaseParameter = m.TremoloPhase;
    const double v = phaseParameter.GetProcessing(), held = phaseParameter.GetPrevious();
    double phaseStep = 0.0;
    // A change below the threshold leaves the previous value alone, so tiny changes add up until
    // together they are large enough to start a ramp. Going from 0 to 0.25 over 500 frames steps
    // by 0.0005.
    if (std::fabs(v - held) >= 1e-10) {
      if (n > 0) phaseStep = (v - held) / double(n);
      phaseParameter.SetPrevious(v);
    }
    // Starts from the held value, not the new one; the n steps then bring it to the new phase.
    const double offsetStart = 10.0 + held;
    const int32_t C = std::min<int32_t>(m.GetChannelCount(), int32_t(set.DelayLines.size()));
    const double d = set.StereoPhaseStep;
    // For a negative step this lifts all channels by the same amount, which keeps e0 + c * d from
    // going below zero for up to nine channels while the distance between them stays d. With d =
    // -0.25, channel 0 gets 2 and channel 1 gets 1.75.
    const double e0 = d < 0.0 ? -8.0 * d : 0.0;
    // Comes after the phase update above, so a call without frames still takes over a changed
    // tremolo phase.
    if (C < 1 || n <= 0) return;
    const int32_t V = std::clamp(set.VoiceCount, 0, kVoices);
    for (int32_t c = 0; c < C; ++c)
      for (int32_t k = 0; k < V; ++k) {
        float* buffer = ZChorusVoiceSet::ModulationBuffer(set.Modulation[k][size_t(c)], n);
        // Rendered from the phase at the start of the block. The passes below advance local copies
        // of VoicePhase and do not write them back.
        m.RenderVoiceModulation(set, k, c, set.VoicePhase[k] + e0 + c * d + set.PhaseOffset[k], set.PhaseIncrement[k],
                                buffer, n);
        // The reads use depth * (m - 1), so m within -1 to 1 keeps them between 0 and twice the
        // depth behind the voice's delay. A value outside would leave the span the lines were
        // sized for.
        Clamp(buffer, buffer, n, -1.0f, 1.0f);
      }
    // A stereo pair with a channel missing runs channel by channel (the missing one left).
    const bool stereo = C == 2 && inputs[0] && inputs[1] && outputs[0] && outputs[1];
    if (VoiceByVoice(m, n)) {
      if (stereo) StereoPasses(m, set, pairs, first, inputs, outputs, n, V, e0, d, offsetStart, phaseStep);
      else
        for (int32_t c = 0; c < C; ++c)
          ChannelPasses(m, set, pairs, first, inputs, outputs, n, V, c, e0 + c * d, offsetStart, phaseStep);
      return;
    }
    if (stereo) Stereo(m, set, pairs, first, inputs, outputs, n, V, e0, d, offsetStart, phaseStep);
    else
      for (int32_t c = 0; c < C; ++c) Channel(m, set, pairs, first, inputs, outputs, n, V, c, e0 + c * d, offsetStart, phaseStep);
  }

  // The first pass of a member without feedback: the block into channel c's line, the
  // dry term per frame into acc, and (once, for c = 0 or the only channel) the running
  // values per frame.
  static void EnterBlock(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first, const float* in,
                         int32_t c, int32_t n, double offsetStart, double phaseStep, ZModulatedRingCursor& line,
                         double* acc, bool keepRunning) {
    ZChorus::Passes& s = m.GetPasses();
    ZDelayCursor dryRing(set.DryRings[size_t(c)]);
    // Each channel starts its own running values from the same pairs, so both channels of a stereo
    // block see identical ramps.
    Running r(pairs, offsetStart);
    for (int32_t j = 0; j < n; ++j) {
      // A null feedback ring is fine here, since Run comes this way only in members without
      // feedback, where Enter does not touch it.
      float dry = Enter(m, set, c, in[first + j], r, nullptr, line);
      if constexpr (Sinc) dry = dryRing.Exchange(dry);
      // Assigned, not added: this is what clears the sums of the previous block or channel.
      acc[j] = r.dryGain * double(dry);
      // Saved before Advance, so entry j holds the values that frame j itself used, ready for the
      // voice passes.
      if (keepRunning) {
        s.wetGain[j] = r.wetGain;
        s.voiceTremolo[j] = r.voiceTremolo;
        s.tremolo[j] = r.tremolo;
        s.offset[j] = r.offset;
      }
      r.Advance(pairs, phaseStep);
    }
    if constexpr (Sinc) dryRing.Store(set.DryRings[size_t(c)]);
  }

  // Works in three steps: both channels enter their lines, each voice adds its part to the two
  // sums, and the tremolo and the output come last. The voices are summed in the same order and
  // precision as in Stereo.
  static void StereoPasses(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first, float** inputs,
                           float** outputs, int32_t n, int32_t V, double e0, double d, double offsetStart,
                           double phaseStep) {
    ZChorus::Passes& s = m.GetPasses();
    const ZSignalGenerator& generator = m.Generator;
    ZModulatedRingCursor lines[2] = {ZModulatedRingCursor(set.DelayLines[0]), ZModulatedRingCursor(set.DelayLines[1])};
    // Kept before EnterBlock moves the cursors. Frame j must read as if only j + 1 samples had
    // been written, so its position is w0 + j + 1 under the mask: from 65535 in a ring of 65536,
    // frame 0 reads at position 0.
    const int32_t w0[2] = {lines[0].position, lines[1].position};
    // The channels one after the other: their paths do not meet before the voices.
    for (int32_t c = 0; c < 2; ++c)
      EnterBlock(m, set, pairs, first, inputs[c], c, n, offsetStart, phaseStep, lines[c], s.acc[c].get(), c == 0);
    // Separate copies for reading, whose positions are moved back to each frame; the originals
    // keep the end position that is stored at the end.
    ZModulatedRingCursor readers[2] = {lines[0], lines[1]};
    double* accL = s.acc[0].get();
    double* accR = s.acc[1].get();
    for (int32_t v = 0; v < V; ++v) {
      ZDelayCursor spreadA(set.SpreadRings[v][0]), spreadB(set.SpreadRings[v][1]);
      const float* mL = set.Modulation[v][0].Items();
      const float* mR = set.Modulation[v][1].Items();
      const double delay = set.DelayOffset[v], depth = set.Depth[v], gain = set.VoiceGain[v];
      const double LL = set.LL[v], RL = set.RL[v], LR = set.LR[v], RR = set.RR[v], increment = set.PhaseIncrement[v];
      double ph = set.VoicePhase[v];
      // The cubic reads two frames at a time.
      float pairsL[2] = {0.0f, 0.0f}, pairsR[2] = {0.0f, 0.0f};
      const ZModulatedRingCursor* const four[4] = {&readers[0], &readers[1], &readers[0], &readers[1]};
      for (int32_t j = 0; j < n; ++j) {
        double yL, yR;
        if constexpr (!Sinc) {
          // An even frame with a successor reads both frames and the odd one takes its stored
          // half. With n = 5, frames 0 and 2 read pairs and frame 4 goes through the single read
          // below.
          if ((j & 1) == 0 && j + 1 < n) {
            const int32_t positions[4] = {(w0[0] + j + 1) & readers[0].mask, (w0[1] + j + 1) & readers[1].mask,
                                          (w0[0] + j + 2) & readers[0].mask, (w0[1] + j + 2) & readers[1].mask};
            // With a readOffset of 65533, a delay of -480 and a depth of 480, a modulation of 1
            // reads at 65053, 0 at 64573 and -1 at 64093.
            const double at[4] = {readers[0].readOffset + delay + depth * (double(mL[j]) - 1.0),
                                  readers[1].readOffset + delay + depth * (double(mR[j]) - 1.0),
                                  readers[0].readOffset + delay + depth * (double(mL[j + 1]) - 1.0),
                                  readers[1].readOffset + delay + depth * (double(mR[j + 1]) - 1.0)};
            const Lanes y = ReadCubic4(four, positions, at);
            pairsL[0] = y[0], pairsR[0] = y[1], pairsL[1] = y[2], pairsR[1] = y[3];
          } else if ((j & 1) == 0) {
            readers[0].position = (w0[0] + j + 1) & readers[0].mask;
            readers[1].position = (w0[1] + j + 1) & readers[1].mask;
            pairsL[0] = Read(readers[0], readers[0].readOffset + delay + depth * (double(mL[j]) - 1.0));
            pairsR[0] = Read(readers[1], readers[1].readOffset + delay + depth * (double(mR[j]) - 1.0));
          }
          yL = pairsL[j & 1];
          yR = pairsR[j & 1];
        } else {
          readers[0].position = (w0[0] + j + 1) & readers[0].mask;
          readers[1].position = (w0[1] + j + 1) & readers[1].mask;
          yL = Read(readers[0], readers[0].readOffset + delay + depth * (double(mL[j]) - 1.0));
          yR = Read(readers[1], readers[1].readOffset + delay + depth * (double(mR[j]) - 1.0));
        }
        // The first letter of a gain names the line it reads, the second the output it feeds: LR
        // takes the left line to the right side.
        double a = LL * yL + RL * yR;
        double b = LR * yL + RR * yR;
        if constexpr (VoiceTremolo) {
          // The tremolo follows the voice's own phase without its PhaseOffset, which enters only
          // the rendered modulation. For g from -1 to 1, a depth of 1 gives gains from 0 to 1, and
          // a depth of -1 gives the same range turned over.
          a *= TremoloGain(s.voiceTremolo[j], generator.GetValue(ph + e0 + s.offset[j]));
          b *= TremoloGain(s.voiceTremolo[j], generator.GetValue(ph + e0 + s.offset[j] + d));
        }
        // The spread delay comes after panning and tremolo, so a delayed side carries its tremolo
        // along with it.
        const float outA = spreadA.Exchange(float(a));
        const float outB = spreadB.Exchange(float(b));
        accL[j] += gain * s.wetGain[j] * double(outA);
        accR[j] += gain * s.wetGain[j] * double(outB);
        ph += increment;
      }
      spreadA.Store(set.SpreadRings[v][0]);
      spreadB.Store(set.SpreadRings[v][1]);
    }
    // The overall tremolo follows voice 0 and acts on the finished sum, dry signal included, so it
    // has to wait until all voices are added.
    double ph0 = set.VoicePhase[0];
    for (int32_t j = 0; j < n; ++j) {
      if constexpr (Tremolo) {
        accL[j] *= TremoloGain(s.tremolo[j], generator.GetValue(ph0 + e0 + s.offset[j]));
        accR[j] *= TremoloGain(s.tremolo[j], generator.GetValue(ph0 + e0 + d + s.offset[j]));
      }
      // Both inputs were read completely in EnterBlock, so an output may share its buffer with an
      // input.
      outputs[0][first + j] = float(accL[j]);
      outputs[1][first + j] = float(accR[j]);
      ph0 += set.PhaseIncrement[0];
    }
    lines[0].Store();
    lines[1].Store();
  }

  static void ChannelPasses(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first,
                            float** inputs, float** outputs, int32_t n, int32_t V, int32_t c, double e,
                            double offsetStart, double phaseStep) {
    const float* in = inputs[c];
    float* out = outputs[c];
    // A missing channel leaves before anything is written, so its line and dry ring stay as they
    // were.
    if (!in || !out) return;
    ZChorus::Passes& s = m.GetPasses();
    const ZSignalGenerator& generator = m.Generator;
    ZModulatedRingCursor line(set.DelayLines[size_t(c)]);
    const int32_t w0 = line.position;
    double* acc = s.acc[0].get();
    // Every channel reuses the first sum buffer and saves the running values itself, as an earlier
    // channel may have been skipped.
    EnterBlock(m, set, pairs, first, in, c, n, offsetStart, phaseStep, line, acc, true);
    ZModulatedRingCursor reader = line;
    for (int32_t v = 0; v < V; ++v) {
      const float* mod = set.Modulation[v][size_t(c)].Items();
      const double delay = set.DelayOffset[v], depth = set.Depth[v], gain = set.VoiceGain[v];
      const double increment = set.PhaseIncrement[v];
      double ph = set.VoicePhase[v];
      for (int32_t j = 0; j < n; ++j) {
        reader.position = (w0 + j + 1) & reader.mask;
        // No pan matrix or spread rings on this path: each channel hears only its own line, and e
        // already holds the channel's share of the phase step.
        double y = Read(reader, reader.readOffset + delay + depth * (double(mod[j]) - 1.0));
        if constexpr (VoiceTremolo) y *= TremoloGain(s.voiceTremolo[j], generator.GetValue(ph + e + s.offset[j]));
        acc[j] += gain * s.wetGain[j] * y;
        ph += increment;
      }
    }
    double ph0 = set.VoicePhase[0];
    for (int32_t j = 0; j < n; ++j) {
      if constexpr (Tremolo) acc[j] *= TremoloGain(s.tremolo[j], generator.GetValue(ph0 + e + s.offset[j]));
      out[first + j] = float(acc[j]);
      ph0 += set.PhaseIncrement[0];
    }
    line.Store();
  }

  static void Stereo(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first, float** inputs,
                     float** outputs, int32_t n, int32_t V, double e0, double d, double offsetStart, double phaseStep) {
    const ZSignalGenerator& generator = m.Generator;
    double ph[kVoices];
    // Local copies, advanced per frame; the phases in the set stay at the start of the block.
    std::copy_n(set.VoicePhase, kVoices, ph);
    const float* modulation[kVoices][2];
    for (int32_t k = 0; k < V; ++k)
      for (int32_t c = 0; c < 2; ++c) modulation[k][c] = set.Modulation[k][size_t(c)].Items();
    ZModulatedRingCursor lines[2] = {ZModulatedRingCursor(set.DelayLines[0]), ZModulatedRingCursor(set.DelayLines[1])};
    ZDelayCursor dryRings[2] = {ZDelayCursor(set.DryRings[0]), ZDelayCursor(set.DryRings[1])};
    ZDelayCursor feedbackRings[2] = {ZDelayCursor(set.FeedbackRings[0]), ZDelayCursor(set.FeedbackRings[1])};
    // All ten cursors are built whatever the voice count, but only those of the first V voices are
    // used and stored back.
    ZDelayCursor spreadA[kVoices] = {ZDelayCursor(set.SpreadRings[0][0]), ZDelayCursor(set.SpreadRings[1][0]),
                                     ZDelayCursor(set.SpreadRings[2][0]), ZDelayCursor(set.SpreadRings[3][0]),
                                     ZDelayCursor(set.SpreadRings[4][0]), ZDelayCursor(set.SpreadRings[5][0]),
                                     ZDelayCursor(set.SpreadRings[6][0]), ZDelayCursor(set.SpreadRings[7][0]),
                                     ZDelayCursor(set.SpreadRings[8][0]), ZDelayCursor(set.SpreadRings[9][0])};
    ZDelayCursor spreadB[kVoices] = {ZDelayCursor(set.SpreadRings[0][1]), ZDelayCursor(set.SpreadRings[1][1]),
                                     ZDelayCursor(set.SpreadRings[2][1]), ZDelayCursor(set.SpreadRings[3][1]),
                                     ZDelayCursor(set.SpreadRings[4][1]), ZDelayCursor(set.SpreadRings[5][1]),
                                     ZDelayCursor(set.SpreadRings[6][1]), ZDelayCursor(set.SpreadRings[7][1]),
                                     ZDelayCursor(set.SpreadRings[8][1]), ZDelayCursor(set.SpreadRings[9][1])};
    Running r(pairs, offsetStart);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t k = first + j;
      float dry[2];
      // Both channels are read before either output of the frame is written, which allows
      // processing in place.
      for (int32_t c = 0; c < 2; ++c)
        dry[c] = Enter(m, set, c, inputs[c][k], r, &feedbackRings[c], lines[c]);
      if constexpr (Sinc)
        for (int32_t c = 0; c < 2; ++c) dry[c] = dryRings[c].Exchange(dry[c]);
      double acc[2] = {r.dryGain * double(dry[0]), r.dryGain * double(dry[1])};
      [[maybe_unused]] double g0[2] = {0.0, 0.0};
      // Captured before the loop below, which moves ph[0] on to the next frame.
      [[maybe_unused]] const double ph0 = ph[0];
      for (int32_t v = 0; v < V; ++v) {
        const double yL = Read(lines[0], lines[0].readOffset + set.DelayOffset[v] +
                                             set.Depth[v] * (double(modulation[v][0][j]) - 1.0));
        const double yR = Read(lines[1], lines[1].readOffset + set.DelayOffset[v] +
                                             set.Depth[v] * (double(modulation[v][1][j]) - 1.0));
        double a = set.LL[v] * yL + set.RL[v] * yR;
        double b = set.LR[v] * yL + set.RR[v] * yR;
        if constexpr (VoiceTremolo) {
          const double gL = generator.GetValue(ph[v] + e0 + r.offset);
          const double gR = generator.GetValue(ph[v] + e0 + r.offset + d);
          // Voice 0's generator values are kept because the overall tremolo needs them at exactly
          // the same phase; this saves a second evaluation per channel.
          if (v == 0) g0[0] = gL, g0[1] = gR;
          a *= TremoloGain(r.voiceTremolo, gL);
          b *= TremoloGain(r.voiceTremolo, gR);
        }
        const float outA = spreadA[v].Exchange(float(a));
        const float outB = spreadB[v].Exchange(float(b));
        acc[0] += set.VoiceGain[v] * r.wetGain * double(outA);
        acc[1] += set.VoiceGain[v] * r.wetGain * double(outB);
        ph[v] += set.PhaseIncrement[v];
      }
      if constexpr (Tremolo) {
        for (int32_t c = 0; c < 2; ++c) {
          double g;
          if constexpr (VoiceTremolo) g = g0[c];
          else g = generator.GetValue(ph0 + e0 + c * d + r.offset);
          acc[c] *= TremoloGain(r.tremolo, g);
        }
      }
      for (int32_t c = 0; c < 2; ++c) {
        outputs[c][k] = float(acc[c]);
        // Feeds back the finished mix, tremolo included. Only the fed-back value is clamped, not
        // the output: a mix of 3 at a feedback of 0.5 would be 1.5 and goes in as 1. The ring
        // delays it until a later Peek in Enter.
        if constexpr (Feedback) feedbackRings[c].Exchange(std::clamp(float(acc[c] * r.feedback), -1.0f, 1.0f));
      }
      r.Advance(pairs, phaseStep);
    }
    for (int32_t c = 0; c < 2; ++c) {
      // The cursors work on their own positions, so without these stores the next block would
      // start again at the old ones.
      lines[c].Store();
      if constexpr (Sinc) dryRings[c].Store(set.DryRings[size_t(c)]);
      if constexpr (Feedback) feedbackRings[c].Store(set.FeedbackRings[size_t(c)]);
    }
    for (int32_t v = 0; v < V; ++v) {
      spreadA[v].Store(set.SpreadRings[v][0]);
      spreadB[v].Store(set.SpreadRings[v][1]);
    }
  }

  static void Channel(ZChorus& m, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first, float** inputs,
                      float** outputs, int32_t n, int32_t V, int32_t c, double e, double offsetStart, double phaseStep) {
    const ZSignalGenerator& generator = m.Generator;
    double ph[kVoices];
    std::copy_n(set.VoicePhase, kVoices, ph);
    const float* modulation[kVoices];
    for (int32_t v = 0; v < V; ++v) modulation[v] = set.Modulation[v][size_t(c)].Items();
    ZModulatedRingCursor line(set.DelayLines[size_t(c)]);
    ZDelayCursor dryRing(set.DryRings[size_t(c)]);
    ZDelayCursor feedbackRing(set.FeedbackRings[size_t(c)]);
    const float* in = inputs[c];
    float* out = outputs[c];
    // Leaves before any sample is entered or any cursor stored, so the rings of a missing channel
    // do not move.
    if (!in || !out) return;
    Running r(pairs, offsetStart);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t k = first + j;
      float dry = Enter(m, set, c, in[k], r, &feedbackRing, line);
      if constexpr (Sinc) dry = dryRing.Exchange(dry);
      double acc = r.dryGain * double(dry);
      [[maybe_unused]] const double ph0 = ph[0];
      for (int32_t v = 0; v < V; ++v) {
        // The same read as in Stereo, on this channel's line alone.
        double y = Read(line, line.readOffset + set.DelayOffset[v] + set.Depth[v] * (double(modulation[v][j]) - 1.0));
        if constexpr (VoiceTremolo) y *= TremoloGain(r.voiceTremolo, generator.GetValue(ph[v] + e + r.offset));
        acc += set.VoiceGain[v] * r.wetGain * y;
        ph[v] += set.PhaseIncrement[v];
      }
      if constexpr (Tremolo)
        acc *= TremoloGain(r.tremolo, generator.GetValue(ph0 + e + r.offset));
      out[k] = float(acc);
      // Must run once for each Enter above, as it completes the frame's step through the feedback
      // ring.
      if constexpr (Feedback) feedbackRing.Exchange(std::clamp(float(acc * r.feedback), -1.0f, 1.0f));
      r.Advance(pairs, phaseStep);
    }
    line.Store();
    if constexpr (Sinc) dryRing.Store(set.DryRings[size_t(c)]);
    if constexpr (Feedback) feedbackRing.Store(set.FeedbackRings[size_t(c)]);
  }
};

// The definition of one member: the instance of its options.
#define ZCHORUS_ON_Std false
// These names turn the words of a member's name into the template's flags. A new word needs its
// own entry here, or the member that uses it does not compile.
#define ZCHORUS_ON_HQ true
#define ZCHORUS_ON_NoSat false
#define ZCHORUS_ON_Sat true
// This one means a constant mix, not a missing one: the dry and wet gains still apply, they just
// do not ramp.
#define ZCHORUS_ON_DryWet false
#define ZCHORUS_ON_DryWetRamp true
#define ZCHORUS_ON_NoVTrem false
#define ZCHORUS_ON_VTrem true
#define ZCHORUS_ON_NoTrem false
#define ZCHORUS_ON_Trem true
#define ZCHORUS_ON_NoFb false
#define ZCHORUS_ON_Fb true
// Pastes each word onto the prefix above, in the order of the template parameters: HQ, NoSat,
// DryWet, NoVTrem, NoTrem, Fb gives true, false, false, false, false, true. Swapping two arguments
// would not go through, as the words differ per place only by name, so keep the order of the
// member name.
#define ZCHORUS_DEFINE(A, B, C, D, E, F)                                                                             \
  void ZChorus::ZCHORUS_MEMBER_NAME(A, B, C, D, E, F)(ZChorus & module, ZChorusVoiceSet & set,                       \
                                                      const ZChorusPairs& pairs, int32_t first, float** inputs,       \
                                                      float** outputs, int32_t n) {                                   \
    ZChorusVoices<ZCHORUS_ON_##A, ZCHORUS_ON_##B, ZCHORUS_ON_##C, ZCHORUS_ON_##D, ZCHORUS_ON_##E,                      \
                  ZCHORUS_ON_##F>::Run(module, set, pairs, first, inputs, outputs, n);                               \
  }
