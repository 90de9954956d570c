// ZDelayTestRig.h
//
// A prepared delay for tests: parameters set up, a rate and channel count, set up once
// (reset and parameters-changed pass), with helpers that set parameters as automation
// would (processing and value number both). Every line is reserved for the longest length
// any setting reaches, so tests may set lengths and switch taps and Shuffle freely; a
// test of the reserve by settings calls ResetProcessing itself.
#pragma once

#include "modules/delay/ZDelay.h"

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

  ZDelay& operator*() { return *delay; }
  ZDelay* operator->() { return delay.get(); }

  std::unique_ptr<ZDelay> delay;
};
