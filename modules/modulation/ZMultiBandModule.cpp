/*
 * Takes over finished band cores: each is marked and parented, then noted in a plain pointer list
 * and handed to the multiband base, which owns it.
 */
#include "modules/modulation/ZMultiBandModule.h"

ZMultiBandModule::ZMultiBandModule(const ZCreationContext& context, const ZString& creationId)
    : ZAudioPluginMB(creationId), context_(context) {}

ZMultiBandModule::~ZMultiBandModule() = default;

void ZMultiBandModule::AdoptBandCore(std::unique_ptr<ZAudioPlugin> core, bool /*childOption*/) {
  core->SetPluginFlag(kHostedModuleFlag, true);
  core->SetParent(this);
  // Taken before the move below, which leaves `core` empty.
  ZAudioPlugin* raw = core.get();
  cores_.Append(raw);
  AddBandPlugin(std::move(core));
}

// Compares addresses, so only the very objects adopted here match.
bool ZMultiBandModule::IsBandCore(const ZAudioPlugin& plugin) const {
  for (const ZAudioPlugin* core : cores_)
    if (core == &plugin) return true;
  return false;
}
