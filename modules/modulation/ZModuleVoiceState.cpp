/*
 * Chooses between a voice state's own modulation voice and the module's.
 */
#include "modules/modulation/ZModuleVoiceState.h"

#include "plugin/core/ZAudioPlugin.h"

ZModulationVoice* ZModuleVoiceState::VoiceOf(ZAudioPlugin& module, ZModulationContextPart* part) {
  // The cast yields null for a null part and for a part of another type, so both fall back to the
  // module's voice.
  if (auto* state = dynamic_cast<ZModuleVoiceState*>(part))
    if (state->Voice) return state->Voice;
  return module.GetModulationVoice();
}
