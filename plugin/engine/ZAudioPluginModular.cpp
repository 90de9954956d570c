#include "plugin/engine/ZAudioPluginModular.h"

#include <algorithm>

ZAudioPluginModular::ZAudioPluginModular(const ZCreationContext& context, bool /*firstSwitch*/, bool nestedForm)
    : ZAudioPluginModuleHost(ZString("Vexa"), context), nestedForm_(nestedForm) {
  // Metering is the engine variants' choice; the attachment flag stays off here.
  SetEngineOption(kMeteringOption, false);
  SetEngineOption(kAttachOption, false);
  RegisterCatalogue();
}

ZAudioPluginModular::~ZAudioPluginModular() = default;

void ZAudioPluginModular::SetModularChannelCount(int32_t channels) {
  modularChannels_ = std::clamp(channels, 1, kMaxChannels);
}
