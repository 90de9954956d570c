/*
 * Sets up a modulator and its parameters, and follows its on/off switch. The constructor first
 * resets the parameters, then binds the tempo and shape blocks and subscribes to the detector
 * settings, whose changes only raise flags. SetupParameterBlocks binds the shape again once the
 * order base is known and adds the envelope stages. When restoring is on, switching the modulator
 * on saves the value of each linked target, and switching it off hands the values back under the
 * list lock; EnabledPrevious marks which switch has already been handled.
 */
#include "plugin/modulation/ZLFO.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/io/module/ZSharedResources.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/core/ZSharedProcessingContext.h"

#include <algorithm>

ZLFO::ZLFO(ZAudioPluginBase* owner) : ZLFOTargetList(owner, kModulatorList) {
  // The qualified name fixes the call to this class's version, the one a constructor can reach in
  // any case.
  ZLFO::SetupParameters();
  TempoSync.Flags |= ZTempoSync::kCount;
  TempoSync.Setup(nullptr);
  TempoSync.Update();
  // The shape block is bound at once; SetupParameterBlocks gives it its order base later.
  Shape.Options = uint8_t(Shape.Options & ~(0x1 | 0x4 | 0x8));
  Shape.Setup(nullptr, &Generator);
  // The modulator owns the generator: shape edits regenerate on its block.
  Generator.Owner = this;
  // The casts give the list one element type, since the parameters may be of different classes.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Follower.Attack), static_cast<ZParameterBase*>(&Follower.Release),
                            static_cast<ZParameterBase*>(&Follower.Hold), static_cast<ZParameterBase*>(&Follower.RMSLength),
                            static_cast<ZParameterBase*>(&Follower.Delay)}) {
    p->ImmediateChangeEvent().SubscribeOnce(this, &ZLFO::OnFollowerDetectorChange);
  }
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Envelope.Attack), static_cast<ZParameterBase*>(&Envelope.Release),
                            static_cast<ZParameterBase*>(&Envelope.Hold), static_cast<ZParameterBase*>(&Envelope.RMSLength)}) {
    p->ImmediateChangeEvent().SubscribeOnce(this, &ZLFO::OnEnvelopeDetectorChange);
  }
}

ZLFO::~ZLFO() = default;

// A modulator without an owner counts as having no input, so its input-dependent parameters are
// not set up.
bool ZLFO::HasInputBus() const { return owner_ && owner_->GetInputCount() > 0; }

void ZLFO::SetupParameters() {
  ZParameterList::Reset();

  Enabled.Init(nullptr, ZString("Enabled"), ZString(), ZString(), false, 0, false);
  // Matches the freshly reset switch, so ApplyEnabledChange sees no edge and leaves the targets
  // alone.
  EnabledPrevious = false;
  Enabled.ImmediateChangeEvent().SubscribeOnce(this, &ZLFO::OnEnabledChange);

  Generator.Changed = false;
  RestoreWhenDisabled = false;
  PhaseSyncGroup = 0;
  LFOSetupNumber(Frequency, 0.001, 100.0, 1.0, "Frequency",
                 ZString("<name>Frequency</name> defines the modulation speed."));
  LFOPhase = 1.0;
  UpdatesSuspended = 0;
  FollowerLevel = 0.0;
  EnvelopeLevel = 0.0;
  SideChain.Init(nullptr, ZString("Side-chain"), ZString(),
                 ZString("<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of "
                         "the regular input."),
                 false, 0, true);
  FeedbackChannel = 0;
  MIDIResetParameter.Init(nullptr, ZString("MIDI reset parameter"), ZString(), ZString(), false, 0, false);
  MIDIResetParameter.SetFlag(ZParameterBase::kHostExposed, false);
  MIDIResetPrevious = false;
  ArpReset = false;
  // Has to precede EnsureDetector below, which decides by the mode whether to create a detector.
  Mode = kShape;
  TransientMode = 0;

  ZSharedResources& shared = ZSharedResources::Instance();
  ZLFOHelpTexts help;
  help.Attack = shared.GetText(ZString("D_Attack"));
  help.Release = shared.GetText(ZString("D_Release"));
  help.PeakHold = shared.GetText(ZString("D_PeakHold"));
  help.RMSLength = shared.GetText(ZString("D_RMSLength"));

  const bool inputBus = HasInputBus();
  if (inputBus) {
    // The kind is Shape now: an existing detector is only reset, none is created.
    EnsureDetector();
    Follower.SetupParameters(help);
    LFOSetupNumber(PitchModulation, 0.0, 1.0, 0.0, "Pitch modulation",
                   ZString("<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the "
                           "<reference>Pitch tab</reference>) in the detector. The detected pitch is transformed to "
                           "mimic the level axis, so it can replace the level or, at half-way settings, blend with "
                           "it. This is useful for legato material in the <value>Follower</value> and "
                           "<value>Envelope</value> modes, where the level alone changes too little."));
    LFOSetModulationOption(PitchModulation);
    LFOSetupNumber(TransientModulation, 0.0, 1.0, 0.0, "Transient modulation",
                   ZString("<name>Transient modulation</name> lets you detect transients and blend that detection "
                           "with the control signal. This way you may let the modulator be controlled not by level "
                           "(alone or in combination with pitch for example), but also by transients detected in "
                           "either of these properties - level or pitch."));
    LFOSetModulationOption(TransientModulation);
  }
  // Set up with or without an input bus, unlike the follower and pitch parts, and told which case
  // applies.
  Envelope.SetupParameters(help, inputBus);
  Randomizer.SetupParameters();
  if (inputBus) Pitch.SetupParameters();
  // Cleared at the end, so a detector change signalled during this set-up does not stay pending.
  FollowerDetectorChanged = false;
  EnvelopeDetectorChanged = false;
}

bool ZLFO::RebuildLinks() {
  // Both results are taken before they are combined; writing the calls straight into the || would
  // skip the shape's update whenever the first returned true.
  const bool links = ZParameterList::RebuildLinks();
  const bool shape = Shape.UpdateAutomation();
  return links || shape;
}

bool ZLFO::LoadPreset(ZXMLNode& preset, ZControl* parent) {
  if (owner_) {
    // The lock covers only the clearing of the log and is released before the preset loads.
    ZScopedLock hold(owner_->TableLock());
    owner_->GetSharedContext().parameterTranslationLog = ZString();
  }
  return ZParameterList::LoadPreset(preset, parent);
}

void ZLFO::Retrigger() {
  if (!Enabled.IsOn() || Suspended) return;
  LFOPhase = phase;
}

void ZLFO::EnsureDetector() {
  // Shape and randomizer modes create no detector, but one left over from another mode is kept and
  // reset. A new one passes through the same reset below.
  if (Mode != kShape && Mode != kRandomizer && !Detector) {
    Detector = std::make_unique<ZLFODetector>();
    Detector->DetectorSettings.SetDefaults();
  }
  if (!Detector) return;
  Detector->Detector.ResetShapes();
  Detector->SetDefaults();
}

void ZLFO::SetupParameterBlocks() {
  Suspended = false;
  // The order base is at least 5: a base of 0 gives 5, a base of 12 stays 12. It is set before
  // Setup, which the constructor ran without it.
  Shape.SetupNumber = std::max(ParameterOrderBase, 5);
  Shape.Options = uint8_t(Shape.Options & ~(0x1 | 0x4 | 0x8));
  Shape.Setup(nullptr, &Generator);
  // The envelope exposes its tremolo and needs no placeholders: the modulator's entries
  // are not the host's. Its stages are not modulatable themselves, and the set enters
  // the table through RegisterParameters, not as a provider.
  ZADSRParameters& adsr = Envelope.ADSRParameters;
  // Sets one flag and clears another in a single step, leaving the other flags as they were.
  adsr.Flags = uint8_t((adsr.Flags | ZADSRParameters::kTremoloExposed) & ~ZADSRParameters::kPlaceholders);
  adsr.Visibility = 1;
  adsr.Setup(owner_, &Envelope.ADSR, nullptr, false);
}

void ZLFO::OnEnabledChange(const ZParameterEvent& /*change*/) { ApplyEnabledChange(); }

void ZLFO::ApplyEnabledChange() {
  const bool on = Enabled.IsOn();
  // Repeated notifications without a real flip end here, so a second "on" cannot overwrite the
  // saved values with modulated ones.
  if (on == EnabledPrevious) return;
  if (!RestoreWhenDisabled || !owner_) {
    // The state is tracked even when nothing is restored, so enabling the restore later does not
    // replay an old switch.
    EnabledPrevious = on;
    return;
  }
  // The change comes from the audio thread too (automation of Enabled): a list being
  // edited elsewhere leaves it for the next block.
  ZTryLock hold(GetListLock(), true);
  if (!hold.Held()) return;
  // Recorded only once the lock is held; after a failed try the difference remains, and the next
  // call attempts the switch again.
  EnabledPrevious = on;
  // Switched on: remember every target's value; switched off: give it back to the
  // enabled targets that have one.
  ZPluginParameterTable& table = owner_->ParameterTable();
  for (int32_t i = 0; i < GetLinkCount(); ++i) {
    ZTargetParameter* link = GetLink(i);
    if (!link) continue;
    ZParameterBase* target = table.ParameterAt(link->TargetIndex);
    if (on) {
      // Saved for disabled links too, so a link enabled while the modulator runs already has a
      // value to give back.
      link->ValueBackup = target ? target->GetAutomationValue() : 0.0;
    } else if (link->ParameterEnabled && link->ValueBackup >= 0.0 && target) {
      if (target->SetNormalizedQuiet(link->ValueBackup)) target->SetNormalized(link->ValueBackup);
    }
  }
}

// Only marks the detector as outdated, which keeps the notification cheap on whichever thread
// raises it.
void ZLFO::OnFollowerDetectorChange(const ZParameterEvent& /*change*/) { FollowerDetectorChanged = true; }

void ZLFO::OnEnvelopeDetectorChange(const ZParameterEvent& /*change*/) { EnvelopeDetectorChanged = true; }
