/*
 * Feeds the wet amount and the curve shift into the band engine and runs blocks through it. A
 * parameter change only marks the engine changed; Update then computes the engine's inputs and
 * rebuilds the filters before the next blocks use them. When a block leaves storage pending, the
 * audio thread posts an event and the set-up side completes it under the owner's locks. An atomic
 * flag keeps at most one such request waiting.
 */
#include "modules/rotary/ZRotaryEqualizer.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "modules/modulation/ZModuleSupport.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

ZString WithPrefix(const ZString& prefix, const char* id) {
  ZString text = prefix;
  text.Append(id);
  return text;
}

} // namespace

ZRotaryEqualizer::ZRotaryEqualizer() { storageEvent_.Subscribe(this, &ZRotaryEqualizer::OnStorage); }

// A completion still waiting in the queue would otherwise run on a destroyed object.
ZRotaryEqualizer::~ZRotaryEqualizer() { storageEvent_.CancelPending(); }

void ZRotaryEqualizer::SetSampleRate(double rate, int32_t channelCount) {
  // The engine goes first, because the channel states below are sized from its ChannelCount and
  // bound to the engine.
  ZDynamicBandEqualizer::SetSampleRate(rate, channelCount);
  channelStates.SetChannelCount(*this, ChannelCount);
  for (ZDynamicEqualizerChannelState* state : channelStates.equalizerStates) PrepareChannelState(*state);
}

void ZRotaryEqualizer::SetupDryWet() {
  // Range and default are in place before Init registers the parameter with the owner.
  ZModuleSupport::PrepareValue(dryWet.Value(), 0.0, 1.0, 1.0);
  dryWet.Init(owner, ZString("Dry/Wet"), WithPrefix(prefix, "Depth"),
              ZString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% "
                      "means no processing at all. In normal mode only peak and shelf filters are affected correctly, "
                      "other filters are left at 100% unless the ratio is set to 0%, in which case the equalizer is "
                      "bypassed."));
  dryWet.SetFlag(0x1, true);
  dryWet.ImmediateChangeEvent().Subscribe(this, &ZRotaryEqualizer::MarkChanged);
  // Until this is set Update takes a wet share of 1.0 in place of the parameter; the shift's flag
  // likewise stands for a ratio of 1.0.
  dryWetReady = true;
}

void ZRotaryEqualizer::SetupShift() {
  ZModuleSupport::PrepareValue(shift.Value(), -24.0, 24.0, 0.0);
  shift.Init(owner, ZString("Shift"), WithPrefix(prefix, "Shift"),
             ZString("<name>Shift</name> lets you pitch shift all bands by specified number of semitones. It doesn't "
                     "change the actual band points, but changes the resulting EQ shape appropriately."));
  shift.SetFlag(0x80, false);
  shift.SetOrderNumber(150200);
  shift.ImmediateChangeEvent().Subscribe(this, &ZRotaryEqualizer::MarkChanged);
  shiftReady = true;
}

void ZRotaryEqualizer::Update() {
  Lock = owner ? &owner->ProcessingLock() : nullptr;
  // Without channels there is nothing to compute yet, but the lock has already been adopted.
  if (ChannelCount == 0) return;
  WetShare = float(baseWetAmount * (dryWetReady ? dryWet.GetProcessing() : 1.0));
  // The constant is ln(2) / 12, so 12 semitones give a ratio of 2 and -24 give 0.25. The result is
  // rounded to float precision before it is stored.
  FrequencyRatio = shiftReady ? double(float(std::exp(shift.GetProcessing() * 0.057762265046662105))) : 1.0;
  ThirdInput = 0.0f;
  // Comes after the wet share, ratio and third input are set, since the filters are computed from
  // them.
  UpdateFilters();
  if (channelStates.Count() != ChannelCount) {
    channelStates.SetChannelCount(*this, ChannelCount);
    for (ZDynamicEqualizerChannelState* state : channelStates.equalizerStates) PrepareChannelState(*state);
  }
}

void ZRotaryEqualizer::Process(float* const* inputs, float* const* sideChain, float* const* outputs, int32_t count,
                               int32_t channels, ZEqualizerChannelStates* states) {
  ProcessBands(states ? *states : channelStates, inputs, sideChain, outputs, count, channels);
}

void ZRotaryEqualizer::ProcessBands(ZEqualizerChannelStates& states, float* const* inputs, float* const* sideChain,
                                    float* const* outputs, int32_t count, int32_t channels) {
  if (count <= 0 || channels <= 0) return;
  ZScopedLock hold(Lock, true, false);
  // Channels beyond the states only pass; the others run the cuts and every stage.
  const int32_t processed = std::min({channels, states.Count(), int32_t(kMaxChannels)});
  // Copying is skipped when a channel is processed in place; memmove also copes with buffers that
  // partly overlap.
  for (int32_t c = processed; c < channels; ++c)
    if (inputs[c] != outputs[c]) std::memmove(outputs[c], inputs[c], size_t(count) * sizeof(float));
  if (processed > 0) ProcessBlock(states.equalizerStates.Items(), inputs, sideChain, outputs, count, processed);
  // Asked after the block, since running it can be what finds the storage short.
  if (IsStoragePending()) QueueStorage();
}

void ZRotaryEqualizer::QueueStorage() {
  if (storageQueued_.load(std::memory_order_acquire)) return;
  // Marked before the post: the set-up side clears it when it runs. The audio thread's post
  // neither waits nor allocates.
  storageQueued_.store(true, std::memory_order_release);
  ZEventQueue* queue = owner ? &owner->SetupQueue() : &ZEventQueue::GUIQueue();
  // If the post fails the flag is taken back, so a later block can try again.
  if (!storageEvent_.TryExecuteLater(queue, {nullptr, owner, 0})) storageQueued_.store(false, std::memory_order_release);
}

void ZRotaryEqualizer::CompleteChannelStorage() {
  // Cleared before the work starts, so that a block finding storage short from here on can post a
  // new request.
  storageQueued_.store(false, std::memory_order_release);
  // Completed by a set-up since it was posted: the locks stay free.
  if (!IsStoragePending()) return;
  const ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kBandStorage);
  // Processing lock first, parameter lock second; both are held until the storage is complete, so
  // no block runs on half-finished states.
  ZScopedLock processing(owner ? &owner->ProcessingLock() : nullptr, true, true);
  ZScopedLock parameters(owner ? &owner->ParameterLock() : nullptr, true, true);
  CompleteStorage(channelStates.equalizerStates.Items(), channelStates.Count());
}
