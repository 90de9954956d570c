/*
 * Turns an LFO phase, a frequency and a wavetable into blocks of modulation values, or replaces
 * them with a directly set value. StartLFOBlock settles the block's state in a fixed order (kept
 * retrigger, override, table, then increment and phase), and the renderers rely on those results,
 * so it runs before them. The public renderers share one template, which takes either a constant
 * increment or a rate per sample and ends with the display position and the jump ramps.
 * OverrideActive links these stages: while it is set, the template reads no table and leaves its
 * phase argument alone.
 */
#include "modules/modulation/ZModulationPluginBaseT.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "modules/modulation/ZModuleSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

namespace {

const char kOverrideHelp[] =
    "<name>LFO override</name> lets you override the LFO and control the modulation value directly. Values below -1 "
    "switch the override off, so that the LFO runs again. As one parameter serves all channels, it is meant to be "
    "automated or driven by a modulator of the host.";

// Reduces the voice generator's state modulo 2^48.
constexpr uint64_t kRandomMask = (uint64_t(1) << 48) - 1;

} // namespace

ZModulationPluginBaseT::ZModulationPluginBaseT(const ZString& creationId)
    : ZModulationPluginBase(creationId), phases_(new float[kBlockPiece]) {
  // -1 means that there is no position to show; Skip and RenderOverride store the same value while
  // the override replaces the LFO.
  Generator.Position = -1.0;
  // The module owns the shape: edits regenerate on its blocks.
  Generator.Owner = this;
}

ZModulationPluginBaseT::~ZModulationPluginBaseT() {
  // A queued position event carries the generator: it must not run after the module.
  Generator.PositionEvent.CancelPending();
  // The processor holds a pointer to the member Retrigger, so it has to let go before the members
  // are destroyed. Without a successful attach in SetupShape there is nothing to remove.
  if (retriggerAttached_) MIDIProcessor().RemoveChild(&Retrigger);
}

// ---- Set-up ------------------------------------------------------------------------------

void ZModulationPluginBaseT::SetupLFOOverride() {
  // The parameter then stays without an owner, which UpdateOverride also takes as "no override".
  if (IsModulationOffered()) return;
  ZModuleSupport::PrepareValue(LFOOverride.Value(), -1.1, 1.0, -1.1);
  LFOOverride.Init(this, ZString("LFO override"), ZString("LFOOverride"), ZString(kOverrideHelp));
  LFOOverride.SetOrderNumber(805);
  LFOOverride.SetFlag(ZParameterBase::kSubBlock, true);
  // The previous number starts equal to the current one, so the first block has no change to ramp
  // over.
  LFOOverride.SetPrevious(LFOOverride.GetProcessing());
}

void ZModulationPluginBaseT::SetupShape() {
  // Has to come before the test below, because IsRetriggerInUse reads this bit.
  if (IsModulationOffered()) Flags &= uint8_t(~kRetriggerAvailable);
  if (IsRetriggerInUse() && !retriggerAttached_) {
    Retrigger.Owner = this;
    MIDIProcessor().AddChild(&Retrigger);
    // Keeps a second call from adding the retrigger twice and tells the destructor to remove it.
    retriggerAttached_ = true;
  }
  Shape.Setup(this, &Generator);
}

// ---- Store, update, reset ----------------------------------------------------------------

void ZModulationPluginBaseT::Store(const ZXMLStoreContext& context) {
  ZModulationPluginBase::Store(context);
  if (!context.node) return;
  if (StoreShapeCollapsed) {
    // The context works on a bool while the member is a byte, hence the local copy in both
    // directions. When saving, the copy back changes nothing except that a non-zero byte becomes
    // 1.
    bool collapsed = ShapeCollapsed != 0;
    context.Store(ZKey("ShapeCollapsed"), collapsed, true);
    ShapeCollapsed = collapsed ? 1 : 0;
  }
  const ZString child("shape");
  if (context.IsLoading() && !context.node->FindSubItem(child)) {
    // Older settings: the shape as one number.
    Generator.SetDefaults();
    // HasAttribute also selects the attribute that GetCachedAttribute returns, so the two calls
    // belong together in this order.
    if (context.node->HasAttribute(ZKey("shape"))) {
      const double shape = context.node->GetCachedAttribute().GetDouble();
      if (std::isfinite(shape)) Generator.Settings.Shape = shape;
    }
    Generator.CopySettingsBlock();
    Generator.Regenerate();
    return;
  }
  Generator.Store(context.OpenChild(child));
}

void ZModulationPluginBaseT::ProcessUpdate() {
  ZGuardVoid("ZModulationPluginBaseT::ProcessUpdate", [&] {
    ZAudioPlugin::ProcessUpdate();
    if (OverrideActive || !ZSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed)) return;
    Generator.PositionEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &Generator});
  });
}

void ZModulationPluginBaseT::Skip(int32_t count) {
  LFOState& state = GetLFOState();
  // Example: 20 Hz at 48000 Hz is an increment of 1/2400, so 1200 samples move the phase by half a
  // cycle.
  state.Phase = AdvancePhase(state.Phase, double(count) * state.Increment);
  if (OverrideActive) std::atomic_ref<double>(Generator.Position).store(-1.0, std::memory_order_relaxed);
}

void ZModulationPluginBaseT::ResetProcessing() {
  ZModulationPluginBase::ResetProcessing();
  sincSetupAsked_.store(false, std::memory_order_relaxed);
  // Set-up: the shape's pools are warmed for the blocks, and a pending edit is rendered.
  Generator.PrepareForProcessing();
  Generator.RegenerateIfPending();
}

void ZModulationPluginBaseT::FollowSincOption(bool sizedWithSinc) {
  // The exchange runs only when the options differ, so a matching block does not use up the
  // request. Once it has returned false, later blocks stop here until ResetProcessing clears the
  // flag.
  if (ReadSincOption() == sizedWithSinc || sincSetupAsked_.exchange(true, std::memory_order_relaxed)) return;
  ZAudioPlugin* target = GetParent() ? GetParent() : this;
  // Busy: the next block asks again.
  if (!target->LatencyChangeEvent().TryExecuteLater(&SetupQueue(), {nullptr, target, 1}))
    sincSetupAsked_.store(false, std::memory_order_relaxed);
}

void ZModulationPluginBaseT::PrepareModulatedBlock(int32_t) {
  ParametersChangedIfFlagged();
  ZBlockBookkeeping::UpdateParameter(Rate, RateStatus);
}

// ---- Block start -------------------------------------------------------------------------

void ZModulationPluginBaseT::StartLFOBlock(LFOState& state, int32_t count) {
  // The address test comes first, so a voice's own state neither takes nor clears a retrigger
  // meant for the main LFO. The flag is exchanged before the phase is loaded; the acquire keeps
  // that order.
  if (&state == &GetLFOState() && retriggerPending_.exchange(false, std::memory_order_acquire))
    state.Phase = retriggerPhase_.load(std::memory_order_relaxed);
  // The override is decided first because UpdateWavetable skips its work while it is active.
  UpdateOverride(count);
  UpdateWavetable();
  UpdateLFOBlock(state, count);
}

void ZModulationPluginBaseT::UpdateOverride(int32_t count) {
  if (IsModulationOffered() || !LFOOverride.GetOwner()) {
    OverrideActive = 0;
    return;
  }
  double now = LFOOverride.GetProcessing();
  if (!std::isfinite(now)) now = LFOOverride.Value().GetMin();
  ZBlockBookkeeping::BlockRamp(LFOOverride, now, count, OverrideStart, OverrideStep);
  // The decision uses the value at the block's start. Moving from -1.1 to 0.5 therefore leaves
  // this block to the LFO and the override takes over in the next one, while moving from 0.5 to
  // -1.1 is still rendered as a ramp.
  OverrideActive = OverrideStart >= ZLFOOverrideValue::kOffBelow ? 1 : 0;
}

void ZModulationPluginBaseT::UpdateWavetable() {
  // A pending request simply waits until the override ends. The mark keeps its old value
  // meanwhile, which has no effect, as Render returns before FinishRender reads it.
  if (OverrideActive) return;
  // Never waits: a generator busy elsewhere keeps its table and its request for the next
  // block.
  WavetableRegenerated = Generator.RegenerateIfPending() ? 1 : 0;
}

void ZModulationPluginBaseT::UpdateLFOBlock(LFOState& state, int32_t count) {
  const ZPlaybackInfo& transport = Transport();
  const double rate = GetSampleRate();
  if (IsModulationOffered()) {
    // A copy takes whatever the tempo sync does to the phase, so a voice keeps its own start phase
    // and only the increment is used.
    double phase = state.Phase;
    TempoSync.GetPhaseAndRate(transport, phase, state.Increment, rate);
    return;
  }
  state.Increment = SamplePeriod * Rate.GetProcessing();
  // Cleared before the phase synchronisation uses it; the same check is repeated at the end
  // because the calls in between can change both numbers.
  if (!std::isfinite(state.Increment)) state.Increment = 0.0;
  SynchronizePluginPhase(state.Phase, state.Increment, count, &Rate);
  if (IsRetriggerInUse() && Retrigger.enabled) {
    // With the retrigger enabled the notes decide the phase, so the song position goes into a copy
    // and only the increment follows the tempo.
    double phase = state.Phase;
    TempoSync.GetPhaseAndRate(transport, phase, state.Increment, rate);
  } else {
    TempoSync.GetPhaseAndRate(transport, state.Phase, state.Increment, rate);
  }
  if (!std::isfinite(state.Phase)) state.Phase = 0.0;
  if (!std::isfinite(state.Increment)) state.Increment = 0.0;
}

// ---- Rendering -----------------------------------------------------------------------------

template <class T>
void ZModulationPluginBaseT::RenderOverride(T* out, int32_t count) {
  // Each value is computed from the sample index instead of a running sum, so rounding errors do
  // not build up over a long block.
  const float start = float(OverrideStart), step = float(OverrideStep);
  if (std::fabs(step) < 1e-10) std::fill_n(out, count, T(start));
  else
    for (int32_t i = 0; i < count; ++i) out[i] = T(double(start) + double(i) * double(step));
  std::atomic_ref<double>(Generator.Position).store(-1.0, std::memory_order_relaxed);
}

template <class T>
void ZModulationPluginBaseT::FinishRender(LFOState& state, int32_t channel, double end, T* out, int32_t count,
                                          ZLinearRampArray* ramps) {
  // One channel is enough for the display, and the others may run at offsets. The store is atomic
  // because the position is shared with the display.
  if (channel == 0) std::atomic_ref<double>(Generator.Position).store(end, std::memory_order_relaxed);
  if (!Generator.InterpolateShapeChanges) return;
  ZLinearRampArray& list = ramps ? *ramps : state.Ramps;
  // A channel without a ramp is left unsmoothed, for example when the list was never set up.
  if (channel < 0 || channel >= list.Count()) return;
  ZLinearRamp& ramp = list[channel];
  // The mark is not cleared here, since the block's remaining channels have to start their own
  // ramps from it.
  if (WavetableRegenerated) ramp.Active = 1;
  ramp.Apply(out, count);
}

bool ZModulationPluginBaseT::OneIncrement(const double* rates, double& increment) {
  if (TempoSync.IsOn()) {
    // Only the increment is wanted; the phase result is thrown away, so the song position does not
    // move a phase on this path.
    double ignored = 0.0;
    increment = 0.0;
    TempoSync.GetPhaseAndRate(Transport(), ignored, increment, GetSampleRate());
  } else if (!Rate.GetModulation() || RateStatus.steady) {
    increment = SamplePeriod * rates[0];
  } else {
    return false;
  }
  if (!std::isfinite(increment)) increment = 0.0;
  return true;
}

// Subtracting the floor wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75. A
// single shot is capped at the end instead.
double ZModulationPluginBaseT::StepPhase(double p, double rate, bool once, double end) const {
  p += rate * SamplePeriod;
  if (once) p = std::min(p, end);
  else p -= std::floor(p);
  return std::isfinite(p) ? p : 0.0;
}

// Takes the same decisions as Render, in the same order, so that a state advanced here stays in
// step with what its channels rendered. An active override leaves the phase unmoved in both.
double ZModulationPluginBaseT::AdvanceModulatedPhase(double phase, const double* rates, int32_t count) {
  if (count <= 0 || OverrideActive) return phase;
  double increment = 0.0;
  if (OneIncrement(rates, increment)) return AdvancePhase(phase, double(count) * increment);
  const bool once = IsSingleShot();
  const double end = Retrigger.GetPhaseEnd();
  for (int32_t i = 0; i < count; ++i) phase = StepPhase(phase, rates[i], once, end);
  return phase;
}

template <class T>
void ZModulationPluginBaseT::Render(LFOState& state, int32_t channel, double& phase, double increment,
                                    const double* rates, T* out, int32_t count, ZLinearRampArray* ramps) {
  if (count <= 0) return;
  if (OverrideActive) {
    RenderOverride(out, count);
    return;
  }
  const float* table = Generator.Table();
  const bool once = IsSingleShot();
  const double end = Retrigger.GetPhaseEnd();
  // Without rates the caller's increment stands and OneIncrement is not asked. With rates,
  // OneIncrement overwrites the increment, which is why the modulated renderers can pass 0.
  if (!rates || OneIncrement(rates, increment)) {
    if (!std::isfinite(increment)) increment = 0.0;
    if constexpr (std::is_same_v<T, double>)
      phase = once ? WaveTableSingleShotLinearToDouble(table, out, phase, increment, count, end)
                   : WaveTableOscillatorLinearToDouble(table, out, phase, increment, count);
    else
      phase = once ? WaveTableSingleShotLinear(table, out, phase, increment, count, end)
                   : WaveTableOscillatorLinear(table, out, phase, increment, count);
  } else {
    // Per-sample rates: the phases first, then one lookup per piece.
    double p = phase;
    float* phases = phases_.get();
    // The scratch holds kBlockPiece phases, so 5000 samples run as 2048, 2048 and 904.
    for (int32_t first = 0; first < count; first += kBlockPiece) {
      const int32_t n = std::min(kBlockPiece, count - first);
      for (int32_t i = 0; i < n; ++i) {
        // The phase is stored before it is stepped, so the first sample reads the table at the
        // given phase. The running phase stays in double; only the lookup position is narrowed.
        phases[i] = float(p);
        p = StepPhase(p, rates[first + i], once, end);
      }
      if constexpr (std::is_same_v<T, double>) WaveTableLookupLinearToDouble(table, out + first, phases, n);
      else WaveTableLookupLinear(table, out + first, phases, n);
    }
    phase = p;
  }
  FinishRender(state, channel, phase, out, count, ramps);
}

// The phase comes by value, so Render's update is dropped here. Every channel can start from the
// same state plus its offset, and the caller advances the state once afterwards.
void ZModulationPluginBaseT::RenderLFO(LFOState& state, int32_t channel, double phase, double increment, double* out,
                                       int32_t count, ZLinearRampArray* ramps) {
  Render(state, channel, phase, increment, nullptr, out, count, ramps);
}

void ZModulationPluginBaseT::RenderLFOFloat(LFOState& state, int32_t channel, double phase, double increment,
                                            float* out, int32_t count, ZLinearRampArray* ramps) {
  Render(state, channel, phase, increment, nullptr, out, count, ramps);
}

void ZModulationPluginBaseT::RenderLFOModulated(LFOState& state, int32_t channel, double& phase, const double* rates,
                                                double* out, int32_t count, ZLinearRampArray* ramps) {
  Render(state, channel, phase, 0.0, rates, out, count, ramps);
}

void ZModulationPluginBaseT::RenderLFOModulatedFloat(LFOState& state, int32_t channel, double& phase,
                                                     const double* rates, float* out, int32_t count,
                                                     ZLinearRampArray* ramps) {
  Render(state, channel, phase, 0.0, rates, out, count, ramps);
}

// ---- Voices ----------------------------------------------------------------------------------

void ZModulationPluginBaseT::GetVoicePhase(ZModulationVoice* voice, LFOState& state) {
  if (!VoicePhase.GetOwner()) {
    state.Phase = 0.0;
    return;
  }
  double v = VoicePhase.GetProcessing();
  const ZParameterModulation* block = VoicePhase.GetModulation();
  // Without a voice from the caller, the one the module is currently evaluated for is used; it may
  // still be null, which the code below allows for.
  if (!voice) voice = GetModulationVoice();
  if (block && block->IsEnabled() && (block->GetSlotCount() > 0 || block->IsDriftActive())) {
    const ZValue& value = VoicePhase.Value();
    const double min = value.GetMin(), max = value.GetMax();
    // The modulation works on the 0 .. 1 scale after the value's curve, so the number is
    // normalised, modulated and mapped back. An empty range gives 0 instead of a division by zero.
    const double x = max > min ? std::clamp((v - min) / (max - min), 0.0, 1.0) : 0.0;
    const double moved = block->ApplyToNormalized(value.CurveToNormalized(x), voice, 0);
    v = min + (max - min) * value.CurveFromNormalized(moved);
  }
  if (!std::isfinite(v)) v = 0.0;
  state.Phase = v;
  if (v < 0.99999999) return;
  // "Random": the voice's 48-bit generator (drand48's rule) gives r in 32 bits.
  uint64_t seed = voice ? voice->GetSeed() : ZModulationVoice::kDefaultSeed;
  // The 64-bit product may overflow, but the result is still exact modulo 2^48, as 2^48 divides
  // 2^64.
  seed = (seed * 0x5DEECE66DULL + 11) & kRandomMask;
  // Written back so that the voice's next draw continues the sequence. Without a voice each draw
  // starts from the default seed and gives the same phase.
  if (voice) voice->SetSeed(seed);
  const uint32_t r = uint32_t(seed >> 16);
  // The largest r would divide to exactly 1.0, outside the phase range [0, 1), so it becomes 0.
  state.Phase = r == 0xFFFFFFFFu ? 0.0 : double(r) / 4294967295.0;
}
