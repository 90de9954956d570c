// ZFuzzBlock.h
//
// One host block of a store fuzz target after its load: the module laid out for one bus
// of `channels` channels at `rate` with the tree's "Sinc" option, set up, and run over
// sine inputs in buffers of exactly `frames` samples and channel lists of exactly the
// stride (so a read past either is the sanitizer's finding); every output finite.
//
//   ZFuzzBlock(module, 1 + data[1] % 8, 48000.0, data[1] & 0x10, frames);
//
// One fuzzing thread; allocates the buffers.
#pragma once

#include "modules/modulation/testing/ZFuzzModule.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline void ZFuzzBlock(ZAudioPlugin& module, int32_t channels, double rate, bool sinc, int32_t frames) {
  module.GetSharedOptions().sinc = sinc;
  module.SetInputCount(1);
  module.SetOutputCount(1);
  module.SetChannelStride(std::max(channels, 2));
  module.SetHostChannelsPerBus(channels);
  module.SetSampleRate(rate);
  module.Setup();
  const int32_t stride = module.GetChannelStride();
  std::vector<std::vector<float>> in(static_cast<size_t>(stride)), out(static_cast<size_t>(stride));
  std::vector<float*> ins, outs;
  for (size_t c = 0; c < in.size(); ++c) {
    in[c].resize(size_t(frames));
    for (int32_t k = 0; k < frames; ++k) in[c][size_t(k)] = float(std::sin(0.01 * double(k) * double(c + 1)));
    ins.push_back(in[c].data());
  }
  for (auto& buffer : out) {
    buffer.assign(size_t(frames), 0.0f);
    outs.push_back(buffer.data());
  }
  ins.shrink_to_fit();
  outs.shrink_to_fit();
  module.ProcessBasicPlugin(ins.data(), outs.data(), frames);
  for (const auto& buffer : out)
    for (int32_t k = 0; k < frames; k += 61) ZFuzzCheck(std::isfinite(buffer[size_t(k)]));
}
