#include "modules/delay/ZDelay.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <cmath>
#include <new>

ZDelay::ZTap::ZTap()
    : Feedback(0.0, 1.0), Gain(0.0, 1.0), Delay(0.0, kMaxDelaySeconds), LeftOffset(-0.1, 0.1),
      RightOffset(-0.1, 0.1), Shuffle(-2.0, 2.0) {}

ZDelay::ZDelay(const ZString& creationId)
    : ZAudioPlugin(creationId), Dry(0.0, 1.0), Resonance(0.0, 1.0), Saturation(0.0, 1.0) {
  SetIdentity(ZString("ZDelay"), ZString("Delay"));
  // The kernel table is built on first use; make that here, never on an audio thread.
  ZDelayTapKernels::Get(0);
  reserveRequest_.Subscribe(this, &ZDelay::OnReserveRequest);
}

ZDelay::~ZDelay() = default;

ZAudioPlugin* CreateDelayModule(const ZCreationContext&) {
  auto* delay = new ZDelay(ZString("ZDelay"));
  delay->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  return delay;
}

void ZDelay::RegisterModule() { ZModuleConstructors::Register(ZString("Delay"), &CreateDelayModule); }

void ZDelay::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  reserveAsked_.store(false, std::memory_order_relaxed);
  ProcessState.Reset(*this);
  PrepareTapInputs();
  for (auto& total : syncedTotal_) total.store(0, std::memory_order_relaxed);
}

void ZDelay::GrowLines() {
  ZGuardVoid("ZDelay::GrowLines", [&] {
    ZAudioPlugin* root = this;
    while (root->GetParent()) root = root->GetParent();
    ZScopedLock processing(root->ProcessingLock());
    ZScopedLock parameters(root->ParameterLock());
    // A reset since the request reserved what the taps reach.
    if (!reserveAsked_.load(std::memory_order_relaxed)) return;
    ProcessState.Grow(*this);
    reserveAsked_.store(false, std::memory_order_relaxed);
  });
}

void ZDelay::OnReserveRequest(const ZPluginRequest&) {
  // Answered by a reset (which reserves what the taps reach) since it was posted: the
  // set-up locks stay free, as taking them would pass the running blocks dry for nothing.
  if (!reserveAsked_.load(std::memory_order_relaxed)) return;
  GrowLines();
}

bool ZDelay::ReserveTap(int32_t t, bool shuffled) {
  if (InBlockOnThisThread()) {
    // The event lock busy, the tap's next block asks again.
    if (!reserveAsked_.exchange(true, std::memory_order_relaxed) &&
        !reserveRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0}))
      reserveAsked_.store(false, std::memory_order_relaxed);
    return false;
  }
  // A caller processing outside a host block (a tool, a test) may allocate: at once.
  try {
    ProcessState.Grow(*this);
  } catch (const ZException&) {
    return false;
  }
  return ProcessState.TapReserved(t, shuffled);
}

int32_t ZDelay::GetSleepTail() {
  int64_t lines = 0;
  for (int32_t t = 0; t < kTaps; ++t) {
    if (ProcessState.Lines[t].Count() > 0) lines += ProcessState.Lines[t][0].Length;
    if (ProcessState.ShuffleLines[t].Count() > 0) lines += ProcessState.ShuffleLines[t][0].Length;
  }
  const int64_t tail = 2 * lines + 8;
  return tail > INT32_MAX ? INT32_MAX : int32_t(tail);
}

int32_t ZDelay::CreateProcessState(void* memory) {
  if (memory) new (memory) ZProcessState();
  return int32_t(sizeof(ZProcessState));
}

bool ZDelay::ResetProcessState(ZProcessState& state) {
  state.Reset(*this);
  return true;
}

ZValueParameter* ZDelay::ModulatedParameter(int32_t i) {
  switch (i) {
    case 0: return &Dry;
    case 1: return &MinFrequency;
    case 2: return &MaxFrequency;
    case 3: return &Resonance;
    case 4: return &Saturation;
    default: break;
  }
  ZTap& tap = Taps[(i - 5) / 4];
  switch ((i - 5) % 4) {
    case 0: return &tap.Feedback;
    case 1: return &tap.Gain;
    case 2: return &tap.Panorama;
    default: return &tap.Delay;
  }
}

void ZDelay::UpdateModulationState(int32_t) {
  ParametersChangedIfFlagged();
  publishedTempo_.store(GetHostTempo(), std::memory_order_relaxed);
  for (int32_t i = 0; i < kModulatedParameters; ++i) {
    ZValueParameter& parameter = *ModulatedParameter(i);
    ZParameterModulation* block = parameter.GetModulation();
    if (!block) continue;
    ZModulationStatus& status = modulationStatus_[i];
    const double previous = parameter.GetPrevious();
    const double current = parameter.GetProcessing();
    parameter.SetPrevious(current);
    status.previous = previous;
    status.current = current;
    const bool changed = std::fabs(previous - current) >= 1e-10;
    status.changed = changed;
    bool modulated = changed, idle;
    if (!block->IsEnabled()) {
      modulated = false;
      idle = true;
    } else if (block->GetSlotCount() > 0) {
      modulated = true;
      idle = block->IsIdle();
    } else {
      modulated = block->IsDriftActive();
      idle = !modulated || block->IsIdle();
    }
    status.modulated = modulated;
    status.idle = idle;
    status.steady = !changed && idle;
    parameter.SetBlockValues(previous, current, changed, modulated);
  }
}
