/*
 * Splits a stereo block by plain copies; the second output's channels start one channel stride
 * after the first's. Layouts other than two channels and two outputs go through the base's
 * CopyToBothOutputs.
 */
#include "modules/utility/ZLR2LandR.h"

ZLR2LandR::ZLR2LandR(const ZCreationContext&, const ZString& creationId)
    : ZStereoConverter(ZString("ZLR2LandR"), creationId, false) {}

ZLR2LandR::~ZLR2LandR() = default;

ZAudioPlugin* ZLR2LandR::Create(const ZCreationContext& context) {
  auto* module = new ZLR2LandR(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZLR2LandR::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  // The copies below write outputs[c + 1], so a layout without a second stereo output must leave
  // here.
  if (GetChannelCount() != 2 || GetOutputCount() != 2) {
    CopyToBothOutputs(inputs, outputs, count);
    return;
  }
  const int32_t c = GetChannelStride();
  // The right channel first: the left copy overwrites outputs[1], which may be inputs[1].
  CopyBuffer(outputs[c], inputs[1], count);
  CopyBuffer(outputs[c + 1], inputs[1], count);
  CopyBuffer(outputs[0], inputs[0], count);
  CopyBuffer(outputs[1], inputs[0], count);
}
