// ZMultiBandChorus.h
//
// The multiband chorus (catalogue "ChorusMB", identity "ZChorusMB", category "Modulation",
// display names "ZMultiBandChorus"): the multiband base splits the signal and runs one of
// six ZChorus band cores per band. The cores have no output gain of their own; the
// "Temporary gain" of the multiband base starts at -6 dB instead.
//
//   ZAudioPlugin* mb = ZMultiBandChorus::Create(context);
//   mb->PrepareParameters();                 // "TempGain" -6 dB
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "modules/modulation/ZMultiBandModule.h"

#include <algorithm>
#include <cstdint>

class ZMultiBandChorus : public ZMultiBandModule {
public:
  static constexpr int32_t kBandCores = 6;

  explicit ZMultiBandChorus(const ZCreationContext& context = {});
  ~ZMultiBandChorus() override;

  // The catalogue constructor; not marked as a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // The multiband base's parameters, then "Temporary gain" at -6 dB (its default too),
  // limited to its range.
  void SetupParameters() override;
  // Where "Temporary gain" starts in a range: -6 dB, or the nearest end of the range.
  static double TemporaryGainStart(double min, double max) { return std::max(std::min(-6.0, max), min); }
};
