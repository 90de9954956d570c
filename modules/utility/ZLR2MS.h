// ZLR2MS.h
//
// The converter "LR to MS" (catalogue "LR to MS", identity "ZLR2MS"): it encodes a
// stereo input into mid (L + R) x 0.5 and side (L - R) x 0.5, one output each, on both
// channels. Everything else is ZStereoConverter's.
//
//   ZAudioPlugin* module = ZLR2MS::Create(context);
//
// Audio thread for processing; no allocation, no lock.
#pragma once

#include "modules/utility/ZStereoConverter.h"

class ZLR2MS : public ZStereoConverter {
public:
  explicit ZLR2MS(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZLR2MS"));
  ~ZLR2MS() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
