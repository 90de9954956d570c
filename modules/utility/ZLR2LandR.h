// ZLR2LandR.h
//
// The converter "LR to L&R" (catalogue "LR to L&R", identity "ZLR2LandR"): it splits a
// stereo input into two outputs: the left channel (on both of its channels) and the
// right channel (on both). Everything else is ZStereoConverter's.
//
//   ZAudioPlugin* module = ZLR2LandR::Create(context);
//
// Audio thread for processing; no allocation, no lock.
#pragma once

#include "modules/utility/ZStereoConverter.h"

class ZLR2LandR : public ZStereoConverter {
public:
  explicit ZLR2LandR(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZLR2LandR"));
  ~ZLR2LandR() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
