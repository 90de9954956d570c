// ZRatioMB.h
//
// The multiband side-chain ratio module (catalogue "RatioMB", identity "ZRatioMB",
// category "Tools"): the multiband base splits main and side-chain input and mixes each
// band in one of six ZRatio band cores.
//
//   ZAudioPlugin* mb = ZRatioMB::Create(context);
//   mb->PrepareParameters();                 // the cores' parameters as "Band <n> ..."
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "modules/modulation/ZMultiBandModule.h"

#include <cstdint>

class ZRatioMB : public ZMultiBandModule {
public:
  static constexpr int32_t kBandCores = 6;

  explicit ZRatioMB(const ZCreationContext& context = {});
  ~ZRatioMB() override;

  // The catalogue constructor; not marked as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The cores read a side-chain only while this module has one (their band inputs hold
  // as many buses as its own), then the multiband block. Audio thread.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
