// ZDynamicsMB.h
//
// The multiband dynamics module (catalogue "DynamicsMB", identity "ZDynamicsMB",
// category "Dynamics"): six ZDynamics band cores (no side-chain section, one input bus
// each). Before every block it sets how much of the "Temporary gain" the output undoes:
// 1 / the mean "Processor 1" ratio of the bands in use whose "Processor 1" is on (at
// most 1), as the compression already took that share; 1 while the gain is negative.
//
//   ZAudioPlugin* mb = ZDynamicsMB::Create(context);
//   ZDynamicsMB large(context, ZString("ZDynamicsMBLarge"));   // an older id, kept
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "modules/modulation/ZMultiBandModule.h"

#include <cstdint>

class ZDynamicsMB : public ZMultiBandModule {
public:
  static constexpr int32_t kBandCores = 6;

  explicit ZDynamicsMB(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZDynamicsMB"));
  ~ZDynamicsMB() override;

  // The catalogue constructor; not marked as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The compensation from the bands in use. Audio thread; no allocation.
  void UpdateTempGainCompensation();
  // The compensation, then the multiband block.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
};
