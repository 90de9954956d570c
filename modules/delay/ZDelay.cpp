#include "modules/delay/ZDelay.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <cmath>
#include <memory>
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

ZDelay::~ZDelay() {
  // A growth on another thread has ended on return, so nothing is offered after the free.
  reserveRequest_.CancelPending();
  FreeGrownLines();
}

ZAudioPlugin* CreateDelayModule(const ZCreationContext&) {
  auto* delay = new ZDelay(ZString("ZDelay"));
  delay->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  return delay;
}

void ZDelay::RegisterModule() { ZModuleConstructors::Register(ZString("Delay"), &CreateDelayModule); }

void ZDelay::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  reserveAsked_.store(false, std::memory_order_relaxed);
  // The reset reserves what the taps reach: storage grown for the old layout goes.
  FreeGrownLines();
  for (auto& asked : askedReserve_) asked.store(ZProcessState::kReserveNone, std::memory_order_relaxed);
  ProcessState.Reset(*this);
  PrepareTapInputs();
  for (auto& total : syncedTotal_) total.store(0, std::memory_order_relaxed);
}

void ZDelay::GrowLines() {
  ZGuardVoid("ZDelay::GrowLines", [&] {
    delete replacedLines_.exchange(nullptr, std::memory_order_acq_rel);
    // A block asking from now on posts again.
    reserveAsked_.store(false, std::memory_order_relaxed);
    uint8_t kinds[kTaps];
    bool asked = false;
    for (int32_t t = 0; t < kTaps; ++t) {
      kinds[t] = askedReserve_[t].load(std::memory_order_acquire);
      asked |= kinds[t] != ZProcessState::kReserveNone;
    }
    if (!asked) return;
    // The channel count and rate change only in set-ups, which never run beside this.
    const int32_t channels = ProcessState.GetChannelCount();
    const double rate = GetSampleRate();
    std::unique_ptr<ZProcessState::Growth> pending(offeredLines_.exchange(nullptr, std::memory_order_acq_rel));
    if (pending && pending->channels == channels && pending->rate == rate) {
      bool covers = true;
      for (int32_t t = 0; t < kTaps; ++t) covers &= pending->kinds[t] >= kinds[t];
      // Still on its way to a block: no second one.
      if (covers) {
        offeredLines_.store(pending.release(), std::memory_order_release);
        return;
      }
    }
    std::unique_ptr<ZProcessState::Growth> growth = ZProcessState::PrepareGrowth(kinds, channels, rate);
    offeredLines_.store(growth.release(), std::memory_order_release);
  });
}

void ZDelay::OnReserveRequest(const ZPluginRequest&) { GrowLines(); }

bool ZDelay::TakeGrownLines() {
  if (!offeredLines_.load(std::memory_order_relaxed)) return false;
  // What the last growth replaced must be gone first: the block frees nothing itself.
  if (replacedLines_.load(std::memory_order_acquire)) return false;
  ZProcessState::Growth* growth = offeredLines_.exchange(nullptr, std::memory_order_acq_rel);
  if (!growth) return false;
  const bool fitted = ProcessState.AdoptGrowth(*growth, GetSampleRate());
  for (int32_t t = 0; t < kTaps; ++t) {
    uint8_t asked = askedReserve_[t].load(std::memory_order_relaxed);
    // A tap that asked for more meanwhile keeps asking.
    if (fitted && asked <= ProcessState.TapReserve[t])
      askedReserve_[t].compare_exchange_strong(asked, ZProcessState::kReserveNone, std::memory_order_acq_rel);
  }
  replacedLines_.store(growth, std::memory_order_release);
  // The set-up side frees it; a refused post leaves that to the next request.
  reserveRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0});
  return fitted;
}

void ZDelay::FreeGrownLines() {
  delete offeredLines_.exchange(nullptr, std::memory_order_acq_rel);
  delete replacedLines_.exchange(nullptr, std::memory_order_acq_rel);
}

bool ZDelay::ReserveTap(int32_t t, bool shuffled) {
  if (InBlockOnThisThread()) {
    if (TakeGrownLines() && ProcessState.TapReserved(t, shuffled)) return true;
    const uint8_t kind = shuffled ? ZProcessState::kReserveShuffled : ZProcessState::kReserveMain;
    uint8_t asked = askedReserve_[t].load(std::memory_order_relaxed);
    while (asked < kind && !askedReserve_[t].compare_exchange_weak(asked, kind, std::memory_order_acq_rel)) {
    }
    // Posted once until the set-up side ran it; a refused post is tried again by the next block.
    if (!reserveAsked_.exchange(true, std::memory_order_acq_rel) &&
        !reserveRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0}))
      reserveAsked_.store(false, std::memory_order_release);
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
