// ZSideChainBandEqualizer.h
//
// The side-chain filter block's band equaliser: a ZBandEqualizer without a lock, set up
// for the block's band count, stored in the block's "SideChainEq" element and run as
// channel 0 with one channel state, prepared when the rate is set.
//
//   ZSideChainFilter block;
//   block.Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>());
//   block.Initialize(context);           // six bands
//   block.SetSampleRate(48000.0);
//
// Set-up and state on the set-up thread (allocating); Process on the audio thread
// allocates nothing (the stages and the state are reserved at the rate).
#pragma once

#include "library/dsp/ZSideChainFilter.h"
#include "plugin/equalizer/ZEqualizer.h"

class ZSideChainBandEqualizer final : public ZSideChainEqualizerEngine {
public:
  void Setup(int32_t bands) override;
  void Store(const ZXMLStoreContext& context) override;
  void SetSampleRate(double sampleRate) override;
  void Process(const float* in, float* out, int32_t count) override;

  ZBandEqualizer Equalizer;
  ZEqualizerChannelState State;
};
