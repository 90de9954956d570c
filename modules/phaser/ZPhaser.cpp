/*
 * Sets up the phaser's parameters and keeps the data its processing reads: the stage count, one
 * LFO offset per channel, the main state and the scratch buffers. SetupParameters declares the
 * controls and registers five of them for per-block bookkeeping. ResetProcessing sizes the offsets
 * and buffers, and ParametersChanged then fills as many offsets as were sized. An engine voice has
 * its own state, built in the engine's memory and prepared on its trigger, while
 * PrepareModulatedBlock refreshes what the voices share.
 */
#include "modules/phaser/ZPhaser.h"

#include "modules/modulation/ZModuleSupport.h"
#include "modules/modulation/ZModuleVoiceState.h"

#include <algorithm>
#include <cmath>

namespace {

// The order follows kLinear, kSquared and kLogarithmic (0, 1, 2), so moving a name would relabel a
// shape without changing what it selects.
const char* const kShapeModeNames[] = {"Linear", "Squared", "Logarithmic"};

const char kDryWetHelp[] =
    "<name>Dry/Wet</name> defines how powerful the effect is, thus this is the ratio between dry and wet signals.";
const char kMinFrequencyHelp[] = "<name>Min frequency</name> defines the minimal phaser oscillator frequency.";
const char kMaxFrequencyHelp[] = "<name>Max frequency</name> defines the maximal phaser oscillator frequency.";
const char kFeedbackHelp[] = "<name>Feedback</name> defines the phase signal feedback.";
const char kModeHelp[] = "<name>Mode</name> defines the number of phaser delays which changes the sound character.";
const char kPhaseHelp[] =
    "<name>Width</name> defines the phase difference between particular channels. This is very simple and often "
    "practical way to accomplish a kind of stereo expansion.";
const char kSaturationHelp[] =
    "<name>Saturation</name> controls the amount of saturation applied to the phasing signal.";
const char kShapeModeHelp[] =
    "<name>Shape mode</name> controls the sweep shape, thus how the phasing frequency changes. It is driven by the "
    "LFO shape.";
const char kInvertHelp[] = "<name>Invert feedback polarity</name> inverts the phase of the feedback signal.";

} // namespace

ZPhaser::ZPhaser(const ZCreationContext&, const ZString& creationId) : ZModulationPluginBaseT(creationId) {
  SetIdentity(ZString("ZPhaser"), ZString("Modulation"));
}

ZPhaser::~ZPhaser() = default;

ZAudioPlugin* ZPhaser::Create(const ZCreationContext& context) {
  auto* module = new ZPhaser(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZPhaser::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  const bool offered = IsModulationOffered();
  // Mode and PhaseDifference are not passed to this helper: ParametersChanged derives the stage
  // count and the channel offsets from them.
  auto quiet = [](ZParameterBase& p) { p.SetFlag(ZParameterBase::kNotifyOwner, false); };
  auto modulate = [this](ZModulatableParameter& p) { S::EnableModulationIfOffered(*this, p); };

  S::PrepareValue(DryWet.Value(), 0.0, 1.0, 0.4);
  DryWet.Init(this, ZString("Dry/Wet"), ZString("Depth"), ZString(kDryWetHelp));
  quiet(DryWet);
  modulate(DryWet);

  S::PrepareValue(MinFrequency.Value(), 20.0, 20000.0, 400.0);
  MinFrequency.InitFrequency(this, ZString("Min frequency"), ZString("MinFreq"), ZString(kMinFrequencyHelp));
  MinFrequency.SetShortName(ZString("Min"));
  MinFrequency.SetColour(0xFF007F1B);
  quiet(MinFrequency);
  MinFrequency.SetFlag(ZParameterBase::kSubBlock, true);
  modulate(MinFrequency);

  S::PrepareValue(MaxFrequency.Value(), 20.0, 20000.0, 2000.0);
  MaxFrequency.InitFrequency(this, ZString("Max frequency"), ZString("MaxFreq"), ZString(kMaxFrequencyHelp));
  MaxFrequency.SetShortName(ZString("Max"));
  MaxFrequency.SetColour(0xFF007F1B);
  quiet(MaxFrequency);
  MaxFrequency.SetFlag(ZParameterBase::kSubBlock, true);
  modulate(MaxFrequency);

  SetupRate(0.01, HasWideRateRange() ? 100.0 : 20.0, 2.0);
  SetupVoicePhase();

  S::PrepareValue(Feedback.Value(), 0.0, 1.0, 0.7);
  Feedback.Init(this, ZString("Feedback"), ZString("feedback"), ZString(kFeedbackHelp));
  Feedback.SetColour(0xFF7F0000);
  quiet(Feedback);
  modulate(Feedback);

  Mode.Value().SetRange(1, 100);
  Mode.Value().SetDefault(4);
  Mode.Value().Set(4);
  Mode.Init(this, ZString("Mode"), ZString("delays"), ZString(kModeHelp));

  const double phaseMin = NarrowOption ? 0.0 : -1.0;
  S::PrepareValue(PhaseDifference.Value(), phaseMin, 1.0, 0.5);
  // The origin is the place of zero within the normalised range: -1 / -2 = 0.5 for -1 to 1, and 0
  // when NarrowOption starts the range at zero.
  PhaseDifference.Value().SetOrigin(phaseMin / (phaseMin - 1.0));
  PhaseDifference.Init(this, ZString("Phase difference"), ZString("phasediff"), ZString(kPhaseHelp));
  PhaseDifference.SetShortName(ZString("Width"));
  PhaseDifference.SetColour(0xFF007F7D);
  PhaseDifference.SetFlag(ZParameterBase::kSubBlock, true);

  S::PrepareValue(Saturation.Value(), 0.0, 1.0, 0.0);
  Saturation.Init(this, ZString("Saturation"), ZString(), ZString(kSaturationHelp));
  Saturation.SetColour(0xFF7F0000);
  Saturation.SetOrderNumber(57);
  quiet(Saturation);
  modulate(Saturation);

  SetupLFOOverride();

  ShapeMode.Value().SetOptions(kShapeModeNames, 3);
  ShapeMode.Init(this, ZString("Shape mode"), ZString("ShapeMode"), ZString(kShapeModeHelp), kLinear);
  ShapeMode.SetOrderNumber(509);
  quiet(ShapeMode);

  InvertFeedback.Init(this, ZString("Invert feedback polarity"), ZString("InvertFeedback"), ZString(kInvertHelp),
                      false, 0, false);
  InvertFeedback.SetOrderNumber(57);
  quiet(InvertFeedback);

  // The flag is cleared before Setup runs, so Setup already works with the reduced set.
  if (offered) TempoSync.Flags &= uint8_t(~ZTempoSync::kPhase);
  TempoSync.Setup(this);
  SetupShape();
  stageCount_ = 0;

  // Clearing first keeps a repeated set-up from registering the same parameters twice. The order
  // below is the one Bookkeeping() promises its readers. The casts give the braced list a single
  // element type, which the loop needs.
  bookkeeping_.Clear();
  for (ZValueParameter* p : {static_cast<ZValueParameter*>(&DryWet), static_cast<ZValueParameter*>(&MinFrequency),
                             static_cast<ZValueParameter*>(&MaxFrequency), static_cast<ZValueParameter*>(&Feedback),
                             static_cast<ZValueParameter*>(&Saturation)})
    bookkeeping_.Add(*p);
}

void ZPhaser::ParametersChanged() {
  ZModulationPluginBaseT::ParametersChanged();
  // Bounds the count by the stages a state can hold, whatever range Mode has.
  stageCount_ = std::clamp(Mode.Value().Get(), 0, LFOState::kMaxStages);
  const int32_t channels = std::min<int32_t>(GetChannelCount(), int32_t(offsets_.size()));
  const double W = PhaseDifference.GetProcessing();
  double offset = 0.0;
  for (int32_t c = 0; c < channels; ++c) {
    // Each channel adds W plus one whole cycle, which keeps the sum from going negative for W down
    // to -1 and leaves the position within the cycle unchanged. W = 0.5 gives 0, 1.5, 3.0; W =
    // -0.25 gives 0, 0.75, 1.5.
    if (c > 0) {
      offset += W + 1.0;
      if (offset < 0.0) offset += 1.0;
    }
    // A non-finite W stores 0 here for each channel, so no NaN or infinity reaches the LFO read
    // position.
    offsets_[size_t(c)] = std::isfinite(offset) ? offset : 0.0;
  }
}

void ZPhaser::Skip(int32_t) {
  // Position is a plain double, so atomic_ref keeps another thread's atomic read from seeing half
  // a write; relaxed order publishes no other data with it.
  if (OverrideActive) std::atomic_ref<double>(Generator.Position).store(-1.0, std::memory_order_relaxed);
  state_.Prepare(GetChannelCount(), GetSampleRate());
}

void ZPhaser::ResetProcessing() {
  ZModulationPluginBaseT::ResetProcessing();
  // Offsets that already exist keep their values and added ones start at 0 until ParametersChanged
  // computes them.
  offsets_.resize(size_t(std::max(GetChannelCount(), 0)), 0.0);
  state_.Prepare(GetChannelCount(), GetSampleRate());
  // The scratch has a fixed size that does not depend on the layout, so it is allocated once and
  // sweep_ stands for the whole group. The arrays start uninitialised: write a piece before
  // reading it.
  if (!sweep_) {
    sweep_.reset(new float[kBlockPiece]);
    floats_.reset(new float[kBlockPiece]);
    for (auto* p : {&rates_, &dryWets_, &feedbacks_, &saturations_, &minimums_, &maximums_})
      p->reset(new double[kBlockPiece]);
  }
  // Counts of zero buses still reserve one bus. Two inputs and one output at stride 2 reserve 4
  // and 2 entries.
  const int32_t stride = GetChannelStride();
  chunks_.Reserve(std::max(GetInputCount(), 1) * stride, std::max(GetOutputCount(), 1) * stride);
}

int32_t ZPhaser::BuildModulationContext(void* buffer, int32_t capacity) {
  return ZModuleVoiceState::Build<LFOState>(buffer, capacity);
}

bool ZPhaser::TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart* part) {
  // A null part or one of another type yields null here and is accepted with nothing prepared.
  auto* state = dynamic_cast<LFOState*>(part);
  if (!state) return true;
  // Prepare resets the phase, so the voice's start phase has to be written after it.
  state->Prepare(GetChannelCount(), GetSampleRate());
  GetVoicePhase(ZModuleVoiceState::VoiceOf(*this, part), *state);
  return true;
}

void ZPhaser::PrepareModulatedBlock(int32_t length) {
  ZModulationPluginBaseT::PrepareModulatedBlock(length);
  bookkeeping_.Update();
  UpdateOverride(length);
  UpdateWavetable();
}
