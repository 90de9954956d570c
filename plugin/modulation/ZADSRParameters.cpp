/*
 * Builds the parameters of an envelope and ties them to its data. Setup walks a table of stages
 * and, for each exposed one, sets range and default, registers name and group, then binds the
 * parameter to the envelope's Stored and Active numbers and its change event. One index i links
 * the table, Stage(i) and those three envelope arrays, so their orders must agree. Later changes
 * of a bound parameter arrive in ForwardChange, which passes them to the envelope's general event.
 * The Register overload taking a plug-in enters the set in its table, in an order of its own.
 */
#include "plugin/modulation/ZADSRParameters.h"

#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZModulationBlockParameters.h"

#include "library/core/sync/ZEventQueue.h"

#include <algorithm>

ZADSRParameters::ZADSRParameters() = default;

ZADSRParameters::~ZADSRParameters() = default;

// An index outside the list is limited to its ends, so -1 gives Delay. The order here is that of
// the envelope's settings, not the order in which the parameters enter the plug-in.
ZEnvelopeBinding& ZADSRParameters::Stage(int32_t i) {
  ZEnvelopeBinding* stages[kStageCount] = {&Delay,     &Attack,     &Hold,        &Decay,      &Release,
                                           &TremoloFadeIn, &Sustain, &Smoothing, &HoldLevel,  &Tremolo,
                                           &AttackShape, &DecayShape, &ReleaseShape, &TremoloRate};
  return *stages[std::clamp(i, 0, kStageCount - 1)];
}

namespace {

// How Setup makes stage i (the envelope's setting i).
struct StageSetup {
  const char* name;
  const char* key;   // empty: the name
  bool ranged;       // the range is [low, high]; otherwise the kind keeps its own
  // Read only by InitRangedParameter, so the zeros in rows that are not ranged have no effect.
  double low, high;
  bool tremolo;      // only with the tremolo exposed
  bool drift;        // its modulation block drifts a little by default
};

// Row i describes Stage(i) and the envelope's setting i; moving a row alone would bind a name to
// another stage's number.
constexpr StageSetup kStages[ZADSRParameters::kStageCount] = {
    {"Delay", "", true, 0.0, 10.0, false, false},
    {"Attack", "", true, 0.0, 10.0, false, true},
    {"Hold", "", true, 0.0, 10.0, false, true},
    {"Decay", "", true, 0.0, 10.0, false, true},
    {"Release", "", true, 0.0, 10.0, false, true},
    {"Tremolo fade-in", "TremoloFadeIn", true, 0.0, 10.0, true, false},
    {"Sustain", "", false, 0.0, 0.0, false, true},
    {"Smoothing", "", false, 0.0, 0.0, false, false},
    {"Hold level", "HoldLevel", false, 0.0, 0.0, true, false},
    {"Tremolo", "", false, 0.0, 0.0, true, false},
    {"Attack shape", "AttackShape", true, -1.0, 1.0, false, true},
    {"Decay shape", "DecayShape", true, -1.0, 1.0, false, true},
    {"Release shape", "ReleaseShape", true, -1.0, 1.0, false, true},
    // log10 of the rate in Hz: 0.01 .. 100 Hz.
    {"Tremolo rate", "TremoloRate", true, -2.0, 2.0, true, false},
};

// The number in each name is the placeholder's place in the full set, counted from 0 without
// modulation blocks. Five times and the tremolo fade-in fill 0 to 5, so the first placeholder is
// 6; Sustain, Smoothing, Hold level and Tremolo fill 7 to 10, so the next two are 11 and 12. A
// change of order in Register would make the names wrong.
constexpr const char* kNumberedPlaceholders[ZADSRParameters::kPlaceholderCount] = {
    "Reserved 6", "Reserved 11", "Reserved 12", "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20"};

void SetVisible(ZParameterBase& p, bool visible) {
  // The byte is read first so that its other flags survive.
  const uint8_t flags = p.GetSecondFlags();
  p.SetSecondFlags(visible ? uint8_t(flags | ZParameterBase::kControlVisible)
                           : uint8_t(flags & ~ZParameterBase::kControlVisible));
}

} // namespace

// Flags, Visibility and Group are read during this call, so they must be set beforehand. Both
// envelope and modulation may be null: the parameters then keep their own numbers, or get no
// modulation.
void ZADSRParameters::Setup(ZAudioPluginBase* owner, ZADSR* envelope, ZModulationSourceList* modulation,
                            bool registerBlock) {
  Envelope = envelope;
  Modulation = modulation;
  if (registerBlock && owner) {
    ZAudioPluginBase::ProviderList& providers = owner->ParameterProviders(0);
    bool listed = false;
    for (int32_t i = 0; i < providers.Count(); ++i) listed = listed || providers[i] == this;
    // Listed twice, the set would enter the table twice.
    if (!listed) providers.Append(this);
  }
  // Hiding the set also clears Shown; a visible set leaves it as it was.
  if (Visibility == 0) Shown = false;
  const bool visible = Visibility != 0;
  const bool tremolo = (Flags & kTremoloExposed) != 0;

  for (int32_t i = 0; i < kStageCount; ++i) {
    const StageSetup& s = kStages[i];
    if (s.tremolo && !tremolo) {
      // A tremolo stage that is not exposed gets no parameter to bind, so a change of its setting
      // is carried from Stored to Active by OnSettingsChanged instead.
      if (envelope) envelope->ChangeEvents[i].SubscribeOnce(this, &ZADSRParameters::OnSettingsChanged);
      continue;
    }
    ZEnvelopeBinding& stage = Stage(i);
    const ZEnvelopeParameterInit init{this,
                                      ZString(s.name),
                                      ZString(s.key),
                                      s.low,
                                      s.high,
                                      envelope ? &envelope->Stored[i] : nullptr,
                                      envelope ? &envelope->Active[i] : nullptr,
                                      envelope ? &envelope->ChangeEvents[i] : nullptr};
    if (s.ranged) InitRangedParameter(stage, init);
    else InitParameter(stage, init);
    SetVisible(stage.Parameter(), visible);
  }

  if (Flags & kPlaceholders) {
    // Without the tremolo a single placeholder is used, named plainly "Reserved".
    const int32_t count = tremolo ? kPlaceholderCount : 1;
    for (int32_t i = 0; i < count; ++i) {
      InitReservedParameter(Placeholders[i], this, ZString(tremolo ? kNumberedPlaceholders[i] : "Reserved"),
                            ZString("~"));
      SetVisible(Placeholders[i], visible);
    }
  }

  if (!modulation) return;
  for (int32_t i = 0; i < kStageCount; ++i) {
    const StageSetup& s = kStages[i];
    if (s.tremolo && !tremolo) continue;
    ZValueParameter& p = Stage(i).Parameter();
    // Modulation must be enabled before the next line, which uses the parameter's modulation block
    // without a null test.
    p.EnableModulation(modulation);
    if (s.drift) p.GetModulationParameters()->SetDriftDefault(0.1);
  }
}

void ZADSRParameters::Register(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name,
                               const ZString& key) {
  // A null owner means this set. The owner supplies both the envelope and the group.
  ZADSRParameters* block = owner ? owner : this;
  binding.SetEnvelope(block->Envelope);
  // Registering also makes the group the parameter's owner.
  binding.Parameter().Init(block->Group, name, key, ZString());
}

void ZADSRParameters::InitRangedParameter(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init) {
  ZValue& value = binding.BoundValue();
  // The bounds may come in either order. The range is in place before InitParameter writes the
  // default and the value.
  value.SetRange(std::min(init.BoundA, init.BoundB), std::max(init.BoundA, init.BoundB));
  InitParameter(binding, init);
}

void ZADSRParameters::InitParameter(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init) {
  ZValue& value = binding.BoundValue();
  ZADSRParameters* block = init.Owner ? init.Owner : this;
  binding.SetEnvelope(block->Envelope);
  // The envelope's present setting is the default; without a setting the parameter's
  // own number is.
  const double d = init.Settings ? *init.Settings : value.Get();
  value.SetDefault(d);
  // The number is written before Bind redirects the storage, so the parameter already agrees with
  // the envelope when the two are joined.
  value.GetStorage().Change(d);
  Register(binding, block, init.Name, init.Key);
  Bind(binding, init);
}

void ZADSRParameters::Bind(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init) {
  ZValueParameter& p = binding.Parameter();
  // From here the parameter and the envelope's stored setting are one number, so the envelope must
  // outlive this binding.
  if (init.Settings) binding.BoundValue().GetStorage() = ZValueStorage::Bind(init.Settings, true);
  ZValueStorage& target = p.GetProcessingStorage();
  if (init.Working) target = ZValueStorage::Bind(init.Working, true);
  else if (!target.IsOwn()) target = ZValueStorage(target.Get(), true);
  if (init.StageEvent) binding.SubscribeStageEvent(*init.StageEvent);
  // Subscribing once keeps a repeated Setup from forwarding the same change twice.
  p.ImmediateChangeEvent().SubscribeOnce(this, &ZADSRParameters::ForwardChange);
}

void ZADSRParameters::InitReservedParameter(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name,
                                            const ZString& key) {
  // A placeholder gets an envelope, a name and a group but is never bound: no setting stands
  // behind it, and its changes are not forwarded.
  Register(binding, owner, name, key);
}

// The order of these calls is the order in the plug-in's table. Flags must be the same as during
// Setup, or stages that were never initialised would be added.
void ZADSRParameters::Register(ZAudioPluginBase& plugin) {
  const bool tremolo = (Flags & kTremoloExposed) != 0;
  const bool reserved = (Flags & kPlaceholders) != 0;
  // A stage is followed by its modulation block's parameters when it has a block; a
  // placeholder enters alone.
  const auto add = [&](ZModulatableParameter& stage) { stage.AddToPlugin(plugin, GroupText); };
  const auto hold = [&](int32_t i) { plugin.AddParameter(&Placeholders[i], GroupText); };
  for (ZParameterEnvelopeTime* p : {&Delay, &Attack, &Hold, &Decay, &Release}) add(*p);
  if (tremolo) {
    add(TremoloFadeIn);
    if (reserved) hold(0);
  }
  add(Sustain);
  add(Smoothing);
  if (tremolo) {
    add(HoldLevel);
    add(Tremolo);
    if (reserved) {
      hold(1);
      hold(2);
    }
  }
  add(AttackShape);
  add(DecayShape);
  add(ReleaseShape);
  if (tremolo) {
    if (reserved) {
      hold(3);
      hold(4);
    }
    add(TremoloRate);
    if (reserved) {
      hold(5);
      hold(6);
    }
  } else if (reserved) {
    // Without the tremolo the one placeholder comes last, after the ten stages.
    hold(0);
  }
}

void ZADSRParameters::OnStageEvent(ZParameterBase& parameter) { parameter.Changed(true, false, true); }

void ZADSRParameters::ForwardChange(const ZParameterEvent& change) {
  if (!Envelope) return;
  ZEventT<ZADSRChange>& general = Envelope->ChangeEvents[kGeneralEvent];
  // The payload carries the envelope and a null first field, so listeners to the general event are
  // not told which stage changed.
  const ZADSRChange payload{nullptr, Envelope};
  // A deferred change stays deferred: queued once per change, in order (nothing without
  // a subscriber).
  if (change.queue) general.AppendPendingEvent(change.queue, payload);
  else general.ExecuteImmediately(payload);
}

void ZADSRParameters::OnSettingsChanged(const ZADSRChange& /*change*/) {
  if (!Envelope) return;
  // The whole set is copied, whichever setting changed. The flag is raised after the copy, so a
  // rebuild started by it on this thread finds the new numbers.
  Envelope->Active = Envelope->Stored;
  Envelope->RebuildFlag = true;
}
