// ZPhaserMB.h
//
// The multiband phaser (catalogue "PhaserMB", identity "ZPhaserMB", category
// "Modulation", long name "ZMultiBandPhaser"): the multiband base splits the signal and
// phases each band in one of six ZPhaser band cores; it offers "SynchronizePhase".
//
//   ZAudioPlugin* mb = ZPhaserMB::Create(context);
//   mb->PrepareParameters();
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "modules/modulation/ZMultiBandModule.h"

#include <cstdint>

class ZPhaserMB : public ZMultiBandModule {
public:
  static constexpr int32_t kBandCores = 6;

  explicit ZPhaserMB(const ZCreationContext& context = {});
  ~ZPhaserMB() override;

  // The catalogue constructor; not marked as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);
};
