// ZMeterModelBase.h
//
// What a modulator output's meter panel is about: its title, the number of active
// channels, the switches that decide whether its meters and time graphs are processed
// and shown, and the change event its controls report to.
//
//   ZMeterModelBase& base = model;  base.channelCount = 1;
//
// GUI thread; the switches are read by the meters' per-block update.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/controls/ZControl.h"

#include <cstdint>

class ZMeterModelBase : public ZEventReceiver {
public:
  explicit ZMeterModelBase(const ZString& title) : name(title) {}

  ZString name;
  ZString texts[2];
  ZEventT<ZControlEventInfo> changeEvent;
  int32_t channelCount = 2;
  // [0] active (processed and shown), [0] and [1] both: time graphs processed and drawn.
  uint8_t switches[3] = {1, 1, 1};
  uint8_t alternativeGetters = 0;
  int32_t option = 0;
};
