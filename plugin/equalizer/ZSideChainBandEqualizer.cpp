#include "plugin/equalizer/ZSideChainBandEqualizer.h"

void ZSideChainBandEqualizer::Setup(int32_t bands) {
  Equalizer.Setup(bands, false);
  if (Equalizer.SampleRate >= 1.0) SetSampleRate(Equalizer.SampleRate);
}

void ZSideChainBandEqualizer::Store(const ZXMLStoreContext& context) {
  Equalizer.Store(context);
  Equalizer.Changed = 1;
}

void ZSideChainBandEqualizer::SetSampleRate(double sampleRate) {
  Equalizer.SetSampleRate(sampleRate, 1);
  Equalizer.PrepareChannelState(State);
}

void ZSideChainBandEqualizer::Process(const float* in, float* out, int32_t count) {
  if (Equalizer.Changed) {
    Equalizer.Changed = 0;
    Equalizer.UpdateFilters();
  }
  Equalizer.Process(0, &State, in, out, count);
}
