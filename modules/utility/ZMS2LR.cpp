/*
 * Decodes the first channels of two inputs, mid and side, into one stereo block in a single kernel
 * call: M = 0.5 and S = 0.25 give L = 0.75 and R = 0.25. Other layouts pass through CopyChannels.
 */
#include "modules/utility/ZMS2LR.h"

#include "library/kernels/ZVectorChannelPair.h"

ZMS2LR::ZMS2LR(const ZCreationContext&, const ZString& creationId)
    : ZStereoConverter(ZString("ZMS2LR"), creationId, true) {}

ZMS2LR::~ZMS2LR() = default;

ZAudioPlugin* ZMS2LR::Create(const ZCreationContext& context) {
  auto* module = new ZMS2LR(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZMS2LR::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  if (GetChannelCount() != 2 || GetInputCount() < 2) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  MidSideToLeftRight(outputs[0], outputs[1], inputs[0], inputs[GetChannelStride()], count);
}
