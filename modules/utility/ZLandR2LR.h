// ZLandR2LR.h
//
// The converter "L&R to LR" (catalogue "L&R to LR", identity "ZLandR2LR"): it joins two
// inputs into one stereo output: left from channel 0 of the first input, right from
// channel 0 of the second. Everything else is ZStereoConverter's.
//
//   ZAudioPlugin* module = ZLandR2LR::Create(context);
//
// Audio thread for processing; no allocation, no lock.
#pragma once

#include "modules/utility/ZStereoConverter.h"

class ZLandR2LR : public ZStereoConverter {
public:
  explicit ZLandR2LR(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZLandR2LR"));
  ~ZLandR2LR() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
