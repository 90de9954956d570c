// ZDynamicEqualizerTesting.h
//
// An equaliser with band dynamics as an owner's set-up leaves it, for the engine's tests
// and benchmarks: n bands (reset for band dynamics, disabled, "Peak" at 1 kHz, 0 dB),
// the rate and a prepared channel state per channel, and block runs in place.
//
//   ZDynamicEqualizerRig rig(1);
//   rig.Band(0).Enabled = true;  rig.Band(0).Dynamics.Depth = -6.0;
//   rig.Prepare();  rig.Run(channels);
#pragma once

#include "plugin/equalizer/ZDynamicBandEqualizer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

struct ZDynamicEqualizerRig {
  explicit ZDynamicEqualizerRig(int32_t bands = 1, int32_t channels = 2) : channels(channels) {
    eq.BandCount = bands;
    eq.Bands().Resize(bands);
    for (int32_t i = 0; i < bands; ++i) {
      ZEqualizerBand& b = eq.Bands()[i];
      b.ResetSettings(true);
      b.Enabled = false;
      b.Frequency = 3.0;
    }
    for (int32_t c = 0; c < channels; ++c) states.push_back(std::make_unique<ZDynamicEqualizerChannelState>());
  }
  ZEqualizerBand& Band(int32_t i) { return eq.Bands()[i]; }
  // Rate, copies, update, channel states.
  void Prepare() {
    eq.SetSampleRate(rate, channels);
    eq.UpdateFilters();
    for (auto& s : states) eq.PrepareChannelState(*s);
  }
  void Update() {
    eq.CopyBandPointsToWorking();
    eq.UpdateFilters();
  }
  // The channels in place, in blocks of `block`.
  void Run(std::vector<std::vector<float>>& x, int32_t block = 256) {
    // Fixed arrays: the allocation checks run this.
    const int32_t n = int32_t(x[0].size());
    ZDynamicEqualizerChannelState* s[8];
    float* io[8];
    for (int32_t c = 0; c < channels; ++c) s[c] = states[size_t(c)].get();
    for (int32_t at = 0; at < n; at += block) {
      const int32_t m = std::min(block, n - at);
      for (int32_t c = 0; c < channels; ++c) io[c] = x[size_t(c)].data() + at;
      eq.ProcessBlock(s, io, nullptr, io, m, channels);
    }
  }
  ZDynamicBandEqualizer eq;
  int32_t channels;
  double rate = 48000.0;
  std::vector<std::unique_ptr<ZDynamicEqualizerChannelState>> states;
};
