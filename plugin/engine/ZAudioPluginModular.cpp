#include "plugin/engine/ZAudioPluginModular.h"

#include "plugin/engine/ZAudioPluginModularModuleRecord.h"

#include <cmath>

#include <algorithm>

ZAudioPluginModular::ZAudioPluginModular(const ZCreationContext& context, bool /*firstSwitch*/, bool nestedForm)
    : ZAudioPluginModuleHost(ZString("Vexa"), context), nestedForm_(nestedForm) {
  // Metering is the engine variants' choice; the attachment flag stays off here.
  SetEngineOption(kMeteringOption, false);
  SetEngineOption(kAttachOption, false);
  // The grid routes two inputs into modules that take a side-chain.
  SetHostingFlag(kHostModuleSideChain, true);
  // The modules run inside the engine's block: one lock round serves them all.
  SetHostingFlag(kHostChainsModuleLocks, true);
  // Before any lock is taken: the parameter lock takes the processing lock first, so the
  // tree's locks cannot deadlock in any order (ZAudioPluginBase::GateParameterLock).
  GateParameterLock();
  // The engine takes MIDI for its modules' note filters and trigger rules.
  SetHostingFlag(kReceivesMIDI, true);
  RegisterCatalogue();
  graphRequest_.Subscribe(this, &ZAudioPluginModular::OnGraphRequest);
}

ZAudioPluginModular::ZAudioPluginModular(const ZCreationContext& context, const Configuration& configuration)
    : ZAudioPluginModular(context, true, true) {
  SetIdentity(ZString("Vexa"), ZString());
  SetModularChannelCount(configuration.channels);
  SetNameField(1, ZString("VexaCreative"));
  SetEngineOption(kMeteringOption, true);
  inputNames_.Add(ZString("Input"));
  SetInputCount(1);
  if (configuration.sideChain) {
    inputNames_.Add(ZString("Side-chain"));
    SetInputCount(2);
  }
}

// The work items go first: they point at the records, which the bases delete.
ZAudioPluginModular::~ZAudioPluginModular() { DeleteProcessors(); }

void ZAudioPluginModular::SetModularChannelCount(int32_t channels) {
  modularChannels_ = std::clamp(channels, 1, kMaxChannels);
}

bool ZAudioPluginModular::AcceptsNote(int32_t index, const ZMIDINoteEvent& event, ZModulationContextPart*) {
  auto* record = static_cast<ModuleRecord*>(GetProcessorModule(index));
  if (!record) return false;
  if (record->midiChannel != 0 && record->midiChannel != event.channel + 1) return false;
  if (event.note < record->noteMin || event.note > record->noteMax) return false;
  const bool sustain = MIDIProcessor().IsSustainDown();
  if (!(sustain ? record->voiceSustainOn : record->voiceSustainOff)) return false;
  const double velocity = std::nearbyint(event.value * 127.0);  // the default rounding: half to even
  if (velocity < record->velocityMin || velocity > record->velocityMax) return false;
  return !record->GetModule()->Bypass().IsOn();
}
