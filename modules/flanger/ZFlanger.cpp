/*
 * Implements a flanger that mixes a signal through a moving delay with its dry signal, optionally
 * delaying the dry path too. Setup builds the parameters and registers the modulatable ones for
 * per-block updates; a reset then derives rate-dependent limits, the LFO state and the scratch
 * buffers. Audio is cut into bounded pieces, and for each piece the range target, LFO and
 * parameter ramps are prepared before one processing routine is picked from a table by feature
 * bits. Delay positions, glide and phase persist between pieces in an LFOState, and triggered
 * voices prepare states of the same type.
 */
#include "modules/flanger/ZFlanger.h"

#include "library/core/string/ZKey.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/ZModuleSupport.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

namespace {

// The position in this list is the Mode value, and SetOptions receives the count 3 separately. A
// further name needs that count raised, and its own case in StartRange if it delays the dry
// signal.
const char* const kModeNames[] = {"Default", "Tape", "Tape 2"};

const char kModeHelp[] =
    "<name>Mode</name> defines the flanging principle. <name>Default</name> mixes a slightly and variably delayed "
    "signal with the dry one, which gives the classic comb filter sweep. The <name>Tape</name> modes, also known "
    "as through-null flanging, delay the input signal as well, by half the range or by the full range, so the "
    "moving signal passes the dry one and the notches cancel deeply, as two tape machines running side by side.";
const char kDepthHelp[] =
    "<name>Depth</name> defines how powerful the effect is. Please note that it also affects the amount of dry signal.";
const char kRangeHelp[] = "<name>Range</name> defines the size of the flanging frequency delay line.";
const char kMinRangeHelp[] =
    "<name>Min range</name> controls the minimum range between which the moving delay line moves, and so limits "
    "the high-end whistling with much feedback.";
const char kFeedbackHelp[] =
    "<name>Feedback</name> determines how much of the signal is returned to the input after the delay time.";
const char kPhaseHelp[] =
    "<name>Width</name> defines the phase difference between particular channels. This is very simple and often "
    "practical way to accomplish a kind of stereo expansion.";
const char kDelayHelp[] = "<name>Delay</name> defines the delay applied to the flanging signal.";
const char kMinFrequencyHelp[] = "<name>Min frequency</name> defines the minimal flanging signal frequency.";
const char kMaxFrequencyHelp[] = "<name>Max frequency</name> defines the maximal flanging signal frequency.";
const char kJetHelp[] =
    "<name>Jet</name> defines how powerful additional tremolo effect is. It affects which part of the flanging "
    "signal is passed.";
const char kJetPhaseHelp[] =
    "<name>Jet phase</name> defines the phase offset of the tremolo generator from the flange shape generator.";
const char kSaturationHelp[] =
    "<name>Saturation</name> defines the amount of saturation applied to the flanging signal.";

} // namespace

ZFlanger::ZFlanger(const ZCreationContext&, const ZString& creationId) : ZModulationPluginBaseT(creationId) {
  SetIdentity(ZString("ZFlanger"), ZString("Modulation"));
  SetCapability(kSincOption, true);
}

ZFlanger::~ZFlanger() = default;

// Returns a raw pointer from new, so the caller takes over the object. The hosted flag is set
// before anyone else sees it.
ZAudioPlugin* ZFlanger::Create(const ZCreationContext& context) {
  auto* module = new ZFlanger(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZFlanger::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  const bool offered = IsModulationOffered();
  // Clears the owner notification. The two cutoff parameters don't go through this, as their
  // values are consumed in ParametersChanged, where the filters are computed.
  auto quiet = [](ZParameterBase& p) { p.SetFlag(ZParameterBase::kNotifyOwner, false); };
  auto modulate = [this](ZModulatableParameter& p) { S::EnableModulationIfOffered(*this, p); };

  Mode.Value().SetOptions(kModeNames, 3);
  Mode.Init(this, ZString("Mode"), ZString(), ZString(kModeHelp), 0);

  S::PrepareValue(Depth.Value(), -2.0, 2.0, 1.0);
  Depth.Init(this, ZString("Depth"), ZString(), ZString(kDepthHelp));
  // The origin is a position on the 0 to 1 scale, not a parameter value: 0.5 on -2 to 2 lies at 0.
  Depth.Value().SetOrigin(0.5);
  quiet(Depth);
  modulate(Depth);

  // Held in seconds and multiplied by the sample rate in ProcessChunk: the default 0.0008 is 38.4
  // samples at 48 kHz. The maximum 0.01 matches the limit kept in tenMilliseconds_.
  S::PrepareValue(Range.Value(), 0.0, 0.01, 0.0008);
  Range.Init(this, ZString("Range"), ZString("Range2"), ZString(kRangeHelp));
  quiet(Range);
  // Range and MinRange take modulation only when it is offered; otherwise they get the sub-block
  // flag instead, so the two treatments exclude each other.
  if (offered) modulate(Range);
  else Range.SetFlag(ZParameterBase::kSubBlock, true);

  S::PrepareValue(MinRange.Value(), 0.0, 1.0, 0.0);
  MinRange.Init(this, ZString("Min range"), ZString("MinRange"), ZString(kMinRangeHelp));
  quiet(MinRange);
  MinRange.SetOrderNumber(130000);
  if (offered) modulate(MinRange);
  else MinRange.SetFlag(ZParameterBase::kSubBlock, true);

  SetupRate(0.01, HasWideRateRange() ? 100.0 : 20.0, 0.2);

  S::PrepareValue(Feedback.Value(), -1.0, 1.0, 0.0);
  Feedback.Init(this, ZString("Feedback"), ZString(), ZString(kFeedbackHelp));
  Feedback.Value().SetOrigin(0.5);
  quiet(Feedback);
  Feedback.SetColour(0xFF7F0000);
  modulate(Feedback);

  S::PrepareValue(PhaseDifference.Value(), -1.0, 1.0, 0.0);
  PhaseDifference.Value().SetOrigin(0.5);
  PhaseDifference.Init(this, ZString("Phase difference"), ZString("phasediff"), ZString(kPhaseHelp));
  PhaseDifference.SetShortName(ZString("Width"));
  quiet(PhaseDifference);
  PhaseDifference.SetFlag(ZParameterBase::kSubBlock, true);
  PhaseDifference.SetColour(0xFF007F7D);

  SetupLFOOverride();

  S::PrepareValue(Delay.Value(), 0.0, 0.02, 0.0);
  Delay.Init(this, ZString("Delay"), ZString(), ZString(kDelayHelp));
  quiet(Delay);
  Delay.SetFlag(ZParameterBase::kSubBlock, true);

  S::PrepareValue(MinFrequency.Value(), 20.0, 20000.0, 40.0);
  MinFrequency.InitFrequency(this, ZString("Min frequency"), ZString("MinFreq"), ZString(kMinFrequencyHelp));
  MinFrequency.SetShortName(ZString("Min"));
  MinFrequency.SetColour(0xFF007F1B);

  S::PrepareValue(MaxFrequency.Value(), 20.0, 20000.0, 20000.0);
  MaxFrequency.InitFrequency(this, ZString("Max frequency"), ZString("MaxFreq"), ZString(kMaxFrequencyHelp));
  MaxFrequency.Value().SetOrigin(1.0);
  MaxFrequency.SetShortName(ZString("Max"));
  MaxFrequency.SetColour(0xFF007F1B);

  S::PrepareValue(Jet.Value(), -1.0, 1.0, 0.0);
  Jet.Init(this, ZString("Jet"), ZString("TremoloDepth"), ZString(kJetHelp));
  Jet.Value().SetOrigin(0.5);
  quiet(Jet);
  modulate(Jet);

  S::PrepareValue(JetPhase.Value(), 0.0, 1.0, 0.0);
  JetPhase.Init(this, ZString("Jet phase"), ZString("TremoloPhase"), ZString(kJetPhaseHelp));
  quiet(JetPhase);
  modulate(JetPhase);

  S::PrepareValue(Saturation.Value(), 0.0, 1.0, 0.0);
  Saturation.Init(this, ZString("Saturation"), ZString(), ZString(kSaturationHelp));
  quiet(Saturation);
  Saturation.SetFlag(ZParameterBase::kSubBlock, true);
  Saturation.SetColour(0xFF7F0000);
  modulate(Saturation);

  SetupVoicePhase();
  if (offered) TempoSync.Flags &= uint8_t(~ZTempoSync::kPhase);
  TempoSync.Setup(this);
  SetupShape();

  // Cleared first so that a repeated setup doesn't register the parameters twice. The list holds
  // the same seven parameters that are handed to modulate above, so a new modulatable parameter
  // belongs in both places.
  bookkeeping_.Clear();
  for (ZValueParameter* p : {static_cast<ZValueParameter*>(&Depth), static_cast<ZValueParameter*>(&Range),
                             static_cast<ZValueParameter*>(&MinRange), static_cast<ZValueParameter*>(&Feedback),
                             static_cast<ZValueParameter*>(&Jet), static_cast<ZValueParameter*>(&JetPhase),
                             static_cast<ZValueParameter*>(&Saturation)})
    bookkeeping_.Add(*p);
}

void ZFlanger::ParametersChanged() {
  ZModulationPluginBaseT::ParametersChanged();
  const double fs = GetSampleRate();
  // Both cutoffs are capped just under half the sample rate, where a digital filter's range ends.
  // At 32 kHz a setting of 20000 Hz becomes 15968 Hz.
  HighPass.Setup(ZBiquadFilter::kHighPass, std::min(0.499 * fs, MinFrequency.GetProcessing()), fs, 0.7, 0.0);
  LowPass.Setup(ZBiquadFilter::kLowPass, std::min(0.499 * fs, MaxFrequency.GetProcessing()), fs, 0.7, 0.0);
}

void ZFlanger::Store(const ZXMLStoreContext& context) {
  ZModulationPluginBaseT::Store(context);
  // Saving, a missing node and a missing attribute all leave Range as the base class set it.
  // GetCachedAttribute relies on this HasAttribute lookup, so no other lookup may come between
  // them.
  if (!context.IsLoading() || !context.node || !context.node->HasAttribute(ZKey("parameterRange"))) return;
  const double d = context.node->GetCachedAttribute().GetDouble();
  // Must precede the clamp, because a NaN would pass through std::clamp unchanged.
  if (!std::isfinite(d)) return;
  // Converts the stored number to seconds: 0.1 becomes 0.004, while anything above 0.25 ends at
  // the 0.01 maximum.
  const double r = std::clamp(d * 0.04, Range.Value().GetMin(), Range.Value().GetMax());
  Range.Value().Set(r);
  // The processing copy is written as well, since ProcessChunk reads the range through
  // GetProcessing.
  Range.GetProcessingStorage().Set(r);
}

void ZFlanger::ReserveScratch() {
  // The curve buffer stands for the whole set, so later resets keep the existing memory. The sizes
  // are fixed at kBlockPiece, the same limit that ProcessBasicPlugin gives to the chunk runner.
  if (scratch_.curve) return;
  scratch_.curve.reset(new double[kBlockPiece]);
  scratch_.rates.reset(new double[kBlockPiece]);
  scratch_.ranges.reset(new double[kBlockPiece]);
  scratch_.minRanges.reset(new double[kBlockPiece]);
  for (auto* p : {&scratch_.depth, &scratch_.feedback, &scratch_.jet, &scratch_.jetPhase, &scratch_.saturation,
                 &scratch_.work, &scratch_.wets})
    p->reset(new float[kBlockPiece]);
}

void ZFlanger::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  const double fs = GetSampleRate();
  // Needed before PrepareState, which passes it on. At 48 kHz it is 480 samples; an unusable
  // sample rate gives 0.
  tenMilliseconds_ = std::isfinite(fs) && fs > 0.0 ? fs * 0.01 : 0.0;
  PrepareState(state_);
  ReserveScratch();
  const int32_t stride = GetChannelStride();
  chunks_.Reserve(std::max(GetInputCount(), 1) * stride, std::max(GetOutputCount(), 1) * stride);
}

void ZFlanger::PrepareState(LFOState& state) {
  // Shared by the reset and the voice trigger, so both kinds of state get the same channel count,
  // rate, range limit and sinc choice.
  state.Prepare(GetChannelCount(), GetSampleRate(), tenMilliseconds_, ReadSincOption());
}

// ---- Voices ------------------------------------------------------------------------------

int32_t ZFlanger::BuildModulationContext(void* buffer, int32_t capacity) {
  return ZModuleVoiceState::Build<LFOState>(buffer, capacity);
}

bool ZFlanger::TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart* part) {
  auto* state = dynamic_cast<LFOState*>(part);
  // A null part or one of another type is left untouched and still reported as handled.
  if (!state) return true;
  PrepareState(*state);
  GetVoicePhase(ZModuleVoiceState::VoiceOf(*this, part), *state);
  return true;
}

void ZFlanger::PrepareModulatedBlock(int32_t length) {
  ZModulationPluginBaseT::PrepareModulatedBlock(length);
  // Runs once the base class has prepared the block, and before the override and wavetable are
  // refreshed.
  bookkeeping_.Update();
  UpdateOverride(length);
  UpdateWavetable();
}

// ---- Block processing -------------------------------------------------------------------

void ZFlanger::StartRange(LFOState& st, double t) {
  st.RangeTarget = t;
  // Zero means that no range has been set yet, as ProcessChunk passes targets of at least 1. The
  // first target is taken at once, without a glide.
  if (st.CurrentRange == 0.0) {
    st.CurrentRange = t;
    st.LastTarget = t;
    st.RangeStep = 0.0;
  } else if (std::fabs(st.LastTarget - t) >= 1e-10) {
    // Limits the glide speed in either direction: going from 40 to 50 gives a step of 0.01, from
    // 40 to 40.004 a step of 0.004. An unchanged target keeps the step it already has.
    st.RangeStep = std::clamp(t - st.CurrentRange, -0.01, 0.01);
    st.LastTarget = t;
  }
  // The tape delay follows the gliding range rather than the target, truncated to whole samples:
  // 38.4 gives 19 for kTape and 38 for kTape2.
  const double r = st.CurrentRange;
  int32_t tape = 0;
  switch (Mode.Value().Get()) {
    case kTape: tape = int32_t(r * 0.5); break;
    case kTape2: tape = int32_t(r); break;
    default: break;
  }
  // The rings decide the reader, so the dry lines match the reader's own delay.
  const bool sinc = st.RingSinc;
  // With the sinc reader the dry path needs delaying even when the tape delay is 0, since that
  // reader has a latency of its own.
  st.DelayedDry = sinc || tape > 0;
  const double fs = GetSampleRate();
  // Whole samples, bounded by the longest pre-delay the state allows; 0.02 s at 48 kHz is 960.
  const int32_t preDelay = int32_t(std::clamp(fs * Delay.GetProcessing(), 0.0, fs * LFOState::kMaxPreDelay));
  const int32_t dry = tape + (sinc ? 18 : 1);
  for (ZDelayLine& line : st.PreDelays) line.SetLength(preDelay);
  for (ZDelayLine& line : st.DryLines) line.SetLength(dry);
}

void ZFlanger::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  // Splits the host block into pieces of at most kBlockPiece samples, so the scratch buffers
  // suffice for any count.
  chunks_.Run(inputs, outputs, count, kBlockPiece, [this](float** in, float** out, int32_t n) {
    ProcessChunk(in, out, n);
  });
}

void ZFlanger::ProcessChunk(float** inputs, float** outputs, int32_t n) {
  LFOState& st = state_;
  // Comes before StartRange, which reads RingSinc to choose the dry delay.
  FollowSincOption(st.RingSinc);
  const double fs = GetSampleRate();
  const double range = Range.GetProcessing() * fs;
  // The lower bound is applied last, so the target is at least one sample even when
  // tenMilliseconds_ is 0. A non-finite range also falls back to 1.
  const double target = std::isfinite(range) ? std::max(std::min(range, tenMilliseconds_), 1.0) : 1.0;
  StartRange(st, target);
  StartLFOBlock(st, n);

  using B = ZBlockBookkeeping;
  Ramps ramps;
  // Only Depth's result is kept, because it selects a routine; the other ramps just deliver a
  // start value and a step.
  const bool depthMoved = B::BlockRamp(Depth, n, ramps.depth, ramps.depthStep);
  B::BlockRamp(Jet, n, ramps.jet, ramps.jetStep);
  B::BlockRamp(JetPhase, n, ramps.jetPhase, ramps.jetPhaseStep);
  B::BlockRamp(Feedback, n, ramps.feedback, ramps.feedbackStep);
  const double saturation = Saturation.GetProcessing();
  st.Saturator.Amount = std::isfinite(saturation) ? float(saturation) : 0.0f;

  // Each active feature sets one bit, and the sum indexes the routine table, which therefore needs
  // an entry for every combination.
  int32_t instance = 0;
  if (st.DelayedDry) instance |= kDelayedDry;
  if (std::fabs(st.Saturator.Amount) >= 1e-10f) instance |= kSaturate;
  if (std::fabs(st.RangeStep) >= 1e-10) instance |= kRangeGlide;
  if (depthMoved) instance |= kDepthRamp;
  // The step is tested too, so a Jet ramp that starts at 0 and rises still gets the tremolo.
  if (std::fabs(ramps.jet) >= 1e-10 || std::fabs(ramps.jetStep) >= 1e-10) instance |= kJet;
  lastInstance_ = instance;
  kProcessChannels[instance](*this, ramps, inputs, outputs, n);

  // Advanced once after the whole piece, so the routine above sees the phase at its first sample.
  // With 32 samples and an increment of 0.001 it moves by 0.032.
  st.Phase = AdvancePhase(st.Phase, double(n) * st.Increment);
}
