/*
 * Encodes a stereo block through a vector kernel into the first channel of each output, then
 * duplicates it onto the second channel. Other layouts go through the base's CopyToBothOutputs.
 */
#include "modules/utility/ZLR2MS.h"

#include "library/kernels/ZVectorChannelPair.h"

ZLR2MS::ZLR2MS(const ZCreationContext&, const ZString& creationId)
    : ZStereoConverter(ZString("ZLR2MS"), creationId, false) {}

ZLR2MS::~ZLR2MS() = default;

ZAudioPlugin* ZLR2MS::Create(const ZCreationContext& context) {
  auto* module = new ZLR2MS(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZLR2MS::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  if (GetChannelCount() != 2 || GetOutputCount() != 2) {
    CopyToBothOutputs(inputs, outputs, count);
    return;
  }
  const int32_t c = GetChannelStride();
  // Every input sample is read before its outputs are written (the kernel's rule).
  LeftRightToMidSide(outputs[0], outputs[c], inputs[0], inputs[1], count);
  // Duplicated only after the encoding: if outputs[1] is inputs[1], an earlier write would destroy
  // the right channel.
  CopyBuffer(outputs[1], outputs[0], count);
  CopyBuffer(outputs[c + 1], outputs[c], count);
}
