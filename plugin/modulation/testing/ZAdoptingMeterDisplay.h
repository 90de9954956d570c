// ZAdoptingMeterDisplay.h
//
// A meters display for tests and benchmarks: keeps what the panels hand over and lets
// the test choose the channel limit of level pushes.
#pragma once

#include "plugin/modulation/ZMeterPanel.h"

#include <memory>
#include <utility>

struct ZAdoptingMeterDisplay : ZMeterItemDisplay {
  void Adopt(std::unique_ptr<ZMeterSource> s, std::unique_ptr<ZMeterDisplayItem> a,
             std::unique_ptr<ZMeterDisplayItem> b) override {
    source = std::move(s);
    item1 = std::move(a);
    item2 = std::move(b);
  }
  int32_t GetChannelLimit() const override { return channelLimit; }
  std::unique_ptr<ZMeterSource> source;
  std::unique_ptr<ZMeterDisplayItem> item1;
  std::unique_ptr<ZMeterDisplayItem> item2;
  int32_t channelLimit = 2;
};
