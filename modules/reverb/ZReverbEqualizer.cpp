/*
 * Runs the reverb's channels through the base band equaliser and then through an output gain. A
 * dry/wet change only sets an atomic mark; UpdateFilters later reads the parameters into the base
 * class's working fields, rebuilds the filters under the lock and clears the mark. Attach has to
 * come before the parameter set-up, because Gain and DryWet are registered with the plug-in it
 * stores.
 */
#include "modules/reverb/ZReverbEqualizer.h"

#include "library/core/sync/ZScopedLock.h"
#include "modules/modulation/ZModuleSupport.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>

ZReverbEqualizer::ZReverbEqualizer() {
  for (ZSaturator& s : Saturators) s.Setup(0, 0.0, true, false);
}

ZReverbEqualizer::~ZReverbEqualizer() = default;

void ZReverbEqualizer::SetSampleRate(double sampleRate, int32_t channels) {
  ZBandEqualizer::SetSampleRate(sampleRate, channels);
  States.resize(size_t(std::max(channels, 0)));
  for (ChannelState& state : States) PrepareChannelState(state);
  MarkUpdateDue();
}

void ZReverbEqualizer::UpdateFilters() {
  ZScopedLock hold(Lock, true, true);
  WetShare = DryWet.GetOwner() ? float(DryWet.GetProcessing()) : 1.0f;
  // Twelve units double the ratio: 12 gives 2, -12 gives 0.5; without an owner it stays 1.
  FrequencyRatio = Pitch.GetOwner() ? std::exp2(Pitch.GetProcessing() / 12.0) : 1.0;
  SaturationAmount = 0.0;
  SaturationType = 0;
  ZBandEqualizer::UpdateFilters();
  updateDue_.store(false, std::memory_order_release);
}

void ZReverbEqualizer::Attach(ZAudioPlugin* plugin, int32_t kind, int32_t rows) {
  plugin_ = plugin;
  Lock = plugin ? &plugin->ParameterLock() : nullptr;
  CreateEditor(plugin, kind, rows);
  Saturators[0].Setup(0, 0.0, true, false);
  Saturators[0].Threshold = 0.8f;
}

void ZReverbEqualizer::SetupGainParameter() {
  ZModuleSupport::PrepareValue(Gain.Value(), -24.0, 24.0, 0.0);
  ZString id(IdPrefix);
  id.Append("Gain");
  Gain.Init(plugin_, ZString("Gain"), id, ZString("<name>Output gain</name> defines output gain applied after the equalization."));
  Gain.SetShortName(ZString("Output"));
}

void ZReverbEqualizer::SetupDryWetParameter() {
  ZModuleSupport::PrepareValue(DryWet.Value(), 0.0, 1.0, 1.0);
  ZString id(IdPrefix);
  id.Append("Depth");
  DryWet.Init(plugin_, ZString("Dry/Wet"), id, ZModuleSupport::SharedText("E_DryWet"));
  DryWet.SetFlag(ZParameterBase::kSubBlock, true);
  DryWet.ImmediateChangeEvent().Subscribe(this, &ZReverbEqualizer::OnDryWetChanged);
}

void ZReverbEqualizer::OnDryWetChanged(const ZParameterEvent&) { MarkUpdateDue(); }

void ZReverbEqualizer::ProcessChannels(float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                                       ChannelState* states) {
  if (count <= 0) return;
  ChannelState* own = states ? states : States.data();
  // Passed-in states are taken to cover all channels; the section's own may be fewer, and a
  // channel beyond them gets a null state below.
  const int32_t known = states ? channels : int32_t(States.size());
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t as = channels == 2 ? c : 0;
    Process(as, c < known ? own + c : nullptr, inputs[c], outputs[c], count);
  }
  // Gain has no owner until SetupGainParameter has run, and the stage is skipped then.
  if (Gain.GetOwner() && plugin_) plugin_->ApplyGainInPlace(Gain, outputs, count, 1.0);
}
