// ZRotaryBandParameters.h
//
// The rotary speaker's parameter groups: the settings of one speaker (its tab, its panel
// and thirteen offsets and switches, added to or multiplying the module-wide values),
// the five crossover frequencies between the six bands and the six band levels. Plain
// containers: the module registers their members (ZRotaryPluginParameters.cpp) and its
// block frame reads them.
//
//   ZRotaryBandParameters speaker;
//   speaker.rateSlow.Value().SetDefault(-0.2688167584278);   // shown "0.83x"
//
// Built and destroyed with the module; registration on the set-up thread.
#pragma once

#include "modules/rotary/ZParameterSignedPercent.h"
#include "plugin/parameters/ZParameterLogFrequency.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSpeedFactor.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterTabPanel.h"

#include <cstdint>

struct ZRotaryBandParameters {
  ZParameterTabPanel tab;
  ZParameterPanel panel;
  ZParameterSpeedFactor rateSlow{-2.0, 2.0};
  ZParameterSpeedFactor rateFast{-2.0, 2.0};
  ZParameterSpeedFactor acceleration{-2.0, 2.0};
  ZParameterSignedPercent algorithm{-1.0, 1.0};
  ZParameterSignedPercent time{-1.0, 1.0};
  ZParameterSignedPercent tremolo{-1.0, 1.0};
  ZParameterSignedPercent filter{-1.0, 1.0};
  ZParameterSignedPercent radius{-1.0, 1.0};
  ZParameterPercent reflections{0.0, 1.0};
  ZParameterSignedPercent absorption{-1.0, 1.0};
  ZParameterSignedPercent dynamics{-2.0, 2.0};
  ZParameterSignedPercent dampening{-1.0, 1.0};
  ZParameterSwitch reverse;
};

// log10 of 20 Hz and of 20000 Hz.
struct ZRotaryBandLimits {
  static constexpr int32_t kCount = 5;
  static constexpr double kMin = 1.3010299956639813;
  static constexpr double kMax = 4.301029995663981;
  ZParameterLogFrequency limits[kCount] = {{kMin, kMax}, {kMin, kMax}, {kMin, kMax}, {kMin, kMax}, {kMin, kMax}};
};

struct ZRotaryBandGains {
  static constexpr int32_t kCount = 6;
  ZParameterGain gains[kCount];
};
