/*
 * Runs one band equaliser over several side-chain channels, sharing its filters but keeping a
 * separate state for each channel.
 */
#include "plugin/equalizer/ZSideChainBandEqualizer.h"

#include <algorithm>
#include <cstring>

void ZSideChainBandEqualizer::Setup(int32_t bands) {
  Equalizer.Setup(bands, false);
  // Once a rate is known, the channel states are prepared again for the new bands.
  if (Equalizer.SampleRate >= 1.0) SetSampleRate(Equalizer.SampleRate, int32_t(States.size()));
}

void ZSideChainBandEqualizer::Store(const ZXMLStoreContext& context) {
  Equalizer.Store(context);
  // Leaves the filter redesign to the next Process call.
  Equalizer.Changed = 1;
}

void ZSideChainBandEqualizer::SetSampleRate(double sampleRate, int32_t channels) {
  Equalizer.SetSampleRate(sampleRate, 1);
  States.resize(size_t(std::max(channels, 1)));
  for (ZEqualizerChannelState& state : States) Equalizer.PrepareChannelState(state);
}

void ZSideChainBandEqualizer::Process(int32_t channel, const float* in, float* out, int32_t count) {
  // Whichever channel is processed first picks up the change; clearing the flag leaves the others
  // nothing to redo.
  if (Equalizer.Changed) {
    Equalizer.Changed = 0;
    Equalizer.UpdateFilters();
  }
  if (channel < 0 || size_t(channel) >= States.size()) {
    if (in != out && count > 0) std::memmove(out, in, size_t(count) * sizeof(float));
    return;
  }
  Equalizer.Process(0, &States[size_t(channel)], in, out, count);
}

void ZSideChainBandEqualizer::ResetChannel(int32_t channel) {
  if (channel >= 0 && size_t(channel) < States.size()) Equalizer.Reset(States[size_t(channel)]);
}
