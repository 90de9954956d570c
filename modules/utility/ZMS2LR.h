// ZMS2LR.h
//
// The converter "MS to LR" (catalogue "MS to LR", identity "ZMS2LR"): it decodes a mid
// input and a side input into a stereo output, L = M + S and R = M - S. Everything else
// is ZStereoConverter's.
//
//   ZAudioPlugin* module = ZMS2LR::Create(context);
//
// Audio thread for processing; no allocation, no lock.
#pragma once

#include "modules/utility/ZStereoConverter.h"

class ZMS2LR : public ZStereoConverter {
public:
  explicit ZMS2LR(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZMS2LR"));
  ~ZMS2LR() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
