// The chorus's two block processors: the module's own voice set with block ramps, and a
// given voice set with per-sample parameter curves in sub-blocks. Each picks one member
// of the voice routine per block (or sub-block) and finishes with the voice phases and
// the level compensation for the voice count.
#include "modules/chorus/ZChorus.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

namespace {

// A number from the host that is not one (NaN, infinite) plays no part: 0, no ramp.
void Sanitize(ZChorusPairs& p) {
  // Each number is tested alone: a bad step drops only the ramp and keeps a finite start value.
  for (double* x : {&p.dryWet, &p.dryWetStep, &p.tremolo, &p.tremoloStep, &p.voiceTremolo, &p.voiceTremoloStep,
                    &p.feedback, &p.feedbackStep, &p.saturation, &p.saturationStep})
    if (!std::isfinite(*x)) *x = 0.0;
}

// Packs the six choices into the index of kProcessVoices, one bit each. Sinc, saturation and
// feedback give 32 + 16 + 1 = 49, the member HQ_Sat_DryWet_NoVTrem_NoTrem_Fb. The bits must follow
// the order in which ZCHORUS_MEMBERS expands.
int32_t MemberIndex(bool sinc, bool saturation, bool dryWetRamp, bool voiceTremolo, bool tremolo, bool feedback) {
  return (sinc ? ZChorus::kSincOption : 0) | (saturation ? ZChorus::kSaturationOption : 0) |
         (dryWetRamp ? ZChorus::kDryWetRampOption : 0) | (voiceTremolo ? ZChorus::kVoiceTremoloOption : 0) |
         (tremolo ? ZChorus::kTremoloOption : 0) | (feedback ? ZChorus::kFeedbackOption : 0);
}

} // namespace

void ZChorus::SyncVoices(ZChorusVoiceSet& set, bool wrap) {
  const ZPlaybackInfo& transport = Transport();
  for (int32_t v = 0; v < set.VoiceCount; ++v) {
    TempoSync.GetPhaseAndRate(transport, set.VoicePhase[v], set.PhaseIncrement[v], GetSampleRate());
    if (!std::isfinite(set.VoicePhase[v])) set.VoicePhase[v] = 0.0;
    if (!std::isfinite(set.PhaseIncrement[v])) set.PhaseIncrement[v] = 0.0;
    // Brings the phase into one cycle for either sign: 2.25 becomes 0.25 and -0.25 becomes 0.75.
    // The finite checks come first because floor cannot repair a NaN.
    if (wrap) set.VoicePhase[v] -= std::floor(set.VoicePhase[v]);
  }
}

// Null outputs are skipped. A step below 1e-10 counts as a constant gain, and a constant gain of 1
// leaves the samples untouched.
void ZChorus::ScaleOutputs(float** outputs, int32_t first, int32_t n, float start, float step) {
  for (int32_t c = 0; c < GetChannelCount(); ++c) {
    float* out = outputs[c];
    if (!out) continue;
    if (std::fabs(step) >= 1e-10f) MultiplyByRamp(out + first, out + first, n, start, step);
    else if (std::fabs(start - 1.0f) >= 1e-10f) ScaleAndOffset(out + first, out + first, n, start, 0.0f);
  }
}

// Cuts the host's block into pieces of at most kBlockPiece frames, the length of the work buffers.
// Every piece then takes its own ramps and member in ProcessChunk.
void ZChorus::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  chunks_.Run(inputs, outputs, count, kBlockPiece, [this](float** in, float** out, int32_t n) {
    ProcessChunk(in, out, n);
  });
}

// Runs one piece with the module's own voice set: phases first, then the parameter ramps, one
// voice routine member, the advance of the phases and finally the output levels.
void ZChorus::ProcessChunk(float** inputs, float** outputs, int32_t n) {
  using B = ZBlockBookkeeping;
  ZChorusVoiceSet& set = voiceSet_;
  FollowSincOption(set.Sinc);
  StartLFOBlock(set, n);
  if (TempoSync.IsOn() && set.VoiceCount >= 1) SyncVoices(set, true);

  ZChorusPairs pairs;
  const bool dryWetMoved = B::BlockRamp(DryWet, n, pairs.dryWet, pairs.dryWetStep);
  const bool tremoloMoved = B::BlockRamp(Tremolo, n, pairs.tremolo, pairs.tremoloStep);
  const bool voiceTremoloMoved = B::BlockRamp(VoiceTremolo, n, pairs.voiceTremolo, pairs.voiceTremoloStep);
  const bool saturationMoved = B::BlockRamp(Saturation, n, pairs.saturation, pairs.saturationStep);
  // Kept out of the pairs because the voice routine gets a gain derived from the feedback, not the
  // parameter itself.
  double feedback = 0.0, feedbackStep = 0.0;
  const bool feedbackMoved = B::BlockRamp(Feedback, n, feedback, feedbackStep);
  const int32_t V = set.VoiceCount;
  // A dry/wet value that is not finite gives level 1, which agrees with the 0 that Sanitize puts
  // in its place below.
  const double g0 = std::isfinite(pairs.dryWet) ? LevelFactor(pairs.dryWet, V) : 1.0;
  // The loop gain is 0.7 times the square of the feedback scaled by the level. Two voices at full
  // wet give g0 = 0.871, so a feedback of 0.5 yields 0.7 * 0.4355^2, about 0.133.
  const double fs0 = 0.7 * (g0 * feedback) * (g0 * feedback);
  const double fe = feedback + double(n) * feedbackStep;
  pairs.feedback = fs0;
  // Both ends are squared first and joined by a straight line. With g0 = 1 and feedback going from
  // 0 to 1, the gain runs from 0 to 0.7 and is 0.35 halfway.
  pairs.feedbackStep = (0.7 * (g0 * fe) * (g0 * fe) - fs0) / double(n);
  Sanitize(pairs);

  // A moving value needs its option even when it starts at 0: a saturation ramp from 0 to 0.5 has
  // a start value of 0 but must not land in a NoSat member. Feedback needs no fabs, being a
  // square.
  const int32_t member = MemberIndex(set.Sinc, saturationMoved || std::fabs(pairs.saturation) >= 1e-10, dryWetMoved,
                                     voiceTremoloMoved || std::fabs(pairs.voiceTremolo) >= 1e-10,
                                     tremoloMoved || std::fabs(pairs.tremolo) >= 1e-10,
                                     feedbackMoved || pairs.feedback >= 1e-10);
  lastMember_ = member;
  kProcessVoices[member](*this, set, pairs, 0, inputs, outputs, n);

  // Done after the voice routine, which needs the phases of the piece's first frame. A phase of
  // 0.9 with 512 frames of 0.001 reaches 1.412 and is kept as 0.412.
  for (int32_t v = 0; v < V; ++v) set.VoicePhase[v] = std::fmod(set.VoicePhase[v] + n * set.PhaseIncrement[v], 1.0);
  const double w1 = std::min(std::isfinite(pairs.dryWet) ? pairs.dryWet + n * pairs.dryWetStep : 0.0, 1.0);
  // LevelFactor's formula at the end of the piece, as exp(-0.0690776 V) equals 10^(-0.03 V).
  // Ramping from g0 to g1 avoids a jump in level when Dry/Wet moves.
  const double g1 = (1.0 - w1) + w1 * std::exp(double(V) * -0.06907755278982136);
  ScaleOutputs(outputs, 0, n, float(g0), float((g1 - g0) / double(n)));
  set.Phase = AdvancePhase(set.Phase, double(n) * set.Increment);
  if (gainPresent_) ApplyGainInPlace(Gain, outputs, n, 1.0);
}

// RunVoiceBlock supplies the voice set and the voice for each piece. The frame count used is
// samples; the first and last arguments are ignored.
int32_t ZChorus::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                         int32_t samples, bool) {
  return RunVoiceBlock(part, voiceSet_, chunks_, inputs, outputs, samples,
                       [this](ZChorusVoiceSet& set, ZModulationVoice* voice, float** in, float** out, int32_t n) {
                         ProcessModulatedPiece(set, voice, in, out, n);
                       });
}

// Reads each parameter as one value or as a per-sample curve, then works through sub-blocks in
// which all values are held. The steps in the pairs therefore stay 0 and no DryWetRamp member is
// chosen.
void ZChorus::ProcessModulatedPiece(ZChorusVoiceSet& set, ZModulationVoice* voice, float** inputs, float** outputs,
                                    int32_t n) {
  using B = ZBlockBookkeeping;
  UpdateLFOBlock(set, n);
  // One value for the whole block, or a curve; read back at a sub-block start.
  struct Source {
    const double* doubles = nullptr;
    const float* floats = nullptr;
    double value = 0.0;
    // The index is a frame within the piece. Without a curve it is ignored and the single value is
    // returned.
    double At(int32_t g) const { return doubles ? doubles[g] : floats ? double(floats[g]) : value; }
    bool Curve() const { return doubles || floats; }
  };
  Source rate, range;
  if (B::PerSample(Rate, RateStatus)) {
    Rate.FillBlockLogarithmic(voice, n, rates_.get());
    rate.doubles = rates_.get();
  } else {
    rate.value = B::BlockValueLogarithmic(Rate, RateStatus, voice);
  }
  // The bookkeeping's order: Range, Delay, Spread, Feedback delay, Dry/Wet, Feedback,
  // Tremolo, Voice tremolo, Saturation.
  if (B::PerSample(Range, bookkeeping_.Get(0))) {
    Range.RenderRamp(voice, n, ranges_.get());
    range.doubles = ranges_.get();
  } else {
    range.value = B::BlockValue(Range, bookkeeping_.Get(0), voice);
  }
  // Entry k here belongs to bookkeeping entry k + 1, curves_[k] and sources[k], and the named
  // references below count on the same order.
  ZValueParameter* floating[8] = {&Delay, &Spread, &FeedbackDelay, &DryWet, &Feedback, &Tremolo, &VoiceTremolo,
                                  &Saturation};
  Source sources[8];
  bool anyCurve = rate.Curve() || range.Curve();
  for (int32_t k = 0; k < 8; ++k) {
    const B::Status& status = bookkeeping_.Get(k + 1);
    if (B::PerSample(*floating[k], status)) {
      floating[k]->FillBlock(voice, n, curves_[k].get());
      sources[k].floats = curves_[k].get();
      anyCurve = true;
    } else {
      sources[k].value = B::BlockValue(*floating[k], status, voice);
    }
  }
  const Source &delay = sources[0], &spread = sources[1], &feedbackDelay = sources[2], &dryWet = sources[3],
               &feedback = sources[4], &tremolo = sources[5], &voiceTremolo = sources[6], &saturation = sources[7];
  // These are the five values UpdateVoiceSet takes. Curves on the others need sub-blocks too, but
  // no new voice distribution.
  const bool voiceCurves = rate.Curve() || range.Curve() || delay.Curve() || spread.Curve() || feedbackDelay.Curve();
  // Without curves a single pass covers the piece. With 100 frames and a chunk length of 32, the
  // passes start at 0, 32, 64 and 96, and the last has 4 frames.
  const int32_t S = anyCurve ? GetModulationChunkLength() : n;

  for (int32_t g = 0; g < n; g += S) {
    const int32_t L = std::min(S, n - g);
    if (voiceCurves || g == 0)
      UpdateVoiceSet(set, rate.At(g), range.At(g), delay.At(g), spread.At(g), feedbackDelay.At(g));
    const double dw = dryWet.At(g), fb = feedback.At(g), t = tremolo.At(g), vt = voiceTremolo.At(g),
                 sat = saturation.At(g);
    const double level = std::isfinite(dw) ? LevelFactor(dw, set.VoiceCount) : 1.0;
    ZChorusPairs pairs;
    pairs.dryWet = dw, pairs.tremolo = t, pairs.voiceTremolo = vt, pairs.saturation = sat;
    pairs.feedback = 0.7 * (fb * level) * (fb * level);
    Sanitize(pairs);
    // The transport is read once per piece, after the voice set's update; the advance at the end
    // of each pass carries the phases on from there.
    if (g == 0 && TempoSync.IsOn()) SyncVoices(set, false);
    const int32_t member = MemberIndex(set.Sinc, std::fabs(sat) >= 1e-10, false, std::fabs(vt) >= 1e-10,
                                       std::fabs(t) >= 1e-10, pairs.feedback >= 1e-10);
    lastMember_ = member;
    // The buffers are passed unshifted with g as the first frame, and ScaleOutputs below gets the
    // same offset, so each pass scales only its own frames.
    kProcessVoices[member](*this, set, pairs, g, inputs, outputs, L);
    for (int32_t v = 0; v < set.VoiceCount; ++v)
      set.VoicePhase[v] = std::fmod(set.VoicePhase[v] + L * set.PhaseIncrement[v], 1.0);
    ScaleOutputs(outputs, g, L, float(level), 0.0f);
  }
}
