/*
 * Supplies what the stereo converters share: bus counts set by direction, a modulated entry point
 * that forwards to the block form, and the copy fall-back.
 */
#include "modules/utility/ZStereoConverter.h"

#include <cstring>

ZStereoConverter::ZStereoConverter(const ZString& id, const ZString& creationId, bool joiner)
    : ZAudioPlugin(creationId) {
  SetIdentity(id, ZString("Tools"));
  // Only one side is set to two buses; the other keeps the base's count.
  if (joiner) SetInputCount(2);
  else SetOutputCount(2);
}

ZStereoConverter::~ZStereoConverter() = default;

int32_t ZStereoConverter::ProcessModulatedContext(int32_t, ZModulationContextPart*, float** inputs, float** outputs,
                                                  int32_t samples, bool) {
  // With either pointer array missing nothing is written and the result is still 0.
  if (inputs && outputs) ProcessBasicPlugin(inputs, outputs, samples);
  return 0;
}

void ZStereoConverter::CopyBuffer(float* destination, const float* source, int32_t count) {
  // memmove also copes with buffers that overlap only in part.
  if (destination != source) std::memmove(destination, source, sizeof(float) * size_t(count));
}

void ZStereoConverter::CopyToBothOutputs(float** inputs, float** outputs, int32_t count) {
  const int32_t n = GetChannelCount();
  const int32_t c = GetChannelStride();
  const bool second = GetOutputCount() >= 2;
  // The second output first: it may not share a buffer with the input it reads.
  for (int32_t i = 0; i < n; ++i) {
    if (second) CopyBuffer(outputs[c + i], inputs[i], count);
    CopyBuffer(outputs[i], inputs[i], count);
  }
}
