// ZSideChainBandEqualizer.h
//
// The side-chain filter block's band equaliser: a ZBandEqualizer without a lock, set up
// for the block's band count, stored in the block's "SideChainEq" element and run with
// one channel state per side-chain channel, each by the bands' channel-0 switches (a
// side chain has no left and right of its own). The states are prepared when the rate
// or the channel count is set.
//
//   ZSideChainFilter block;
//   block.Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>());
//   block.Initialize(context);           // six bands
//   block.SetChannelCount(2);
//   block.SetSampleRate(48000.0);
//
// Set-up and state on the set-up thread (allocating); Process on the audio thread
// allocates nothing (the stages and the states are reserved at the rate).
#pragma once

#include "library/dsp/ZSideChainFilter.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <vector>

class ZSideChainBandEqualizer final : public ZSideChainEqualizerEngine {
public:
  void Setup(int32_t bands) override;
  void Store(const ZXMLStoreContext& context) override;
  void SetSampleRate(double sampleRate, int32_t channels) override;
  void Process(int32_t channel, const float* in, float* out, int32_t count) override;
  void ResetChannel(int32_t channel) override;

  ZBandEqualizer Equalizer;
  std::vector<ZEqualizerChannelState> States;
};
