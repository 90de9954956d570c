/*
 * Joins the first channels of two inputs into one stereo block, choosing the copy order by which
 * buffers coincide. With fewer than two inputs, or without stereo, the channels pass through
 * CopyChannels.
 */
#include "modules/utility/ZLandR2LR.h"

ZLandR2LR::ZLandR2LR(const ZCreationContext&, const ZString& creationId)
    : ZStereoConverter(ZString("ZLandR2LR"), creationId, true) {}

ZLandR2LR::~ZLandR2LR() = default;

ZAudioPlugin* ZLandR2LR::Create(const ZCreationContext& context) {
  auto* module = new ZLandR2LR(context);
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

void ZLandR2LR::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0) return;
  if (GetChannelCount() != 2 || GetInputCount() < 2) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  const int32_t c = GetChannelStride();
  // When the left output is the second input's buffer, that input is copied first.
  float* const right = inputs[c];
  if (outputs[0] == right) {
    CopyBuffer(outputs[1], right, count);
    CopyBuffer(outputs[0], inputs[0], count);
    return;
  }
  // Left goes first here, so an outputs[1] that is inputs[0]'s buffer is overwritten only after it
  // was read.
  CopyBuffer(outputs[0], inputs[0], count);
  CopyBuffer(outputs[1], right, count);
}
