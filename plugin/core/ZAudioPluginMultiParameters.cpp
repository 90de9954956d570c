// The multiparameters' per-block work in the plug-in's block path: the run flags of the
// modulation check, then the meters' read-back and the glides and transitions.
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"

void ZAudioPlugin::CheckMultiParameters() {
  RunMultiParameterTransitions = false;
  RunMultiParameterMeters = false;
  if (!MultiParametersTimed.load(std::memory_order_acquire)) return;
  for (const auto& multi : multiParameters_) {
    if (multi->CheckTransition()) {
      RunMultiParameterTransitions = true;
      RunMultiParameterMeters = true;
    }
    if (multi->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kMeter) RunMultiParameterMeters = true;
  }
}

void ZAudioPlugin::ProcessMultiParameters(int32_t length) {
  CheckMultiParameters();
  if (RunMultiParameterMeters) {
    for (const auto& multi : multiParameters_) multi->ProcessMeter(length);
  }
  if (RunMultiParameterTransitions) {
    for (const auto& multi : multiParameters_) multi->ProcessBlock(length);
  }
}
