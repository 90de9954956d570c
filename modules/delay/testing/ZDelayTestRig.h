// ZDelayTestRig.h
//
// A prepared delay for tests: parameters set up, a rate and channel count, set up once
// (reset and parameters-changed pass), with helpers that set parameters as automation
// would (processing and value number both). Every line is reserved for the longest length
// any setting reaches, so tests may set lengths and switch taps and Shuffle freely; a
// test of the reserve by settings calls ResetProcessing itself.
#pragma once

#include "modules/delay/ZDelay.h"

#include <algorithm>
#include <cmath>
#include <memory>

struct ZDelayTestRig {
  explicit ZDelayTestRig(double rate = 48000.0, int32_t channels = 2, uint8_t pluginFlags = 0,
                         const char* creationId = "ZDelay") {
    delay = std::make_unique<ZDelay>(ZString(creationId));
    delay->SetPluginFlag(pluginFlags, true);
    delay->PrepareParameters();
    delay->SetSampleRate(rate);
    delay->Setup();
    SetChannels(channels);
  }

  // Re-sizes the state for `channels` without a full set-up; every line reserved.
  void SetChannels(int32_t channels) {
    delay->SetChannelCount(channels);
    delay->ResetProcessing();
    ReserveEveryLine();
    delay->ParametersChanged();
  }

  // Grows every tap's lines as a tap that is on and shuffled needs them; the settings stay.
  void ReserveEveryLine() {
    bool on[ZDelay::kTaps];
    double shuffle[ZDelay::kTaps];
    for (int32_t t = 0; t < ZDelay::kTaps; ++t) {
      ZDelay::ZTap& tap = delay->Taps[t];
      on[t] = tap.Panel.IsOn();
      shuffle[t] = tap.Shuffle.GetProcessing();
      tap.Panel.SetOn(true);
      Set(tap.Shuffle, 1.0);
    }
    delay->ProcessState.Grow(*delay);
    for (int32_t t = 0; t < ZDelay::kTaps; ++t) {
      delay->Taps[t].Panel.SetOn(on[t]);
      Set(delay->Taps[t].Shuffle, shuffle[t]);
    }
  }

  // Value and processing number, as a host change that has been applied.
  template <class P>
  static void Set(P& parameter, double x) {
    parameter.Value().Set(x);
    parameter.SyncProcessing();
  }

  // Tap 1 alone, switched on after a set-up that reserved nothing for it (no lines yet):
  // 5 ms, unity gain, no feedback, no dry signal, no smart bypass or sleep.
  void SwitchOnATapWithoutLines() {
    ZDelay& d = *delay;
    auto steady = [](auto& parameter, double x) {
      Set(parameter, x);
      parameter.SetPrevious(x);
    };
    d.optionSmartBypass = false;
    d.optionSleepOnSilence = false;
    steady(d.Dry, 0.0);
    d.Taps[0].Panel.SetOn(false);
    d.ResetProcessing();
    d.Taps[1].Panel.SetOn(true);
    steady(d.Taps[1].Delay, 0.005);
    steady(d.Taps[1].Gain, 1.0);
    steady(d.Taps[1].Feedback, 0.0);
    d.ParametersChanged();
  }

  // Stereo blocks of 64 with an impulse at the start of the first, through a host block or
  // the plain path: where the left echo first passes 0.1, -1 for none.
  int32_t EchoPeak(int32_t blocks, bool inHostBlock) {
    // On the stack: a caller may count the blocks' allocations around this.
    float l[64], r[64], ol[64], orr[64];
    int32_t peak = -1;
    for (int32_t b = 0; b < blocks; ++b) {
      std::fill(l, l + 64, 0.0f);
      std::fill(r, r + 64, 0.0f);
      if (b == 0) l[0] = r[0] = 1.0f;
      float* in[2] = {l, r};
      float* out[2] = {ol, orr};
      if (inHostBlock) delay->ProcessHostBlock(in, out, 64, ZPlaybackInfo());
      else delay->ProcessBasicPlugin(in, out, 64);
      for (int32_t i = 0; i < 64; ++i)
        if (peak < 0 && std::fabs(ol[i]) > 0.1f) peak = b * 64 + i;
    }
    return peak;
  }

  ZDelay& operator*() { return *delay; }
  ZDelay* operator->() { return delay.get(); }

  std::unique_ptr<ZDelay> delay;
};
