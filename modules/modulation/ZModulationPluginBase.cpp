/*
 * Holds the LFO handling that the modulation modules share: phase upkeep, retriggering, and the
 * set-up of the rate and voice phase parameters. The phase counts cycles and lives in the state
 * that GetLFOState returns. A retrigger either writes it under the parameter lock or parks the new
 * phase in atomics for later pickup.
 */
#include "modules/modulation/ZModulationPluginBase.h"

#include "library/core/string/ZKey.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "modules/modulation/ZModuleSupport.h"

#include <algorithm>
#include <cmath>

namespace {

const char kRateHelp[] =
    "<name>Rate</name> defines the speed of the low frequency oscillator. This is available only when "
    "synchronization to host is disabled.";
const char kVoicePhaseHelp[] =
    "<name>Voice phase</name> defines the initial phase for each voice. Set maximum value for \"random phase\".";

} // namespace

ZModulationPluginBase::ZModulationPluginBase(const ZString& creationId) : ZAudioPlugin(creationId) {
  Retrigger.Owner = this;
  if (IsZDrummer()) Flags |= kDrumHost;
}

ZModulationPluginBase::~ZModulationPluginBase() = default;

void ZModulationPluginBase::ParametersChanged() { TempoSync.Update(); }

void ZModulationPluginBase::Store(const ZXMLStoreContext& context) {
  ZAudioPlugin::Store(context);
  if (!IsRetriggerInUse() || !context.node) return;
  context.StoreChild(ZString("MIDIReset"), [&](const ZXMLStoreContext& sub) { Retrigger.Store(sub); });
}

void ZModulationPluginBase::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  const double rate = GetSampleRate();
  // An unusable sample rate gives a period of 0, so products with it stay finite.
  SamplePeriod = rate > 0.0 && std::isfinite(rate) ? 1.0 / rate : 0.0;
}

void ZModulationPluginBase::Skip(int32_t count) {
  LFOState& state = GetLFOState();
  // Moves the phase on without rendering: from 0.9, 512 samples at 0.001 reach 1.412, which wraps
  // to 0.412.
  state.Phase += double(count) * state.Increment;
  state.Phase -= std::floor(state.Phase);
  if (!std::isfinite(state.Phase)) state.Phase = 0.0;
}

void ZModulationPluginBase::RetriggerLFO() {
  if (!(Flags & kRetriggerAvailable)) return;
  const double phase = Retrigger.phase;
  ZLockable& lock = ParameterLock();
  if (lock.Lock(false, true, false)) {
    GetLFOState().Phase = phase;
    // Clears a retrigger parked earlier, so that it can't replace the phase just set.
    retriggerPending_.store(false, std::memory_order_relaxed);
    lock.Unlock(true);
    return;
  }
  retriggerPhase_.store(phase, std::memory_order_relaxed);
  // The release store comes after the phase, so a reader that sees the flag with acquire order
  // also sees that phase.
  retriggerPending_.store(true, std::memory_order_release);
}

bool ZModulationPluginBase::ReadSincOption() {
  return std::atomic_ref<bool>(GetSharedOptions().sinc).load(std::memory_order_relaxed);
}

bool ZModulationPluginBase::HasWideRateRange() const {
  // The walk starts at this module and goes up through its parents; the result is false only if
  // every one of them carries the hosted flag.
  for (const ZAudioPlugin* p = this; p; p = p->GetParent())
    if (!(p->GetPluginFlags() & kHostedModuleFlag)) return true;
  return false;
}

double ZModulationPluginBase::AdvancePhase(double phase, double advance) const {
  double p = phase + advance;
  // A single shot stops at the phase end instead of wrapping: 0.95 + 0.1 gives 1.0 with an end of
  // 1.0, but 0.05 when wrapped. A NaN passes through min and is caught at the return.
  if (IsSingleShot()) p = std::min(p, Retrigger.GetPhaseEnd());
  else p -= std::floor(p);
  return std::isfinite(p) ? p : 0.0;
}

void ZModulationPluginBase::SetupRate(double a, double b, double initial) {
  // The two limits may come in either order.
  ZModuleSupport::PrepareValue(Rate.Value(), std::min(a, b), std::max(a, b), initial);
  Rate.Init(this, ZString("Rate"), ZString("rate"), ZString(kRateHelp));
  if (!IsModulationOffered()) return;
  Rate.EnableModulation(GetModulationSourceList());
  Rate.SetFlag(ZParameterBase::kNotifyOwner, false);
}

void ZModulationPluginBase::SetupVoicePhase() {
  if (!IsModulationOffered()) return;
  ZModuleSupport::PrepareValue(VoicePhase.Value(), 0.0, 1.0, 0.0);
  VoicePhase.Init(this, ZString("Voice phase"), ZString("VoicePhase"), ZString(kVoicePhaseHelp));
  VoicePhase.EnableModulation(GetModulationSourceList());
  // A phase of 1 is the same point of the cycle as 0, so modulation may run across the ends.
  if (ZParameterModulation* block = VoicePhase.GetModulation()) block->SetCircular(true);
  VoicePhase.SetFlag(ZParameterBase::kNotifyOwner, false);
}
