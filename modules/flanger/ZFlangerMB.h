// ZFlangerMB.h
//
// The multiband flanger (catalogue "FlangerMB", identity "ZFlangerMB", category
// "Modulation", long name "ZMultiBandFlanger"): the multiband base splits the signal and
// flanges each band in one of six ZFlanger band cores; it offers the "Sinc" and
// "SynchronizePhase" options.
//
//   ZAudioPlugin* mb = ZFlangerMB::Create(context);
//   mb->PrepareParameters();                 // the cores' parameters as "Band <n> ..."
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "modules/modulation/ZMultiBandModule.h"

#include <cstdint>

class ZFlangerMB : public ZMultiBandModule {
public:
  static constexpr int32_t kBandCores = 6;

  explicit ZFlangerMB(const ZCreationContext& context = {});
  ~ZFlangerMB() override;

  // The catalogue constructor; not marked as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);
};
