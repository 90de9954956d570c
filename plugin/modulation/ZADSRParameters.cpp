#include "plugin/modulation/ZADSRParameters.h"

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

void ZADSRParameters::InitRangedParameter(ZEnvelopeBinding& binding, const ZEnvelopeParameterSpec& spec) {
  ZValue& value = binding.BoundValue();
  value.SetRange(std::min(spec.BoundA, spec.BoundB), std::max(spec.BoundA, spec.BoundB));
  InitParameter(binding, spec);
}

void ZADSRParameters::InitParameter(ZEnvelopeBinding& binding, const ZEnvelopeParameterSpec& spec) {
  ZValue& value = binding.BoundValue();
  ZADSRParameters* block = spec.Owner ? spec.Owner : this;
  binding.SetEnvelope(block->Envelope);
  // The envelope's present setting is the default; without a setting the parameter's
  // own number is.
  const double d = spec.Settings ? *spec.Settings : value.Get();
  value.SetDefault(d);
  value.GetStorage().Change(d);
  Register(binding, block, spec.Name, spec.Key);
  Bind(binding, spec);
}

void ZADSRParameters::Bind(ZEnvelopeBinding& binding, const ZEnvelopeParameterSpec& spec) {
  ZValueParameter& p = binding.Parameter();
  if (spec.Settings) binding.BoundValue().GetStorage() = ZValueStorage::Bind(spec.Settings, true);
  ZValueStorage& target = p.GetProcessingStorage();
  if (spec.Working) target = ZValueStorage::Bind(spec.Working, true);
  else if (!target.IsOwn()) target = ZValueStorage(target.Get(), true);
  if (spec.StageEvent) binding.SubscribeStageEvent(*spec.StageEvent);
  p.ImmediateChangeEvent().SubscribeOnce(this, &ZADSRParameters::ForwardChange);
}

void ZADSRParameters::InitReservedParameter(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name,
                                            const ZString& key) {
  Register(binding, owner, name, key);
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
