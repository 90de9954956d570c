// ZDelayTestRig.h
//
// A prepared delay for tests: parameters set up, a rate and channel count, set up once
// (reset and parameters-changed pass), with helpers that set parameters as automation
// would (processing and value number both).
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

  // Re-sizes the state for `channels` without a full set-up.
  void SetChannels(int32_t channels) {
    delay->SetChannelCount(channels);
    delay->ResetProcessing();
    delay->ParametersChanged();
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
