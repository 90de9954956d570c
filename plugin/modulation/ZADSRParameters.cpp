#include "plugin/modulation/ZADSRParameters.h"

#include "plugin/core/ZAudioPluginBase.h"

#include "library/core/sync/ZEventQueue.h"

#include <algorithm>

ZADSRParameters::ZADSRParameters() = default;

ZADSRParameters::~ZADSRParameters() = default;

ZEnvelopeBinding& ZADSRParameters::Stage(int32_t i) {
  ZEnvelopeBinding* stages[kStageCount] = {&Delay,     &Attack,     &Hold,        &Decay,      &Release,
                                           &TremoloFadeIn, &Sustain, &HoldLevel, &Smoothing,  &Tremolo,
                                           &AttackShape, &DecayShape, &ReleaseShape, &TremoloRate};
  return *stages[std::clamp(i, 0, kStageCount - 1)];
}

void ZADSRParameters::Register(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name,
                               const ZString& key) {
  ZADSRParameters* block = owner ? owner : this;
  binding.SetEnvelope(block->Envelope);
  // Registering also makes the group the parameter's owner.
  binding.Parameter().Init(block->Group, name, key, ZString());
}

void ZADSRParameters::InitRangedParameter(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init) {
  ZValue& value = binding.BoundValue();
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
  value.GetStorage().Change(d);
  Register(binding, block, init.Name, init.Key);
  Bind(binding, init);
}

void ZADSRParameters::Bind(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init) {
  ZValueParameter& p = binding.Parameter();
  if (init.Settings) binding.BoundValue().GetStorage() = ZValueStorage::Bind(init.Settings, true);
  ZValueStorage& target = p.GetProcessingStorage();
  if (init.Working) target = ZValueStorage::Bind(init.Working, true);
  else if (!target.IsOwn()) target = ZValueStorage(target.Get(), true);
  if (init.StageEvent) binding.SubscribeStageEvent(*init.StageEvent);
  p.ImmediateChangeEvent().SubscribeOnce(this, &ZADSRParameters::ForwardChange);
}

void ZADSRParameters::InitReservedParameter(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name,
                                            const ZString& key) {
  Register(binding, owner, name, key);
}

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
    hold(0);
  }
}

void ZADSRParameters::OnStageEvent(ZParameterBase& parameter) { parameter.Changed(true, false, true); }

void ZADSRParameters::ForwardChange(const ZParameterEvent& change) {
  if (!Envelope) return;
  ZEventT<ZADSRChange>& general = Envelope->ChangeEvents[kGeneralEvent];
  const ZADSRChange payload{nullptr, Envelope};
  // A deferred change stays deferred: queued once per change, in order (nothing without
  // a subscriber).
  if (change.queue) general.AppendPendingEvent(change.queue, payload);
  else general.ExecuteImmediately(payload);
}

void ZADSRParameters::OnSettingsChanged(const ZADSRChange& /*change*/) {
  if (!Envelope) return;
  Envelope->Active = Envelope->Stored;
  Envelope->RebuildFlag = true;
}
