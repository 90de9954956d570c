/*
 * Works out rate, depth, delay, gain and stereo placement for the voices of a chorus.
 * ResetProcessing turns the sample rate into frame limits and sizes the module's voice set;
 * ParametersChanged then sets up the two filters and has UpdateVoiceSet spread the parameters over
 * the voices. A triggered modulation context carries a voice set of its own, prepared through the
 * same SetupVoiceSet, so the span must have been computed by ResetProcessing first.
 */
#include "modules/chorus/ZChorus.h"

#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

namespace {

// Rate variability's factors by (10 k) div V: the voices' rates spread up to 16 times
// either way.
constexpr double kRateSpread[10] = {0.0,
                                    0.102803738317757,
                                    0.18446601941747573,
                                    0.2911392405063291,
                                    0.3872832369942196,
                                    0.48314606741573035,
                                    0.6058394160583942,
                                    0.6949152542372882,
                                    0.8072289156626506,
                                    0.9726027397260274};

// The first of a distribution and its per-voice step towards `most` (frames): variability
// g >= 0 spreads upwards from the value, g < 0 downwards from `most`.
void Distribute(double g, double value, double most, int32_t l, double& first, double& step) {
  // The first value is lowered as far as needed for l steps of g to fit below the limit. With g =
  // 10, value = 95, most = 100 and l = 3 it starts at 70 and steps 70, 80, 90, 100.
  if (g >= 0.0) {
    first = std::min(value, std::max(most - g * l, 0.0));
    step = l > 0 ? std::min((most - first) / l, g) : 0.0;
  } else {
    // A negative g raises the first value so that l steps down end no lower than 0: g = -10, value
    // = 5, most = 100 and l = 3 give 30, 20, 10, 0. With a single voice l is 0, and the step stays
    // 0 to avoid the division.
    first = std::max(value, std::min(most, -l * g));
    step = l > 0 ? std::max(-first / l, g) : 0.0;
  }
}

} // namespace

ZChorus::ZChorus(const ZCreationContext&, const ZString& creationId) : ZModulationPluginBaseT(creationId) {
  ShapeCollapsed = 1;
  StoreShapeCollapsed = 1;
  SetIdentity(ZString("ZChorus"), ZString("Modulation"));
}

ZChorus::~ZChorus() = default;

ZAudioPlugin* ZChorus::Create(const ZCreationContext& context) {
  auto* module = new ZChorus(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

int32_t ZChorus::GetTailLength() {
  // Before the voice set has its rings there is no tail to report.
  if (voiceSet_.DelayLines.empty() || voiceSet_.DryRings.empty()) return 0;
  return voiceSet_.DelayLines[0].ring.GetLength() + voiceSet_.DryRings[0].GetLength() + 2048;
}

double ZChorus::LevelFactor(double dryWet, int32_t voices) {
  // The wet share is scaled down exponentially with the voice count: 10 voices give about 0.5, so
  // a fully wet mix is halved and a dryWet of 0.5 gives about 0.75.
  const double a = std::exp(double(voices) * -0.06907755278982136);
  const double w = std::min(dryWet, 1.0);
  return (1.0 - w) + w * a;
}

void ZChorus::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  const double fs = std::isfinite(GetSampleRate()) ? std::clamp(GetSampleRate(), 0.0, 1.0e7) : 0.0;
  maxDepthFrames_ = int32_t(0.1 * fs);
  maxDelayFrames_ = int32_t(0.5 * fs);
  // Must be set before SetupVoiceSet, which passes it on. At 48 kHz the limits are 4800 and 24000
  // frames, so the span is 57664.
  span_ = 2 * (maxDelayFrames_ + maxDepthFrames_) + 64;
  LimiterNew = 1.0;
  LimiterPrevious = 0.0;
  LimiterAttack = 0.0;
  LimiterHold = 0.0;
  // A per-frame decay with a 10 ms time constant; the test keeps a zero sample rate out of the
  // division.
  LimiterRelease = std::fabs(0.01 * fs) >= 1e-10 ? std::exp(-100.0 / fs) : 0.0;
  SetupVoiceSet(voiceSet_);
  // These buffers are sized by kBlockPiece, not by the sample rate, so they are allocated once and
  // kept across later resets.
  if (!rates_) {
    rates_.reset(new double[kBlockPiece]);
    ranges_.reset(new double[kBlockPiece]);
    for (auto& curve : curves_) curve.reset(new float[kBlockPiece]);
    for (auto* a : {&passes_.acc[0], &passes_.acc[1], &passes_.wetGain, &passes_.voiceTremolo, &passes_.tremolo,
                    &passes_.offset})
      a->reset(new double[kBlockPiece]);
  }
  const int32_t stride = GetChannelStride();
  chunks_.Reserve(std::max(GetInputCount(), 1) * stride, std::max(GetOutputCount(), 1) * stride);
}

void ZChorus::SetupVoiceSet(ZChorusVoiceSet& set) {
  set.Setup(GetChannelCount(), GetSampleRate(), span_, ReadSincOption());
}

void ZChorus::ParametersChanged() {
  ZModulationPluginBaseT::ParametersChanged();
  const double fs = GetSampleRate();
  const double low = MinFrequency.GetProcessing();
  // The high-pass is bypassed at 20 Hz and below, and above 0.499 of the sample rate, just short
  // of Nyquist; the low-pass has the matching limits at 20 kHz.
  MinFilterOn = low > 20.0000000001 && low <= 0.499 * fs;
  if (MinFilterOn) MinFilter.Setup(ZBiquadFilter::kHighPass, low, fs, 0.7, 0.0);
  const double high = MaxFrequency.GetProcessing();
  MaxFilterOn = !(high + 1e-10 >= 20000.0) && high <= 0.499 * fs;
  if (MaxFilterOn) MaxFilter.Setup(ZBiquadFilter::kLowPass, high, fs, 0.7, 0.0);
  UpdateVoiceSet(voiceSet_, Rate.GetProcessing(), Range.GetProcessing(), Delay.GetProcessing(),
                 Spread.GetProcessing(), FeedbackDelay.GetProcessing());
}

void ZChorus::UpdateVoiceSet(ZChorusVoiceSet& set, double rate, double range, double delay, double spread,
                             double feedbackDelay) {
  ++voiceUpdates_;
  const double fs = GetSampleRate() > 0.0 && std::isfinite(GetSampleRate()) ? GetSampleRate() : 0.0;
  const int32_t C = GetChannelCount();
  const int32_t V = std::clamp(int32_t(Voices.Value().Get()), 1, ZChorusVoiceSet::kMaxVoices);
  const double Nd = maxDepthFrames_, Nt = maxDelayFrames_;
  auto finite = [](double x) { return std::isfinite(x) ? x : 0.0; };
  rate = finite(rate), range = finite(range), delay = finite(delay), spread = finite(spread);
  set.VoiceCount = V;
  const int32_t l = V - 1;
  const double rv = finite(RangeVariability.GetProcessing()), dv = finite(DelayVariability.GetProcessing());
  double depth = 0.0, depthStep = 0.0, lag = 0.0, lagStep = 0.0;
  // Cubing keeps the sign of the variability and gives fine control near zero: at 48 kHz a range
  // variability of 0.5 allows 300 frames of depth per voice step.
  Distribute(0.5 * Nd * rv * rv * rv, range * fs, Nd, l, depth, depthStep);
  Distribute(0.5 * fs * dv * dv * dv, delay * fs, Nt, l, lag, lagStep);

  if (C >= 1) {
    const double frames = std::rint(std::clamp(finite(feedbackDelay) * fs, 0.0, fs));
    for (ZRingBuffer& ring : set.FeedbackRings) ring.SetDelayLength(int32_t(frames));
  }
  const bool stereo = C == 2 && set.DelayLines.size() == 2;
  double p = 0.0, haas = 0.0;
  set.StereoPhaseStep = 0.0;
  if (stereo) {
    const int32_t mode = SpreadMode.Value().Get();
    if (mode == kPanorama) {
      p = spread;
    } else if (mode == kPhase) {
      set.StereoPhaseStep = 0.5 * spread;
    } else if (mode >= kHaas2 && mode <= kHaas32) {
      p = 0.5 * spread;
      // Each mode after kHaas2 doubles the delay, which starts at 96 frames for 48 kHz. These
      // modes also pan, at half the strength of kPanorama.
      haas = std::trunc(0.002 * fs * double(1 << (mode - kHaas2)));
    }
  } else if (C >= 1) {
    set.StereoPhaseStep = spread / C;
  }
  double q = spread;
  auto place = [&](int32_t v) {
    if (!stereo) return;
    // The sign of q picks which of the two rings is delayed; the other gets 0.
    set.SpreadRings[v][0].SetDelayLength(int32_t(std::trunc(std::max(q * haas, 0.0))));
    set.SpreadRings[v][1].SetDelayLength(int32_t(std::trunc(std::max(-q * haas, 0.0))));
    const float pf = float(p);
    // The sign of p picks the channel that is shared out, and its two gains add up to 1: p = 0.4
    // gives LL 0.6 and LR 0.4, with RR left at 1.
    if (p >= 0.0) set.LL[v] = 1.0f - pf, set.RL[v] = 0.0, set.LR[v] = pf, set.RR[v] = 1.0;
    else set.LL[v] = 1.0, set.RL[v] = -pf, set.LR[v] = 0.0, set.RR[v] = 1.0f + pf;
  };

  const double increment = fs > 0.0 ? rate / fs : 0.0;
  set.PhaseIncrement[0] = increment;
  set.Depth[0] = std::max(std::min(Nd, depth), 0.1);
  double clampedLag = std::max(std::min(Nt, lag), 0.0);
  set.DelayOffset[0] = -clampedLag;
  // Offsets the phase by what the LFO advances during the voice's delay: 1 Hz at 48 kHz with a
  // 12000 frame lag advances 0.25, so the offset is 0.75.
  set.PhaseOffset[0] = 1.0 - std::fmod(increment * clampedLag, 1.0);
  place(0);
  p = -p, q = -q;

  const double dg = finite(DepthVariability.GetProcessing());
  const double u = dg * dg * dg / V;
  // Gains climb to 1 at the last voice for positive u and fall from 1 at the first for negative u.
  // A depth variability of 1 with four voices gives 0.25, 0.5, 0.75, 1.
  set.VoiceGain[0] = u > 0.0 ? 1.0 - l * u : 1.0;
  const double rav = finite(RateVariability.GetProcessing());
  for (int32_t k = 1; k < V; ++k) {
    set.VoiceGain[k] = set.VoiceGain[k - 1] + u;
    // The constant is ln 16, so the factor is 16 to the power of rav times the table entry. As k <
    // V, the index stays below 10: voice 3 of 4 reads entry 7, about 6.9 times the rate at rav =
    // 1.
    set.PhaseIncrement[k] = increment * std::exp(2.772588722239781 * rav * kRateSpread[(10 * k) / V]);
    // Without rate variability the voices run at one rate, so they are realigned to voice 0;
    // phases that had drifted apart earlier would otherwise stay apart.
    if (std::fabs(4.0 * rav) < 1e-10) set.VoicePhase[k] = set.VoicePhase[0];
    // The running depth is left unclamped and just the stored copy is limited, so the steps stay
    // even.
    depth += depthStep;
    set.Depth[k] = std::max(std::min(Nd, depth), 0.1);
    lag += lagStep;
    clampedLag = std::max(std::min(Nt, lag), 0.0);
    set.DelayOffset[k] = -clampedLag;
    set.PhaseOffset[k] = 1.0 - std::fmod(clampedLag * set.PhaseIncrement[k], 1.0);
    place(k);
    // Voices alternate sides and each pair sits a little closer to the centre: 1, -1, 0.9, -0.9,
    // 0.81 times the spread.
    const double turn = (k & 1) ? -0.9 : -1.0;
    p *= turn, q *= turn;
  }
  if (!stereo) std::fill_n(set.PhaseOffset, ZChorusVoiceSet::kMaxVoices, 0.0);
}

void ZChorus::RenderVoiceModulation(ZChorusVoiceSet& set, int32_t voice, int32_t c, double phase, double increment,
                                    float* out, int32_t n) {
  RenderLFOFloat(set, c, phase, increment, out, n, &set.ModulationRamps[voice]);
}

// ---- Voices ------------------------------------------------------------------------------

int32_t ZChorus::BuildModulationContext(void* buffer, int32_t capacity) {
  return ZModuleVoiceState::Build<ZChorusVoiceSet>(buffer, capacity);
}

bool ZChorus::TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart* part) {
  auto* set = dynamic_cast<ZChorusVoiceSet*>(part);
  // A part of another type is accepted without any work, so the trigger still reports success.
  if (!set) return true;
  SetupVoiceSet(*set);
  GetVoicePhase(ZModuleVoiceState::VoiceOf(*this, part), *set);
  // Every voice of a newly triggered set starts from phase 0, whatever an earlier use left there.
  std::fill_n(set->VoicePhase, ZChorusVoiceSet::kMaxVoices, 0.0);
  return true;
}

void ZChorus::PrepareModulatedBlock(int32_t length) {
  ZModulationPluginBaseT::PrepareModulatedBlock(length);
  bookkeeping_.Update();
  UpdateOverride(length);
  UpdateWavetable();
}
