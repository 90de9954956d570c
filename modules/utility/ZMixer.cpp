/*
 * Sums up to six input buses into one output, or folds an input into the running sum through a
 * merger. SetupParameters creates the inputs, then a reset sizes mergers, scratch and piece lists;
 * until both have run, blocks come out silent. Plain blocks are cut into pieces that try a single
 * weighted sum first and fall back to input-by-input processing, while modulated blocks take their
 * own path without mergers. A changed merge mode travels through two atomic slots per input: the
 * set-up side offers a finished merger, the block swaps it in and hands the old one back for
 * deletion.
 */
#include "modules/utility/ZMixer.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "modules/modulation/ZModuleSupport.h"
#include "modules/modulation/ZModuleVoiceState.h"
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"

#include <algorithm>
#include <memory>
#include <cmath>

namespace {

ZString Numbered(const char* text, int32_t n) {
  ZString s(text);
  s.Append(ZString::Int(n));
  return s;
}

const char kPanelHelp[] = "<name>Input panel</name> contains settings of a particular input.";
const char kMuteHelp[] = "<name>Mute</name> button mutes this input.";
const char kSoloHelp[] = "<name>Solo</name> button solos this input.";
const char kVolumeHelp[] = "<name>Volume</name> defines the volume of the input.";
const char kGainHelp[] = "<name>Gain</name> defines the power amplification performed on the input.";
const char kPanoramaHelp[] = "<name>Panorama</name> defines the panorama applied to the input.";
const char kDryWetHelp[] = "<name>Dry/Wet</name> defines the mix ratio for this input.";
const char kDepthHelp[] = "<name>Depth</name> controls the amount of modulation. It is used in some modes only.";
const char kModeHelp[] = "<name>Mode</name> defines the way the input is combined with the previous one. ";

// The merger mode that adds the input ("Mix").
constexpr int32_t kMixMode = 0;

// A parameter's ramp over a block: from the remembered processing number to the current
// one (remembered from now on), or constant.
struct Ramp {
  // The value at the first sample and its increment per sample; a constant has step 0 and `on`
  // false.
  double start = 0.0, step = 0.0;
  bool on = false;
};
// out = a x ka + b x kb with both products rounded before the sum, as the plain sum of
// the inputs' own gain stages would give, whatever the processor (no fused step).
void SumPair(float* out, const float* a, const float* b, int32_t count, float ka, float kb) {
  for (int32_t k = 0; k < count; ++k) {
    const float pa = a[k] * ka;
    const float pb = b[k] * kb;
    out[k] = pa + pb;
  }
}

// Uses TakeRamp's threshold but leaves the remembered value alone, so asking does not use up a
// ramp.
bool Moving(const ZValueParameter& p) { return std::fabs(p.GetProcessing() - p.GetPrevious()) >= 1e-10; }

// Uses up the change, so a second call in the same piece gets a constant. From 0.5 to 1.0 over 100
// samples, perSample is 0.01 and the step 0.005: the last sample gets 0.995 and the next piece
// starts at 1.0.
Ramp TakeRamp(ZValueParameter& p, double perSample) {
  const double current = p.GetProcessing(), remembered = p.GetPrevious();
  if (std::fabs(current - remembered) < 1e-10) return {current, 0.0, false};
  p.SetPrevious(current);
  return {remembered, (current - remembered) * perSample, true};
}

} // namespace

ZMixer::ZMixer(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  SetIdentity(ZString("ZMixer"), ZString("Tools"));
  mergerRequest_.Subscribe(this, &ZMixer::OnMergerRequest);
}

ZMixer::~ZMixer() {
  // Pending requests go first, since a late one would run UpdateMergerModes on lists that are
  // being freed.
  mergerRequest_.CancelPending();
  FreeHandedOverMergers();
  SetMergerCount(0, true);
  SetMixerInputCount(0, true);
}

ZAudioPlugin* ZMixer::Create(const ZCreationContext& context) {
  auto* module = new ZMixer(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZMixer::SetMixerInputCount(int32_t count, bool deleteSurplus) {
  count = std::max(count, 0);
  while (inputs_.Count() < count) {
    auto* input = new ZMixerInput();
    // The list does not own the new input until Append succeeds, so a failed Append must delete it
    // here.
    try {
      inputs_.Append(input);
    } catch (...) {
      delete input;
      throw;
    }
  }
  if (!deleteSurplus) return;
  // Surplus inputs go from the end, which keeps the indices of the remaining ones.
  while (inputs_.Count() > count) {
    delete inputs_[inputs_.Count() - 1];
    inputs_.RemoveAt(inputs_.Count() - 1, true);
  }
}

// Negative counts mean 0, and without `deleteSurplus` a smaller count changes nothing. Deleting a
// merger here is only possible while no block runs, because blocks use the same pointers without a
// lock.
void ZMixer::SetMergerCount(int32_t count, bool deleteSurplus) {
  count = std::max(count, 0);
  while (mergers_.Count() < count) {
    auto* merger = new ZSignalMerger();
    try {
      mergers_.Append(merger);
    } catch (...) {
      delete merger;
      throw;
    }
  }
  if (!deleteSurplus) return;
  while (mergers_.Count() > count) {
    delete mergers_[mergers_.Count() - 1];
    mergers_.RemoveAt(mergers_.Count() - 1, true);
  }
}

void ZMixer::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  using S = ZModuleSupport;
  const bool offered = S::IsModulationOffered(*this);
  // All six inputs exist whatever the routing, so the set of parameters does not depend on how
  // many buses are connected.
  SetMixerInputCount(kMaxInputs, true);
  ZString modeHelp(kModeHelp);
  modeHelp.Append(S::SharedText("P_SignalMergerMode"));
  for (int32_t i = 0; i < kMaxInputs; ++i) {
    const int32_t m = i + 1;
    ZMixerInput& in = *inputs_[i];
    in.Panel.Init(this, Numbered("Input ", m), Numbered("Input", m), ZString(kPanelHelp), false);
    in.Mute.Init(this, ZString("Mute"), Numbered("Mute", m), ZString(kMuteHelp), false, 1, false);
    in.Solo.Init(this, ZString("Solo"), Numbered("Solo", m), ZString(kSoloHelp), false, 1, false);

    in.SetModulatedVolume(offered);
    ZParameterVolumeGain& volume = in.RegisteredVolume();
    S::PrepareValue(volume.Value(), 0.0, 2.0, 1.0);
    volume.Init(this, ZString("Volume"), Numbered("Volume", m), ZString(kVolumeHelp));
    S::EnableModulationIfOffered(*this, volume);

    S::PrepareValue(in.Gain.Value(), -48.0, 48.0, 0.0);
    in.Gain.Init(this, ZString("Gain"), Numbered("Gain", m), ZString(kGainHelp));
    S::EnableModulationIfOffered(*this, in.Gain);

    S::PrepareValue(in.Panorama.Value(), -1.0, 1.0, 0.0);
    in.Panorama.Init(this, ZString("Panorama"), Numbered("Panorama", m), ZString(kPanoramaHelp));
    in.Panorama.SetColour(0xFF007F7D);
    S::EnableModulationIfOffered(*this, in.Panorama);

    // Input 1 has nothing before it to be merged with, and with offered modulation every input is
    // simply added. ModeOf repeats this condition, so change both together.
    if (i == 0 || offered) continue;
    S::PrepareValue(in.DryWet.Value(), -2.0, 2.0, 1.0);
    in.DryWet.Init(this, ZString("Dry/Wet"), Numbered("DryWet", m), ZString(kDryWetHelp));
    S::PrepareValue(in.Depth.Value(), 0.0, 1.0, 0.5);
    in.Depth.Init(this, ZString("Depth"), Numbered("Depth", m), ZString(kDepthHelp));
    in.Mode.Value().SetOptions(ZSignalMerger::kModeNames, ZSignalMerger::kModes);
    in.Mode.Init(this, ZString("Mode"), Numbered("Mode", m), modeHelp, 0);
    in.Mode.DeferredChangeEvent().Subscribe(this, &ZMixer::OnModeChanged);
  }
  S::SetChangeNotification(*this, false);
}

// False before the first reset, when the capacity is 0, and when inputs or channels have grown
// since. Both block entry points then clear the output instead of indexing past the reserved
// lists.
bool ZMixer::Ready() const {
  // The last reset sized the scratch and the lists for the current layout.
  return scratchCapacity_ > 0 && scratchChannels_.Count() >= GetChannelCount() &&
         chunks_.InputSlots() >= UsedInputs() * GetChannelStride() && chunks_.OutputSlots() >= GetChannelStride();
}

// The host may route more inputs than are prepared: 8 routed with 6 prepared gives 6. Before
// SetupParameters the list is empty and the result is 0.
int32_t ZMixer::UsedInputs() const { return std::clamp(GetInputCount(), 0, inputs_.Count()); }

// Looks at used inputs only, so a Solo left on at an unconnected input does not silence the
// others.
bool ZMixer::AnySolo(int32_t used) const {
  for (int32_t k = 0; k < used; ++k)
    if (inputs_[k]->Solo.IsOn()) return true;
  return false;
}

// Mute wins over Solo. An input with both on is silent and still silences the unsoloed ones,
// because AnySolo ignores Mute.
bool ZMixer::Sounds(int32_t input, bool solo) const {
  const ZMixerInput& in = *inputs_[input];
  return !in.Mute.IsOn() && (!solo || in.Solo.IsOn());
}

// Returns Mix wherever SetupParameters left Mode uninitialised; otherwise the value is kept within
// the merger's modes.
int32_t ZMixer::ModeOf(int32_t input) const {
  if (input == 0 || ZModuleSupport::IsModulationOffered(*this)) return kMixMode;
  return std::clamp(inputs_[input]->Mode.Value().Get(), 0, ZSignalMerger::kModes - 1);
}

void ZMixer::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  const int32_t used = UsedInputs();
  SetMergerCount(used, true);
  const double rate = GetSampleRate();
  // A hundredth of a second in samples, rounded up: 480 at 48000 Hz, 221 at 22050 Hz. It is kept,
  // like the sinc option, so that mergers built later by UpdateMergerModes match these.
  mergerLength_ = int32_t(std::ceil(std::max(rate, 0.0) * 0.01));
  mergerSinc_ = GetSharedOptions().sinc;
  const int32_t channels = GetChannelCount();
  // Mergers handed over for the old layout are not taken now.
  FreeHandedOverMergers();
  for (int32_t k = 0; k < mergers_.Count(); ++k) {
    const int32_t mode = ModeOf(k);
    mergers_[k]->Setup(channels, rate, mode, mergerLength_, mergerSinc_);
    // Recorded so that UpdateMergerModes sees these mergers as up to date and builds none until a
    // Mode changes.
    if (k < kMaxInputs) newestModes_[k] = mode;
  }

  // The floor of 256 keeps the capacity positive even when no block size is known yet, which Ready
  // requires.
  scratchCapacity_ = std::max({GetPreparedBlockSize(), GetMaxBlockSize(), 256});
  scratch_.SetCount(scratchCapacity_ * channels);
  scratchChannels_.SetCount(channels);
  // All channels share one allocation: with a capacity of 512, channel 1 starts at sample 512. The
  // pointers are taken after SetCount, which may move the storage.
  for (int32_t c = 0; c < channels; ++c) scratchChannels_[c] = scratch_.Items() + c * scratchCapacity_;
  // One slot per channel pointer: two used inputs with a stride of 2 need 4 input slots and 2
  // output slots.
  chunks_.Reserve(std::max(used, 1) * GetChannelStride(), GetChannelStride());
}

void ZMixer::UpdateMergerModes() {
  // The merger count and the set-up values change only in set-ups, which never run beside
  // this (both belong to the GUI side).
  const int32_t count = std::min({mergers_.Count(), inputs_.Count(), int32_t(kMaxInputs)});
  for (int32_t k = 1; k < count; ++k) {
    // Frees the merger a block replaced earlier. The emptied slot is what lets
    // TakeHandedOverMergers swap this input again.
    delete replacedMergers_[k].exchange(nullptr, std::memory_order_acq_rel);
    const int32_t mode = ModeOf(k);
    // Compared with the newest merger, not the one in place, so repeated requests build no second
    // merger while the first still waits. If Mode goes to 2 and then 3 with an update after each
    // but no block between, the merger for 2 is deleted unused.
    if (newestModes_[k] == mode) continue;
    auto next = std::make_unique<ZSignalMerger>();
    // The set-up is finished while the merger is still private, since a block may take it as soon
    // as it is offered. If Setup throws, the unique_ptr frees it and the mode stays due.
    next->Setup(GetChannelCount(), GetSampleRate(), mode, mergerLength_, mergerSinc_);
    // One the block has not taken yet is of no use any more.
    delete offeredMergers_[k].exchange(next.release(), std::memory_order_acq_rel);
    newestModes_[k] = mode;
  }
}

void ZMixer::TakeHandedOverMergers() {
  const int32_t count = std::min(mergers_.Count(), int32_t(kMaxInputs));
  bool taken = false;
  for (int32_t k = 1; k < count; ++k) {
    // A cheap look that spares idle inputs an atomic exchange on each block; the ordering comes
    // from the exchange below.
    if (!offeredMergers_[k].load(std::memory_order_relaxed)) continue;
    // The one replaced last time must be gone first: the block frees nothing itself.
    if (replacedMergers_[k].load(std::memory_order_acquire)) continue;
    // The pointer seen above may already have been replaced and deleted by the GUI side, so only
    // the one the exchange returns may be used.
    ZSignalMerger* next = offeredMergers_[k].exchange(nullptr, std::memory_order_acq_rel);
    if (!next) continue;
    // From this store on the GUI side may delete the old merger, so the block must not touch it
    // again; the next line drops its own pointer.
    replacedMergers_[k].store(mergers_[k], std::memory_order_release);
    mergers_[k] = next;
    taken = true;
  }
  // Asks for an update that frees the replaced mergers. If the post is refused, they stay in their
  // slots until a later update, a reset or the destructor.
  if (taken) mergerRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0});
}

// A momentary count: a block may take a merger while the loop runs.
int32_t ZMixer::CountOfferedMergers() const {
  int32_t n = 0;
  for (const auto& offered : offeredMergers_) n += offered.load(std::memory_order_acquire) ? 1 : 0;
  return n;
}

void ZMixer::FreeHandedOverMergers() {
  // Goes through all slots rather than the current merger count, which a reset may just have
  // lowered. The exchange leaves null behind, so a second call deletes nothing twice.
  for (int32_t k = 0; k < kMaxInputs; ++k) {
    delete offeredMergers_[k].exchange(nullptr, std::memory_order_acq_rel);
    delete replacedMergers_[k].exchange(nullptr, std::memory_order_acq_rel);
  }
}

void ZMixer::OnMergerRequest(const ZPluginRequest&) {
  ZGuardVoid("ZMixer::UpdateMergerModes", [&] { UpdateMergerModes(); });
}

// Only posts the request; the merger is allocated when the set-up queue runs it, not inside the
// parameter event.
void ZMixer::OnModeChanged(const ZParameterEvent&) { mergerRequest_.ExecuteLater(&SetupQueue(), {nullptr, this, 0}); }

bool ZMixer::SubBlockLengthMatters() {
  const int32_t used = UsedInputs();
  const bool solo = AnySolo(used);
  for (int32_t k = 0; k < used; ++k) {
    // Inputs that do not sound are skipped, as their ramps reach no output.
    if (!Sounds(k, solo)) continue;
    ZMixerInput& in = *inputs_[k];
    if (Moving(in.RegisteredVolume()) || Moving(in.Gain) || Moving(in.Panorama)) return true;
    if (k > 0 && k < mergers_.Count() && mergers_[k] && ModeOf(k) != kMixMode) return true;
  }
  return false;
}

void ZMixer::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !outputs) return;
  // Done before the silence checks, so a waiting merger is taken even by a block that only clears
  // its output.
  TakeHandedOverMergers();
  // Nothing used, or not reset yet: silence.
  if (!inputs || UsedInputs() < 1 || !Ready()) {
    ClearChannels(outputs, count);
    return;
  }
  // Scratch holds scratchCapacity_ samples per channel, so no piece may be longer.
  chunks_.Run(inputs, outputs, count, scratchCapacity_, [this](float** in, float** out, int32_t n) { ProcessChunk(in, out, n); });
}

// Gathers gains and sources first and writes nothing until every input has qualified, so after
// false the caller can start from untouched buffers.
bool ZMixer::MixSimply(float** inputs, float** outputs, int32_t count, int32_t used, bool solo) {
  float gains[kMaxInputs];
  float* const* sources[kMaxInputs];
  int32_t n = 0;
  const int32_t stride = GetChannelStride();
  for (int32_t k = 0; k < used; ++k) {
    if (!Sounds(k, solo)) continue;
    ZMixerInput& in = *inputs_[k];
    if (k > 0 && k < mergers_.Count() && ModeOf(k) != kMixMode) return false;
    ZParameterVolumeGain& volume = in.RegisteredVolume();
    if (Moving(volume) || Moving(in.Gain) || Moving(in.Panorama) || std::fabs(in.Panorama.GetProcessing()) >= 1e-10)
      return false;
    const double v = volume.GetProcessing();
    // Volume counts squared and Gain is in decibels, the exponential being 10^(Gain / 20). Volume
    // 0.5 with Gain 6 gives 0.25 x 1.995, about 0.5.
    gains[n] = float(v * v * std::exp(in.Gain.GetProcessing() * 0.11512925464970228));
    // Points at the input's first channel: with a stride of 2, input index 2 starts at inputs[4].
    sources[n++] = inputs + k * stride;
  }
  const int32_t channels = GetChannelCount();
  if (n == 0) {
    ClearChannels(outputs, count);
    return true;
  }
  for (int32_t c = 0; c < channels; ++c) {
    float* out = outputs[c];
    // The first one or two sources overwrite the output, so it needs no clearing; the loop below
    // adds the rest.
    if (n == 1) ScaleAndOffset(out, sources[0][c], count, gains[0], 0.0f);
    else SumPair(out, sources[0][c], sources[1][c], count, gains[0], gains[1]);
    for (int32_t j = 2; j < n; ++j) AddScaled(out, sources[j][c], count, gains[j]);
  }
  return true;
}

void ZMixer::ProcessChunk(float** inputs, float** outputs, int32_t count) {
  const int32_t used = UsedInputs();
  const bool solo = AnySolo(used);
  // Every sounding input added at a steady gain, centred: one weighted sum per channel.
  if (MixSimply(inputs, outputs, count, used, solo)) return;
  ZMixerInput& first = *inputs_[0];
  if (Sounds(0, solo)) {
    ApplyPanorama(first.RegisteredVolume(), first.Panorama, inputs, outputs, count, 1.0, 0.0, false);
    ApplyGainInPlace(first.Gain, outputs, count, 1.0);
  } else {
    // Later inputs add to or merge with the output, so it must hold silence when input 1 does not
    // sound.
    ClearChannels(outputs, count);
  }
  float* const* scratch = scratchChannels_.Items();
  const int32_t stride = GetChannelStride();
  // Callers return early on a count of 0 or less, so the division is defined. Dry/Wet and Depth
  // cross their whole change within one piece; further pieces of the same block see constants.
  const double perSample = 1.0 / double(count);
  bool modeDue = false;
  for (int32_t k = 1; k < used; ++k) {
    if (!Sounds(k, solo)) continue;
    ZMixerInput& in = *inputs_[k];
    float** source = inputs + k * stride;
    const int32_t mode = ModeOf(k);
    // An input without a merger is combined as "Mix".
    ZSignalMerger* merger = k < mergers_.Count() ? mergers_[k] : nullptr;
    // Mix needs no merger, so switching to it takes effect without waiting for a hand-over. The
    // gain goes into scratch to leave the input buffer unchanged before the panned signal is
    // added.
    if (mode == kMixMode || !merger) {
      ApplyGain(in.Gain, source, scratch, count, 1.0, false);
      ApplyPanorama(in.RegisteredVolume(), in.Panorama, scratch, outputs, count, 1.0, 0.0, true);
      continue;
    }
    // Taken only when a merger runs: while the input is silent or in Mix, the old value stays
    // remembered and the next merged piece ramps from there.
    const Ramp mix = TakeRamp(in.DryWet, perSample);
    const Ramp depth = TakeRamp(in.Depth, perSample);
    ApplyPanorama(in.RegisteredVolume(), in.Panorama, source, scratch, count, 1.0, 0.0, false);
    ApplyGainInPlace(in.Gain, scratch, count, 1.0);
    // A mode changed meanwhile is set up by the GUI thread; the merger keeps its mode.
    if (merger->GetMode() != mode) modeDue = true;
    // Works on the running output, so order matters: input 3 is merged with the result of inputs 1
    // and 2, not with input 2 alone.
    merger->Process(scratch, mix.start, mix.step, depth.start, depth.step, outputs, count, mix.on, depth.on);
  }
  // Asked again by the next block while the post is refused.
  if (modeDue) mergerRequest_.TryExecuteLater(&SetupQueue(), {nullptr, this, 0});
}

void ZMixer::PrepareModulatedBlock(int32_t) {
  ParametersChangedIfFlagged();
  const int32_t used = UsedInputs();
  for (int32_t k = 0; k < used; ++k) {
    ZMixerInput& in = *inputs_[k];
    // Status entries 0, 1 and 2 belong to Volume, Gain and Panorama in that order. Silent inputs
    // are updated too, so their bookkeeping is current when they are unmuted.
    ZBlockBookkeeping::UpdateParameter(in.RegisteredVolume(), in.Status[0]);
    ZBlockBookkeeping::UpdateParameter(in.Gain, in.Status[1]);
    ZBlockBookkeeping::UpdateParameter(in.Panorama, in.Status[2]);
  }
}

int32_t ZMixer::ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs,
                                        int32_t samples, bool) {
  if (samples <= 0 || !outputs) return 0;
  if (!inputs || UsedInputs() < 1 || !Ready()) {
    ClearChannels(outputs, samples);
    return 0;
  }
  // Looked up once and shared by all pieces of the block.
  ZModulationVoice* voice = ZModuleVoiceState::VoiceOf(*this, part);
  chunks_.Run(inputs, outputs, samples, scratchCapacity_,
              [this, voice](float** in, float** out, int32_t n) { ProcessModulatedPiece(voice, in, out, n); });
  return 0;
}

// Adds every sounding input without consulting Mode, so no merger is taken or used on this path.
// Mute and Solo are read once per input and piece and switch whole pieces.
void ZMixer::ProcessModulatedPiece(ZModulationVoice* voice, float** inputs, float** outputs, int32_t count) {
  const int32_t used = UsedInputs();
  const bool solo = AnySolo(used);
  const int32_t channels = GetChannelCount();
  ZMixerInput& first = *inputs_[0];
  if (Sounds(0, solo)) {
    ApplyVolumePanorama(voice, first.RegisteredVolume(), first.Panorama, inputs, outputs, count, false);
    ApplyGainDecibelModulated(voice, first.Gain, outputs, outputs, count, 1.0f, channels);
  } else {
    ClearChannels(outputs, count);
  }
  float* const* scratch = scratchChannels_.Items();
  const int32_t stride = GetChannelStride();
  for (int32_t k = 1; k < used; ++k) {
    if (!Sounds(k, solo)) continue;
    ZMixerInput& in = *inputs_[k];
    // Gain is applied into scratch first, because the output already holds the sum of the earlier
    // inputs and must not be scaled again.
    ApplyGainDecibelModulated(voice, in.Gain, inputs + k * stride, scratch, count, 1.0f, channels);
    ApplyVolumePanorama(voice, in.RegisteredVolume(), in.Panorama, scratch, outputs, count, true);
  }
}
