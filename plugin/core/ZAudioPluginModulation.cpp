// Modulation target bookkeeping and phase synchronisation of the plug-in.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZEventQueue.h"

#include "library/modulation/ZModulationVoice.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZLFOSourceList.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

#include <algorithm>
#include <cmath>

namespace {

// Rates closer than this are the same rate.
constexpr double kRateTolerance = 1e-10;

// Rounding down keeps negative input in the cycle as well: -0.25 gives 0.75.
double Fraction(double x) { return x - std::floor(x); }

} // namespace

void ZAudioPlugin::ResetModulators() {
  for (int32_t kind = 0; kind < kSourceKinds; ++kind) {
    for (ZModulationStructure* source : sources_[kind]) source->ResolveTargets();
  }
}

// Searches the sources of every kind and stops at the first that has the parameter as a target;
// null is never found.
bool ZAudioPlugin::FindModulationSource(ZParameterBase* parameter) {
  if (!parameter) return false;
  for (int32_t kind = 0; kind < kSourceKinds; ++kind) {
    for (ZModulationStructure* source : sources_[kind]) {
      if (source->HasTarget(parameter)) return true;
    }
  }
  return false;
}

// Lets the users of a slot share one rate and start phase. A caller with a new rate may take the
// slot, which then refuses other rates until the use count again equals the count at which it was
// taken. If the second caller takes it, at count 1, the third gets that rate and phase and true.
// When counting restarts at 0, the first caller must adopt the rate too, and the second may change
// it again. True means that the caller's rate was replaced.
bool ZAudioPlugin::SynchronizeModulatorPhase(ZPhaseSyncSlot* slots, int32_t slot, double& phase, double& rate,
                                             int32_t length) {
  // phase and rate are left as they came when there is no such slot.
  if (!slots || slot < 0 || slot >= ZSharedProcessingContext::kPhaseSlots) return false;
  constexpr auto relaxed = std::memory_order_relaxed;
  ZPhaseSyncSlot& r = slots[slot];
  const int32_t uses = r.useCount.load(relaxed);
  bool mayTake;
  if (uses == r.takeCount.load(relaxed)) {
    r.taken.store(false, relaxed);
    r.takeCount.store(0, relaxed);
    mayTake = true;
  } else {
    mayTake = !r.taken.load(relaxed);
  }
  const bool changed = std::fabs(r.rate.load(relaxed) - rate) >= kRateTolerance;
  bool result;
  if (changed && mayTake) {
    r.taken.store(true, relaxed);
    r.takeCount.store(uses, relaxed);
    r.rate.store(rate, relaxed);
    r.startPhase.store(phase, relaxed);
    // With 512 samples at 0.001 cycles per sample from phase 0.75, the sum is 1.262 and the stored
    // end phase 0.262.
    r.endPhase.store(Fraction(double(length) * rate + phase), relaxed);
    result = false;
  } else {
    rate = r.rate.load(relaxed);
    // The first user sets the start phase for the others; later users take it over.
    if (uses != 0) {
      phase = r.startPhase.load(relaxed);
    } else {
      r.startPhase.store(phase, relaxed);
      r.endPhase.store(Fraction(double(length) * rate + phase), relaxed);
    }
    result = changed;
  }
  r.useCount.store(uses + 1, relaxed);
  return result;
}

bool ZAudioPlugin::SynchronizePluginPhase(double& phase, double& rate, int32_t length,
                                          ZValueParameter* rateParameter) {
  ZSharedProcessingContext& shared = GetSharedContext();
  // The shared switch puts all plug-ins in slot 0; otherwise the plug-in's own group decides, and
  // a negative group means no synchronisation.
  const int32_t slot = shared.synchronizePhase.load(std::memory_order_relaxed) ? 0 : syncGroup_;
  if (slot < 0) return false;
  if (!SynchronizeModulatorPhase(shared.phaseSlots, slot, phase, rate, length)) return false;
  if (!rateParameter) return true;
  // The module's own rate control shows the rate it now runs at. Both numbers are
  // single atomic stores; the change notifications reach the table (host automation,
  // undo), which waits for locks and allocates, so they run later on the thread that
  // executes pending events.
  ZValue& value = *static_cast<ZValue*>(rateParameter->GetValue());
  // The rate is in cycles per sample, so 0.001 at 48000 Hz is shown as 48 Hz, limited to the
  // control's range.
  const double hertz = std::max(value.GetMin(), std::min(rate * GetSampleRate(), value.GetMax()));
  rateParameter->GetProcessingStorage().Write(hertz);
  if (value.Get() != hertz) {
    value.GetStorage().Write(hertz);
    // Only the change that finds no notice pending posts a request. Later ones just replace the
    // parameter, so the queue gets one request and the last parameter is the one notified.
    if (pendingRateNotice_.exchange(rateParameter, std::memory_order_acq_rel) == nullptr)
      rateNoticeRequest_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  }
  return true;
}

// The pending pointer is cleared before the notification, so a rate change that arrives meanwhile
// posts a request of its own.
void ZAudioPlugin::OnRateNoticeRequest(const ZPluginRequest&) {
  // Notified as any change of the rate control: the table's handlers, then the GUI.
  if (ZValueParameter* parameter = pendingRateNotice_.exchange(nullptr, std::memory_order_acq_rel))
    parameter->Changed(true, false, true);
}

// ---- Modulators at work -------------------------------------------------------------------

void ZAudioPlugin::ProcessModulators(float** inputs, int32_t length) {
  ZModulationVoice& voice = *modulationVoice_;
  voice.BeginPass();
  const int32_t channels = GetChannelCount();
  for (size_t i = 0; i < lfos_.size(); ++i) {
    ZLFO& lfo = *lfos_[i];
    // A switch whose targets' list was busy when it came completes here.
    if (lfo.EnabledChangePending()) lfo.ApplyEnabledChange();
    // A skipped modulator is not marked as having run in this pass.
    if (!lfo.Enabled.IsOn() || lfo.Suspended || lfo.UpdatesSuspended.load(std::memory_order_relaxed)) continue;
    lfo.Process(inputs, length, channels);
    voice.SetSourceRan(int32_t(i), &lfo);
  }
}

void ZAudioPlugin::SetupModulators() {
  // All modulators are set up before the first one runs. The run that follows has length 0 and
  // null inputs, so Process must not touch the inputs when there are no samples.
  for (const auto& lfo : lfos_) lfo->Setup();
  for (const auto& lfo : lfos_) {
    if (lfo->Enabled.IsOn()) lfo->Process(nullptr, 0, GetChannelCount());
  }
  UpdateModulatorsActive();
  int32_t modulated = 0;
  for (int32_t i = 0; i < GetParameterCount(); ++i) {
    const ZParameterBase* parameter = ParameterTable().ParameterAt(i);
    if (parameter && parameter->GetModulation()) ++modulated;
  }
  // The block size is the larger of the prepared and the maximum size, and at least 1 even if both
  // are still 0.
  modulationVoice_->Prepare(GetLFOCount(), std::max({GetPreparedBlockSize(), maxBlockSize_, 1}), modulated);
}

// Caches the answer in an atomic flag, so it has to be called again whenever a modulator is
// switched or its targets change.
void ZAudioPlugin::UpdateModulatorsActive() {
  bool active = false;
  for (const auto& lfo : lfos_) {
    if (lfo->IsActiveWithTargets()) {
      active = true;
      break;
    }
  }
  modulatorsActive_.store(active, std::memory_order_relaxed);
}

ZModulationSourceList* ZAudioPlugin::GetModulationSourceList() { return lfoSources_.get(); }

void ZAudioPlugin::OnModulatorEnabledChange(const ZParameterEvent&) { UpdateModulatorsActive(); }

// Tells whether a running modulator listens to the audio input: a follower, a pitch detector, or
// an envelope triggered by audio. Without inputs the answer is false whatever the modes are.
bool ZAudioPlugin::HasAnalysingModulator() const {
  if (GetInputCount() <= 0) return false;
  for (const auto& lfo : lfos_) {
    if (!lfo->Enabled.IsOn() || lfo->Suspended) continue;
    const int32_t mode = lfo->Mode;
    if (mode == ZLFO::kFollower || mode == ZLFO::kPitch ||
        (mode == ZLFO::kEnvelope && lfo->Envelope.TriggerSource == ZLFOEnvelope::kTriggerAudio))
      return true;
  }
  return false;
}
